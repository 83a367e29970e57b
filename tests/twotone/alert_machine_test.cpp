/*
 * twotone in-process on the virtual clock: the port operations of each tone in their order,
 * interrupts off only around the tick count, port 61h left as it was found, the midnight
 * correction of read_ticks and the end of wait_ticks.
 */
#include <gtest/gtest.h>

#include "platform/bios_data.h"
#include "platform/host/devices/speaker.h"
#include "platform/host/devices/timer.h"
#include "platform/host/machine/machine.h"
#include "platform/program.h"
#include "support/param_names.h"
#include "support/timer_fixture.h"
#include "twotone/twotone.h"

using host::TraceEvent;
using qxtest::virtual_machine;

namespace {

int run_twotone() {
    char name[] = "twotone";
    char *argv[] = {name, nullptr};
    return program_main(1, argv);
}

uint32_t tick_count() {
    return host::read_word(bios_data_address(BDA_TICK_COUNT)) |
           (uint32_t)host::read_word(bios_data_address(BDA_TICK_COUNT) + 2) << 16;
}

class Port61Left : public testing::TestWithParam<int> {};

TEST_P(Port61Left, AsFoundWithTheSpeakerOff) {
    host::reset(virtual_machine(100));
    uint8_t before = (uint8_t)GetParam();
    pc_out(0x61, before);
    EXPECT_EQ(run_twotone(), 0);
    EXPECT_EQ(pc_in(0x61), before & 0xFC);
    const auto &timeline = host::speaker::timeline();
    ASSERT_FALSE(timeline.empty());
    EXPECT_EQ(timeline.back().divisor, 0u);
    /* Counter 2 stays set for the last tone. */
    EXPECT_EQ(host::timer::counter(2).reload, 1988u);
}

INSTANTIATE_TEST_SUITE_P(Before, Port61Left, testing::Values(0x00, 0x03, 0x4C, 0xA5, 0xFC, 0xFF),
                         [](const auto &info) { return qxtest::hex_name(info.param); });

TEST(AlertPorts, EachToneProgramsCounter2ThenSwitchesTheSpeakerOnAndOff) {
    host::reset(virtual_machine(100));
    pc_out(0x61, 0x4C);
    host::start_trace();
    run_twotone();
    std::vector<TraceEvent> trace = host::take_trace();
    host::stop_trace();

    struct Op {
        TraceEvent::Kind kind;
        uint16_t port;
        uint16_t value;
        bool operator==(const Op &) const = default;
    };
    std::vector<Op> ops, expected;
    bool interrupts_off = false;
    int reads_of_ticks = 0;
    for (const TraceEvent &e : trace) {
        if (e.kind == TraceEvent::cli || e.kind == TraceEvent::sti) {
            EXPECT_NE(interrupts_off, e.kind == TraceEvent::cli) << "cli/sti out of pairs";
            interrupts_off = e.kind == TraceEvent::cli;
            reads_of_ticks += interrupts_off;
            continue;
        }
        EXPECT_FALSE(interrupts_off) << "port access with interrupts off";
        ops.push_back({e.kind, (uint16_t)e.where, e.value});
    }
    EXPECT_FALSE(interrupts_off);
    for (int i = 0; i < 20; ++i) {
        uint16_t divisor = i % 2 ? 1988 : 994;
        expected.push_back({TraceEvent::port_out, 0x43, 0xB6});
        expected.push_back({TraceEvent::port_out, 0x42, (uint16_t)(divisor & 0xFF)});
        expected.push_back({TraceEvent::port_out, 0x42, (uint16_t)(divisor >> 8)});
        expected.push_back({TraceEvent::port_in, 0x61, 0x4C});
        expected.push_back({TraceEvent::port_out, 0x61, 0x4F});
        expected.push_back({TraceEvent::port_in, 0x61, 0x4F});
        expected.push_back({TraceEvent::port_out, 0x61, 0x4C});
    }
    EXPECT_TRUE(ops == expected) << "the port operations differ";
    EXPECT_GT(reads_of_ticks, 40); /* it waits by polling, at least twice a tone */
}

TEST(AlertTiming, EachWaitEndsAtTheTick) {
    host::reset(virtual_machine(100));
    run_twotone();
    /* 20 waits of one tick each, the first beginning inside tick 100. */
    EXPECT_EQ(tick_count(), 120u);
    EXPECT_EQ(last_ticks, 120);
    uint64_t tick = 20 * 65536;
    EXPECT_GE(host::now(), tick);
    EXPECT_LT(host::now(), tick + 50);
}

TEST(AlertTiming, AcrossMidnightTheCountKeepsRising) {
    host::reset(virtual_machine(BIOS_TICKS_PER_DAY - 5));
    run_twotone();
    EXPECT_EQ(tick_count(), 15u);
    EXPECT_EQ(last_ticks, (int32_t)BIOS_TICKS_PER_DAY + 15);
    EXPECT_EQ(*host::memory_at(bios_data_address(BDA_MIDNIGHT_FLAG)), 1);
}

TEST(ReadTicks, AddsADayOnceTheCountHasGoneBack) {
    host::reset(virtual_machine(0));
    last_ticks = 0;
    auto set_count = [](uint32_t v) {
        host::write_word(bios_data_address(BDA_TICK_COUNT), (uint16_t)v);
        host::write_word(bios_data_address(BDA_TICK_COUNT) + 2, (uint16_t)(v >> 16));
    };
    set_count(BIOS_TICKS_PER_DAY - 1);
    EXPECT_EQ(read_ticks(), (int32_t)BIOS_TICKS_PER_DAY - 1);
    set_count(0);
    EXPECT_EQ(read_ticks(), (int32_t)BIOS_TICKS_PER_DAY);
    set_count(7);
    EXPECT_EQ(read_ticks(), (int32_t)BIOS_TICKS_PER_DAY + 7);
    EXPECT_EQ(last_ticks, (int32_t)BIOS_TICKS_PER_DAY + 7);
}

/* Interrupts are off while the two words are read, so a tick cannot come between them: on
   either side of the tick the reading is the count before or the count after it, never the
   low word of one with the high word of the other. */
TEST(ReadTicks, ATickCannotComeBetweenTheTwoWords) {
    for (uint64_t at = 65536 - 8; at <= 65536 + 2; ++at) {
        host::reset(virtual_machine(0xFFFF));
        last_ticks = 0;
        host::machine().virtual_clocks = at;
        int32_t ticks = read_ticks();
        EXPECT_TRUE(ticks == 0xFFFF || ticks == 0x10000) << std::hex << ticks << " at " << at;
        EXPECT_TRUE(host::machine().interrupts_enabled) << "at " << at;
    }
}

TEST(WaitTicks, EndsAtTheFirstReadingAfterTheLastTick) {
    host::reset(virtual_machine(40));
    last_ticks = 0;
    host::machine().virtual_clocks = 1000;
    wait_ticks(3);
    EXPECT_EQ(tick_count(), 43u);
    EXPECT_GE(host::now(), 3u * 65536);
    EXPECT_LT(host::now(), 3u * 65536 + 50);
}

} // namespace
