/*
 * Shared set-up of the video tests: the test machine of support/virtual_pc.h with a given
 * adapter and start mode, INT 10h calls in one line, and the cells and data area read back.
 */
#ifndef QX_TESTS_HOST_VIDEO_FIXTURE_H
#define QX_TESTS_HOST_VIDEO_FIXTURE_H

#include <string>

#include "platform/bios_data.h"
#include "platform/host/machine/config.h"
#include "platform/host/machine/machine.h"
#include "platform/pc.h"
#include "support/virtual_pc.h"

namespace qxtest {

inline pc_regs int10(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    pc_regs r = {};
    r.ax = ax;
    r.bx = bx;
    r.cx = cx;
    r.dx = dx;
    pc_int(0x10, &r);
    return r;
}

inline uint16_t cell(uint32_t linear_address) {
    return host::read_word(linear_address);
}
inline uint8_t bda(uint16_t offset) {
    return *host::memory_at(bios_data_address(offset));
}
inline uint16_t bda_word(uint16_t offset) {
    return host::read_word(bios_data_address(offset));
}

} // namespace qxtest

#endif
