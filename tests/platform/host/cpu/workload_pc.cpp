/*
 * The workload machine of the processor tests.
 */
#include "workload_pc.h"

#include <cstring>

#include "platform/bios_data.h"
#include "platform/host/machine/machine.h"
#include "platform/pc.h"
#include "speedtest/workload.h"
#include "support/virtual_pc.h"

namespace qxtest {

uint32_t workload_size() {
    return (uint32_t)(workload_image_end - workload_image);
}

void boot_workload_pc(host::Cpu cpu, std::optional<uint64_t> hz, host::ClockKind clock) {
    host::Config c = virtual_pc();
    c.cpu = cpu;
    c.cpu_hz = hz;
    c.clock = clock;
    host::reset(c);
    std::memcpy(host::memory_at(host::linear_address(WORKLOAD_SEGMENT, 0)), workload_image,
                workload_size());
}

uint32_t read_timer() {
    pc_cli();
    pc_out(0x43, 0x00);
    uint16_t ticks = pc_peekw(BIOS_DATA_SEGMENT, BDA_TICK_COUNT);
    uint8_t lo = pc_in(0x40);
    uint8_t hi = pc_in(0x40);
    pc_sti();
    uint16_t count = (uint16_t)(lo | (hi << 8));
    return ((uint32_t)ticks << 16) + (uint16_t)(0x10000 - count);
}

uint32_t start_timing() {
    pc_out(0x43, 0x34);
    pc_out(0x40, 0x00);
    pc_out(0x40, 0x00);
    return read_timer();
}

Measurement measure(uint16_t passes) {
    uint32_t start = start_timing();
    pc_regs r{};
    r.ax = (uint16_t)start;
    r.bx = (uint16_t)(start >> 16);
    r.dx = 0;
    r.cx = passes;
    r.ds = WORKLOAD_SEGMENT;
    r.flags = 0x0200;
    pc_call_far(WORKLOAD_SEGMENT, WORKLOAD_ENTRY, &r);
    uint32_t end = read_timer();
    uint32_t clocks = end - start;
    return {clocks, (int32_t)clocks / 1193};
}

} // namespace qxtest
