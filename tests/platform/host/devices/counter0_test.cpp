/*
 * Counter 0 of the 8253 and the BIOS tick count it drives: latched counts, the tick every
 * reload, the wrap at midnight with its flag, reprogramming, and the count standing still
 * while interrupts are disabled.
 */
#include <ctime>
#include <gtest/gtest.h>

#include "platform/bios_data.h"
#include "platform/host/devices/timer.h"
#include "support/param_names.h"
#include "support/timer_fixture.h"

using namespace qxtest;
using host::now;

namespace {

/* What a latch at this many clocks after the load must show: mode 2 counts down from 65536
   (read as 0000h) and reloads every 65536 clocks. */
uint16_t expected_count(uint64_t elapsed) {
    return (uint16_t)(65536 - elapsed % 65536);
}

class LatchedCount : public testing::TestWithParam<uint64_t> {};

TEST_P(LatchedCount, ShowsTheClocksSinceTheLoad) {
    host::reset(virtual_machine());
    uint64_t loaded = program_counter0(0);
    uint64_t elapsed = GetParam();
    next_access_at(loaded + elapsed);
    pc_out(0x43, 0x00);
    ASSERT_EQ(now(), loaded + elapsed);
    host::machine().virtual_clocks += 12345; /* the latched count does not move on */
    uint8_t low = pc_in(0x40);
    uint8_t high = pc_in(0x40);
    EXPECT_EQ(low | high << 8, expected_count(elapsed));
}

INSTANTIATE_TEST_SUITE_P(Elapsed, LatchedCount,
                         testing::Values(1, 2, 255, 256, 1000, 32768, 65535, 65536, 65537,
                                         3 * 65536 + 4321),
                         [](const auto &info) { return "clocks_" + std::to_string(info.param); });

TEST(Counter0, LatchHoldsUntilBothBytesAreReadAndASecondLatchIsIgnored) {
    host::reset(virtual_machine());
    uint64_t loaded = program_counter0(0);
    pc_out(0x43, 0x00);
    uint64_t first = now();
    host::machine().virtual_clocks += 5000;
    pc_out(0x43, 0x00); /* ignored: the first latch has not been read */
    uint8_t low = pc_in(0x40);
    host::machine().virtual_clocks += 5000;
    uint8_t high = pc_in(0x40);
    EXPECT_EQ(low | high << 8, expected_count(first - loaded));

    /* Read out, so the next latch takes the count of its own moment. */
    pc_out(0x43, 0x00);
    uint64_t second = now();
    low = pc_in(0x40);
    high = pc_in(0x40);
    EXPECT_EQ(low | high << 8, expected_count(second - loaded));
}

TEST(Counter0, UnlatchedReadsFollowTheCountByteByByte) {
    host::reset(virtual_machine());
    uint64_t loaded = program_counter0(0);
    next_access_at(loaded + 0x1234);
    uint8_t low = pc_in(0x40);
    next_access_at(loaded + 0x2345);
    uint8_t high = pc_in(0x40);
    EXPECT_EQ(low, (uint8_t)expected_count(0x1234));
    EXPECT_EQ(high, (uint8_t)(expected_count(0x2345) >> 8));
}

TEST(Counter0, CountsFromTheResetBeforeAnyProgramming) {
    host::reset(virtual_machine());
    next_access_at(70000);
    EXPECT_EQ(latched_count(), expected_count(70000));
    EXPECT_EQ(host::timer::counter(0).mode, 2);
    EXPECT_EQ(host::timer::counter(0).reload, 65536u);
}

TEST(TickCount, StartsAtTheConfiguredValueAndRisesAtEveryReload) {
    host::reset(virtual_machine(1000));
    EXPECT_EQ(read_ticks(), 1000u);
    next_access_at(65535);
    EXPECT_EQ(pc_peekw(BIOS_DATA_SEGMENT, BDA_TICK_COUNT), 1000);
    EXPECT_EQ(pc_peekw(BIOS_DATA_SEGMENT, BDA_TICK_COUNT), 1001); /* at 65536 */
    next_access_at(11 * 65536 - 1);
    EXPECT_EQ(read_ticks(), 1010u);
    EXPECT_EQ(read_ticks(), 1011u);
    EXPECT_EQ(midnight_flag(), 0);
}

/* Ticks since local midnight at the rate DOS converts by, to the second. Read as the timer
   reads the system (CLOCK_REALTIME): time() may lag it and name the second before. */
uint32_t ticks_of_the_day() {
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    tm local;
    localtime_r(&ts.tv_sec, &local);
    uint64_t s = (uint64_t)local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
    return (uint32_t)(s * BIOS_TICKS_PER_DAY / 86400);
}

TEST(TickCount, StartsAtTheTimeOfDayWhenNotConfigured) {
    host::Config c = virtual_machine();
    c.start_ticks.reset();
    uint32_t before = ticks_of_the_day();
    host::reset(c);
    uint32_t ticks = read_ticks();
    uint32_t after = ticks_of_the_day();
    EXPECT_LT(ticks, BIOS_TICKS_PER_DAY);
    if (after >= before) { /* not across midnight */
        EXPECT_GE(ticks, before);
        EXPECT_LE(ticks, after + 19); /* the clock read to the second here, to the ms there */
    }
}

struct MidnightCase {
    uint32_t start;
    uint64_t ticks;
    uint32_t expected;
    uint8_t flag;
};

class Midnight : public testing::TestWithParam<MidnightCase> {};

TEST_P(Midnight, WrapsAt1800B0hAndSetsTheFlag) {
    const MidnightCase &m = GetParam();
    host::reset(virtual_machine(m.start));
    next_access_at(m.ticks * 65536);
    EXPECT_EQ(read_ticks(), m.expected);
    EXPECT_EQ(midnight_flag(), m.flag);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Midnight,
    testing::Values(MidnightCase{BIOS_TICKS_PER_DAY - 2, 1, BIOS_TICKS_PER_DAY - 1, 0},
                    MidnightCase{BIOS_TICKS_PER_DAY - 1, 1, 0, 1},
                    MidnightCase{BIOS_TICKS_PER_DAY - 3, 5, 2, 1},
                    MidnightCase{0, BIOS_TICKS_PER_DAY - 1, BIOS_TICKS_PER_DAY - 1, 0},
                    MidnightCase{0, BIOS_TICKS_PER_DAY, 0, 1},
                    MidnightCase{100, BIOS_TICKS_PER_DAY + 10, 110, 1}),
    [](const auto &info) {
        return "from_" + std::to_string(info.param.start) + "_on_" +
               std::to_string(info.param.ticks);
    });

TEST(TickCount, WrapsWhenTheTicksComeOneAtATime) {
    host::reset(virtual_machine(BIOS_TICKS_PER_DAY - 2));
    std::vector<uint32_t> seen;
    for (uint64_t k = 1; k <= 4; ++k) {
        next_access_at(k * 65536);
        seen.push_back(read_ticks());
    }
    EXPECT_EQ(seen, (std::vector<uint32_t>{BIOS_TICKS_PER_DAY - 1, 0, 1, 2}));
    EXPECT_EQ(midnight_flag(), 1);
}

TEST(TickCount, ReprogrammingKeepsTheTicksAndRestartsThePeriod) {
    host::reset(virtual_machine(50));
    next_access_at(3 * 65536 + 30000);
    uint64_t loaded = program_counter0(0);
    EXPECT_EQ(read_ticks(), 53u);
    /* The period that was under way is gone; the next tick is a full period after the load. */
    next_access_at(loaded + 65535);
    EXPECT_EQ(pc_peekw(BIOS_DATA_SEGMENT, BDA_TICK_COUNT), 53);
    EXPECT_EQ(pc_peekw(BIOS_DATA_SEGMENT, BDA_TICK_COUNT), 54);
    next_access_at(loaded + 65536 + 100);
    EXPECT_EQ(latched_count(), expected_count(100));
}

TEST(TickCount, NoTicksBetweenTheControlWordAndTheCount) {
    host::reset(virtual_machine(0));
    pc_out(0x43, 0x34);
    next_access_at(5 * 65536);
    EXPECT_EQ(read_ticks(), 0u);
    pc_out(0x40, 0);
    pc_out(0x40, 0);
    uint64_t loaded = now();
    next_access_at(loaded + 2 * 65536);
    EXPECT_EQ(read_ticks(), 2u);
}

TEST(TickCount, ASmallerReloadTicksFaster) {
    host::reset(virtual_machine(0));
    uint64_t loaded = program_counter0(1000);
    EXPECT_EQ(host::timer::counter(0).reload, 1000u);
    next_access_at(loaded + 10 * 1000);
    EXPECT_EQ(read_ticks(), 10u);
    next_access_at(loaded + 10 * 1000 + 250);
    EXPECT_EQ(latched_count(), 1000 - 250);
    /* Back to the standard rate: the ticks so far stay. */
    loaded = program_counter0(0);
    next_access_at(loaded + 65536);
    EXPECT_EQ(read_ticks(), 11u);
}

TEST(TickCount, ANewCountWithoutControlWordWaitsForTheNextReload) {
    host::reset(virtual_machine(0));
    next_access_at(1000);
    pc_out(0x40, 0xE8); /* 1000, low byte then high byte as the BIOS set it up */
    pc_out(0x40, 0x03);
    next_access_at(65535);
    EXPECT_EQ(read_ticks(), 0u);
    next_access_at(65536 + 999);
    EXPECT_EQ(read_ticks(), 1u);
    next_access_at(65536 + 3000);
    EXPECT_EQ(read_ticks(), 4u);
}

TEST(TickCount, StandsStillWhileInterruptsAreDisabled) {
    host::reset(virtual_machine(10));
    next_access_at(2 * 65536);
    pc_cli(); /* the ticks due so far come in before interrupts go off */
    EXPECT_EQ(read_ticks(), 12u);
    next_access_at(5 * 65536);
    EXPECT_EQ(read_ticks(), 12u);
    pc_sti();
    EXPECT_EQ(read_ticks(), 15u);
}

TEST(TickCount, LatchedCountAndTickCountAgreeUnderCli) {
    /* The reading that the speed test takes: latch, tick count, count. (A reload that falls
       between the CLI and the latch command leaves the reading one tick short, on a real PC
       as here; that one-clock window is left out.) */
    host::reset(virtual_machine(0));
    uint64_t loaded = program_counter0(0);
    for (uint64_t at : {loaded + 65536 - 3, loaded + 65536 - 2, loaded + 65536, loaded + 65536 + 1,
                        loaded + 7 * 65536 + 77}) {
        next_access_at(at);
        pc_cli();
        pc_out(0x43, 0x00);
        uint16_t ticks = pc_peekw(BIOS_DATA_SEGMENT, BDA_TICK_COUNT);
        uint8_t low = pc_in(0x40);
        uint8_t high = pc_in(0x40);
        pc_sti();
        uint64_t clocks = (uint64_t)ticks * 65536 + (uint16_t)(0x10000 - (low | high << 8));
        EXPECT_EQ(clocks, at + 1 - loaded) << "reading at " << at;
    }
}

} // namespace
