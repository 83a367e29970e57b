/*
 * The machine core as program code meets it: memory by segment:offset, the virtual clock's
 * step on every access, the trace of ports, interrupt flag and screen accesses, and the
 * processor classes' flags and stack behaviour.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/bios_data.h"
#include "platform/host/machine/machine.h"
#include "platform/pc.h"
#include "support/virtual_pc.h"

using host::TraceEvent;

namespace {

class Machine : public ::testing::Test {
  protected:
    void SetUp() override { qxtest::boot_virtual_pc(); }
    void TearDown() override { host::stop_trace(); }
};

TEST_F(Machine, MemoryIsAddressedBySegmentAndOffsetLittleEndian) {
    pc_pokew(0x1234, 0x0010, 0xBEEF);
    EXPECT_EQ(pc_peek(0x1235, 0x0000), 0xEF); /* 1234h:0010h and 1235h:0000h are one byte */
    EXPECT_EQ(pc_peek(0x1235, 0x0001), 0xBE);
    EXPECT_EQ(pc_peekw(0x1000, 0x2350), 0xBEEF);
    /* The interrupt vector table at 0000h is memory like any other. */
    pc_pokew(0x0000, 0x0040, 0xF065);
    EXPECT_EQ(pc_peekw(0x0000, 0x0040), 0xF065);
    EXPECT_EQ(*host::memory_at(0x40), 0x65);
}

TEST_F(Machine, AResetLeavesMemoryAsTheFirstResetDidHoweverMuchWasWritten) {
    const std::vector<uint8_t> first(host::memory_at(0), host::memory_at(0) + host::PcMemory::SIZE);
    for (uint32_t a = 0; a < host::PcMemory::SIZE; ++a)
        *host::memory_at(a) = (uint8_t)(a % 255 + 1); /* no byte left 0 */
    qxtest::boot_virtual_pc();
    std::size_t differing = 0;
    for (uint32_t a = 0; a < host::PcMemory::SIZE; ++a)
        differing += *host::memory_at(a) != first[a];
    EXPECT_EQ(differing, 0u);
    /* What the devices set up at reset is little; the rest is zero. */
    EXPECT_LT(host::PcMemory::SIZE - (std::size_t)std::count(first.begin(), first.end(), 0),
              0x10000u);
}

TEST_F(Machine, EveryAccessTakesOneStepOfTheVirtualClock) {
    uint64_t t0 = host::now();
    pc_in(0x3DA);
    pc_out(0x80, 1);
    pc_peek(0xB800, 0);
    pc_pokew(0x0040, 0x0080, 7);
    pc_cli();
    pc_sti();
    pc_regs r = {};
    pc_int(0x7F, &r);
    EXPECT_EQ(host::now() - t0, 7 * host::VIRTUAL_STEP);
    /* Direct access for devices and tests takes no time. */
    *host::memory_at(0x500) = 1;
    host::read_word(0x500);
    EXPECT_EQ(host::now() - t0, 7 * host::VIRTUAL_STEP);
}

TEST_F(Machine, UnansweredPortsReadFFh) {
    EXPECT_EQ(pc_in(0x0080), 0xFF);
    EXPECT_EQ(pc_in(0x0379), 0xFF);
}

TEST_F(Machine, TraceHoldsPortsInterruptFlagAndScreenAccessesInOrder) {
    host::start_trace();
    pc_out(0x80, 0x12);
    pc_pokew(0xB800, 0x0002, 0x0741);
    pc_peek(BIOS_DATA_SEGMENT, BDA_MODE); /* the data area is no screen access */
    pc_poke(0x2000, 0x0000, 9);           /* nor is ordinary memory */
    pc_cli();
    uint8_t status = pc_in(0x3DA);
    pc_sti();
    pc_peek(0xB000, 0x0001);
    std::vector<TraceEvent> t = host::take_trace();

    ASSERT_EQ(t.size(), 6u);
    EXPECT_EQ(t[0].kind, TraceEvent::port_out);
    EXPECT_EQ(t[0].where, 0x80u);
    EXPECT_EQ(t[0].value, 0x12);
    EXPECT_EQ(t[1].kind, TraceEvent::mem_write);
    EXPECT_EQ(t[1].width, 2);
    EXPECT_EQ(t[1].where, 0xB8002u);
    EXPECT_EQ(t[1].value, 0x0741);
    EXPECT_EQ(t[2].kind, TraceEvent::cli);
    EXPECT_EQ(t[3].kind, TraceEvent::port_in);
    EXPECT_EQ(t[3].where, 0x3DAu);
    EXPECT_EQ(t[3].value, status);
    EXPECT_EQ(t[4].kind, TraceEvent::sti);
    EXPECT_EQ(t[5].kind, TraceEvent::mem_read);
    EXPECT_EQ(t[5].width, 1);
    EXPECT_EQ(t[5].where, 0xB0001u);
    for (size_t i = 1; i < t.size(); ++i)
        EXPECT_GT(t[i].time, t[i - 1].time) << i;

    /* Taking the trace empties it and tracing goes on; stopping ends it. */
    pc_out(0x80, 1);
    EXPECT_EQ(host::take_trace().size(), 1u);
    host::stop_trace();
    pc_out(0x80, 2);
    EXPECT_TRUE(host::take_trace().empty());
}

TEST_F(Machine, InterruptFlagFollowsCliAndSti) {
    EXPECT_TRUE(host::machine().interrupts_enabled);
    pc_cli();
    EXPECT_FALSE(host::machine().interrupts_enabled);
    pc_sti();
    EXPECT_TRUE(host::machine().interrupts_enabled);
}

TEST_F(Machine, AnInterruptWithoutAServiceLeavesTheRegisters) {
    pc_regs r = {0x1111, 0x2222, 0x3333, 0x4444, 0x5555, 0x6666, 0x7777, 0x8888, 0x0001};
    pc_regs before = r;
    pc_int(0x60, &r);
    EXPECT_EQ(std::memcmp(&r, &before, sizeof r), 0);
}

/* What POPF then PUSHF gives back, and how PUSH SP behaves, per processor class. */
struct CpuCase {
    host::Cpu cpu;
    const char *name;
    uint16_t all_clear, all_set, high_nibble;
    int push_sp_decrements;
};

const CpuCase cpu_cases[] = {
    {host::Cpu::i8086, "i8086", 0xF002, 0xFFD7, 0xF002, 1},
    {host::Cpu::i8088, "i8088", 0xF002, 0xFFD7, 0xF002, 1},
    {host::Cpu::i186, "i186", 0xF002, 0xFFD7, 0xF002, 1},
    {host::Cpu::i286, "i286", 0x0002, 0x0FD7, 0x0002, 0},
    {host::Cpu::i386, "i386", 0x0002, 0x7FD7, 0x7002, 0},
};

class ProcessorClass : public ::testing::TestWithParam<CpuCase> {};

TEST_P(ProcessorClass, FlagsAndPushSp) {
    const CpuCase &c = GetParam();
    host::Config config = qxtest::virtual_pc();
    config.cpu = c.cpu;
    host::reset(config);
    EXPECT_EQ(pc_load_flags(0x0000), c.all_clear);
    EXPECT_EQ(pc_load_flags(0xFFFF), c.all_set);
    EXPECT_EQ(pc_load_flags(0xF000), c.high_nibble);
    EXPECT_EQ(pc_load_flags(0x0801), 0x0803 | (c.all_clear & 0xF000)); /* OF, CF and bit 1 */
    EXPECT_EQ(pc_push_sp_decrements(), c.push_sp_decrements);
}

INSTANTIATE_TEST_SUITE_P(Every, ProcessorClass, ::testing::ValuesIn(cpu_cases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
