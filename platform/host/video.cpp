/*
 * Placeholder video adapter: the data-area mode only. Replaced by the adapters' emulation.
 */
#include "platform/host/devices.h"
#include "platform/host/machine.h"

namespace host::video {

void reset(const Config &config) { *linear(0x449) = (uint8_t)config.start_mode; *linear(0x44A) = 80; }

void int10(pc_regs &r) {
    if (reg_hi(r.ax) == 0x0F) r.ax = reg_pair(*linear(0x44A), *linear(0x449));
}

bool port_in(uint16_t, uint8_t &) { return false; }
bool port_out(uint16_t, uint8_t) { return false; }

} // namespace host::video
