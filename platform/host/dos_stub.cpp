/*
 * Placeholder dos device until its emulation exists.
 */
#include "platform/host/devices.h"
#include "platform/host/machine.h"
#include "platform/runtime.h"

namespace host {
namespace dos {
void reset(const Config &) {}
void int21(pc_regs &r) {
    switch (reg_hi(r.ax)) {
    case 0x02: {
        char c = (char)reg_lo(r.dx);
        console::write(1, &c, 1);
        break;
    }
    case 0x07: {
        static int pending = -1; /* the scan code of an extended key, delivered next */
        if (pending >= 0) {
            r.ax = reg_pair(reg_hi(r.ax), (uint8_t)pending);
            pending = -1;
            break;
        }
        uint16_t w = keyboard::take_key();
        if (reg_lo(w) == 0 || reg_lo(w) == 0xE0) pending = reg_hi(w);
        r.ax = reg_pair(reg_hi(r.ax), pending >= 0 ? 0 : reg_lo(w));
        break;
    }
    case 0x4C: qx_exit(reg_lo(r.ax));
    default: break;
    }
}
} // namespace dos
} // namespace host
