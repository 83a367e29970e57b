/*
 * Shared set-up of the timer and speaker tests (the twotone tests use it too): the test machine
 * with a chosen start tick count, and the few port sequences the tests repeat.
 */
#ifndef QX_TESTS_HOST_TIMER_FIXTURE_H
#define QX_TESTS_HOST_TIMER_FIXTURE_H

#include <cstdint>

#include "platform/bios_data.h"
#include "platform/host/machine/config.h"
#include "platform/host/machine/machine.h"
#include "platform/pc.h"
#include "support/virtual_pc.h"

namespace qxtest {

/* The shared test machine (support/virtual_pc.h), starting at this tick count. */
inline host::Config virtual_machine(uint32_t start_ticks = 0) {
    host::Config c = qxtest::virtual_pc();
    c.start_ticks = start_ticks;
    return c;
}

/* Sets the virtual clock so that the next access happens at machine time t. */
inline void next_access_at(uint64_t t) {
    host::machine().virtual_clocks = t - host::VIRTUAL_STEP;
}

/* The tick count as a program reads it: low word, then high word. */
inline uint32_t read_ticks() {
    uint16_t low = pc_peekw(BIOS_DATA_SEGMENT, BDA_TICK_COUNT);
    return low | (uint32_t)pc_peekw(BIOS_DATA_SEGMENT, BDA_TICK_COUNT + 2) << 16;
}
inline uint8_t midnight_flag() {
    return pc_peek(BIOS_DATA_SEGMENT, BDA_MIDNIGHT_FLAG);
}

/* Counter 0 in mode 2, low then high byte, with this reload (0 for 65536). Gives the machine
   time at which the count was loaded. */
inline uint64_t program_counter0(uint16_t reload) {
    pc_out(0x43, 0x34);
    pc_out(0x40, (uint8_t)reload);
    pc_out(0x40, (uint8_t)(reload >> 8));
    return host::now();
}

/* Latches counter 0 and reads the count, low byte first. */
inline uint16_t latched_count(int port = 0x40, uint8_t latch_command = 0x00) {
    pc_out(0x43, latch_command);
    uint8_t low = pc_in((uint16_t)port);
    return (uint16_t)(low | pc_in((uint16_t)port) << 8);
}

/* Counter 2 as a square wave of this divisor. */
inline void program_counter2(uint16_t divisor) {
    pc_out(0x43, 0xB6);
    pc_out(0x42, (uint8_t)divisor);
    pc_out(0x42, (uint8_t)(divisor >> 8));
}

} // namespace qxtest

#endif
