/*
 * The DOS date and time as a program asks for them (INT 21h 2Ah and 2Ch), in one record, for
 * the in-process tests of the DOS clock.
 */
#ifndef QX_TESTS_DOS_NOW_H
#define QX_TESTS_DOS_NOW_H

#include "platform/pc.h"

namespace qxtest {

struct DosNow {
    int year, month, day, weekday, hour, minute, second, hundredths;
};

inline DosNow dos_now() {
    pc_regs d = {};
    d.ax = 0x2A00;
    pc_int(0x21, &d);
    pc_regs t = {};
    t.ax = 0x2C00;
    pc_int(0x21, &t);
    return {d.cx,         reg_hi(d.dx), reg_lo(d.dx), reg_lo(d.ax),
            reg_hi(t.cx), reg_lo(t.cx), reg_hi(t.dx), reg_lo(t.dx)};
}

} // namespace qxtest

#endif
