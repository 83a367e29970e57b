/*
 * Placeholder timer: the BIOS tick count only, advanced every 65536 clocks. Replaced by the
 * 8253 emulation.
 */
#include "platform/host/devices.h"
#include "platform/host/machine.h"

namespace host::timer {

namespace {
uint32_t start_ticks = 0;
}

void reset(const Config &config) { start_ticks = config.start_ticks.value_or(0); }
bool port_in(uint16_t, uint8_t &) { return false; }
bool port_out(uint16_t, uint8_t) { return false; }

void sync_ticks() {
    uint64_t ticks = start_ticks + now() / 65536;
    uint32_t t = (uint32_t)(ticks % 0x1800B0);
    write_word(0x46C, (uint16_t)t);
    write_word(0x46E, (uint16_t)(t >> 16));
}

} // namespace host::timer
