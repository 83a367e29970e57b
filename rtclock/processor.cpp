/*
 * Telling an AT-class processor (80286 or later) from the ones before it, by what the flags
 * register keeps of bits 12 to 15 and by what PUSH SP stores. The platform call that loads the
 * flags gives the caller's own flags back afterwards, and both test values have the interrupt
 * flag clear, so no interrupt can arrive while a test value is in force.
 */
#include "platform/pc.h"
#include "rtclock/rtclock.h"

int processor_class(void) {
    /* The 8086 to 80188 cannot clear bits 12 to 15. */
    if ((pc_load_flags(0x0000) & 0xF000) == 0xF000) return CPU_BEFORE_286;
    /* Clearing them is not enough: the 80286 and later store SP as it was before the push. */
    if (pc_push_sp_decrements()) return CPU_BEFORE_286;
    /* In real mode the 80286 cannot set bits 12 to 15; the 80386 can set IOPL and NT. */
    if ((pc_load_flags(0xF000) & 0xF000) == 0) return CPU_286;
    return CPU_386;
}
