/*
 * The measurement on the host PC, in process: how it drives the interval timer, how the
 * readings make a time, and the DOS memory block the workload runs in.
 */
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/bios_data.h"
#include "platform/host/machine/machine.h"
#include "platform/pc.h"
#include "speedtest/benchmark.h"
#include "speedtest/workload.h"
#include "support/virtual_pc.h"

namespace {

/* The accesses to the timer's ports 40h to 43h, as "out 43 34", "in 40", ... */
std::vector<std::string> timer_accesses(const std::vector<host::TraceEvent> &trace) {
    std::vector<std::string> accesses;
    for (const host::TraceEvent &e : trace) {
        if (e.where < 0x40 || e.where > 0x43) continue;
        char text[16];
        if (e.kind == host::TraceEvent::port_out)
            std::snprintf(text, sizeof text, "out %02x %02x", e.where, e.value);
        else if (e.kind == host::TraceEvent::port_in)
            std::snprintf(text, sizeof text, "in %02x", e.where);
        else
            continue;
        accesses.push_back(text);
    }
    return accesses;
}

/* DOS function 48h with BX = FFFFh: never granted, gives the largest free block in BX. */
uint16_t largest_free_block() {
    pc_regs r = {};
    r.ax = 0x4800;
    r.bx = 0xFFFF;
    pc_int(0x21, &r);
    EXPECT_TRUE(r.flags & PC_CARRY);
    return r.bx;
}

TEST(Benchmark, EveryMeasurementProgramsCounterZeroBeforeItsStartReadingOnly) {
    qxtest::boot_virtual_pc();
    host::start_trace();
    ASSERT_EQ(run_benchmark(), 1);
    ASSERT_EQ(run_benchmark(), 1);
    std::vector<std::string> one = {"out 43 34", "out 40 00", "out 40 00", /* mode 2, 65536 */
                                    "out 43 00", "in 40",     "in 40",     /* start */
                                    "out 43 00", "in 40",     "in 40"};    /* end */
    std::vector<std::string> two = one;
    two.insert(two.end(), one.begin(), one.end());
    EXPECT_EQ(timer_accesses(host::take_trace()), two);
    host::stop_trace();
    EXPECT_TRUE(host::machine().interrupts_enabled);
    EXPECT_EQ(timer_ready, 1);
}

TEST(Benchmark, TheResultLinesCarryTheTimeAndTheSpeed) {
    qxtest::boot_virtual_pc();
    ASSERT_EQ(run_benchmark(), 1);
    ASSERT_GT(last_time_ms, 0);
    EXPECT_EQ(std::string(time_line), "Speed test time : " + std::to_string(last_time_ms) + " ");
    char speed[64];
    std::snprintf(speed, sizeof speed, "Relative IBM PC : %3.2f ", 695.0 / last_time_ms);
    EXPECT_STREQ(speed_line, speed);
}

/* The time is the machine time between the two readings, in whole units of 1193 clocks. */
TEST(Benchmark, ElapsedTimeIsTheClocksBetweenTheReadingsOver1193Truncated) {
    qxtest::boot_virtual_pc();
    uint32_t start;
    start_timing(&start);
    uint64_t started = host::now();
    host::machine().virtual_clocks += 50000; /* 41.9 units */
    int32_t elapsed = elapsed_ms(start);
    uint64_t clocks = host::now() - started;
    EXPECT_EQ(elapsed, (int32_t)(clocks / 1193));
    EXPECT_EQ(elapsed, 41);
}

/* The tick count's low word wraps from FFFFh to 0 during the measurement: the difference is
   taken modulo 2^32 and still right. */
TEST(Benchmark, AMeasurementAcrossTheTickCountsWrapStillGivesTheTime) {
    host::Config config = qxtest::virtual_pc();
    config.start_ticks = 0xFFFF;
    host::reset(config);
    uint32_t start;
    start_timing(&start);
    EXPECT_EQ(start >> 16, 0xFFFFu);
    host::machine().virtual_clocks += 70000; /* one tick and a bit: 58.7 units */
    EXPECT_EQ(elapsed_ms(start), 58);
    EXPECT_EQ(read_timer() >> 16, 0x0000u);
}

TEST(Benchmark, TheWorkloadRunsInADosBlockThatIsGivenBackAfterwards) {
    qxtest::boot_virtual_pc();
    uint16_t all = largest_free_block();
    ASSERT_EQ(run_benchmark(), 1);
    EXPECT_EQ(largest_free_block(), all);
    /* The block began at the arena's first paragraph and kept the image when freed. */
    size_t size = (size_t)(workload_image_end - workload_image);
    EXPECT_EQ(std::memcmp(host::memory_at(0x10000), workload_image, size), 0);
}

TEST(Benchmark, WithoutMemoryForTheWorkloadNothingIsMeasured) {
    qxtest::boot_virtual_pc();
    ASSERT_EQ(run_benchmark(), 1);
    int32_t time = last_time_ms;
    std::string line = time_line;
    pc_regs r = {};
    r.ax = 0x4800;
    r.bx = largest_free_block();
    pc_int(0x21, &r);
    ASSERT_FALSE(r.flags & PC_CARRY);
    EXPECT_EQ(run_benchmark(), 0);
    EXPECT_EQ(last_time_ms, time);
    EXPECT_EQ(time_line, line);
}

/* At midnight the BIOS sets the tick count from 1800AFh back to 0: a measurement across it is
   the true span all the same, not a negative time. */
TEST(Benchmark, AMeasurementAcrossMidnightGivesTheTrueTime) {
    for (uint32_t ticks : {BIOS_TICKS_PER_DAY - 1, BIOS_TICKS_PER_DAY - 16}) {
        SCOPED_TRACE(ticks);
        host::Config config = qxtest::virtual_pc();
        config.start_ticks = ticks;
        host::reset(config);
        uint32_t start;
        start_timing(&start);
        host::machine().virtual_clocks += 0x1000000; /* 256 ticks: 14063.2 units */
        EXPECT_EQ(elapsed_ms(start), 14063);
        EXPECT_EQ(pc_peekw(BIOS_DATA_SEGMENT, BDA_TICK_COUNT + 2), 0u) << "midnight came";
    }
}

} // namespace
