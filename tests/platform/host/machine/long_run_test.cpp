/*
 * The real clock over long runs: a setup program left open over a working day, or a machine
 * that runs for years, keeps its machine time, its BIOS tick count and its DOS clock running
 * forward. The monotonic clock under the machine is moved by the test instead of waited for.
 */
#include <gtest/gtest.h>

#include "platform/bios_data.h"
#include "platform/host/devices/timer.h"
#include "platform/host/machine/machine.h"
#include "support/virtual_pc.h"

namespace {

constexpr uint64_t NS_PER_SECOND = 1000000000ull;

uint64_t fake_ns = 0;
uint64_t fake_clock() {
    return fake_ns;
}

class LongRun : public ::testing::Test {
  protected:
    void SetUp() override {
        fake_ns = 1234567 * NS_PER_SECOND; /* the monotonic clock need not start at 0 */
        host::set_monotonic_source(fake_clock);
        boot(qxtest::virtual_pc());
    }
    void TearDown() override {
        host::set_monotonic_source(nullptr);
        qxtest::boot_virtual_pc();
    }
    static void boot(host::Config config) {
        config.clock = host::ClockKind::real;
        host::reset(config);
    }
    static void run_for(uint64_t seconds) { fake_ns += seconds * NS_PER_SECOND; }
};

struct Span {
    const char *name;
    uint64_t seconds;
};

void PrintTo(const Span &span, std::ostream *os) {
    *os << span.name;
}

const Span spans[] = {
    {"one_second", 1},
    {"just_before_4h17m40s", 15459},
    {"just_after_4h17m40s", 15461},
    {"a_working_day", 10 * 3600},
    {"a_week", 7 * 86400},
    {"ten_years", 3653ull * 86400},
};

class LongRunSpan : public LongRun, public ::testing::WithParamInterface<Span> {};

TEST_P(LongRunSpan, MachineTimeIsTheTimerRateTimesTheSpan) {
    run_for(GetParam().seconds);
    EXPECT_EQ(host::now(), GetParam().seconds * host::PIT_HZ);
    /* Part of a second on top counts too, rounded down to whole timer clocks. */
    fake_ns += NS_PER_SECOND / 2;
    EXPECT_EQ(host::now(), GetParam().seconds * host::PIT_HZ + host::PIT_HZ / 2);
}

INSTANTIATE_TEST_SUITE_P(Spans, LongRunSpan, ::testing::ValuesIn(spans),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(LongRun, MachineTimeNeverRunsBackwards) {
    uint64_t last = host::now();
    for (int hour = 1; hour <= 48; ++hour) {
        run_for(3600);
        const uint64_t t = host::now();
        EXPECT_GT(t, last) << "after " << hour << " h";
        last = t;
    }
}

uint32_t tick_count() {
    return (uint32_t)pc_peekw(BIOS_DATA_SEGMENT, BDA_TICK_COUNT) |
           ((uint32_t)pc_peekw(BIOS_DATA_SEGMENT, BDA_TICK_COUNT + 2) << 16);
}

TEST_F(LongRun, TheTickCountKeepsCountingAfterFiveHours) {
    const uint64_t seconds = 5 * 3600;
    run_for(seconds);
    /* One tick per 65536 timer clocks. */
    EXPECT_EQ(tick_count(), (uint32_t)(seconds * host::PIT_HZ / 65536));
}

TEST_F(LongRun, TheDosClockRunsOnOverDays) {
    host::Config config = qxtest::virtual_pc();
    config.dos_date = host::DosDate{2024, 2, 27};
    config.dos_time = host::DosTime{8, 0, 0};
    boot(config);
    run_for(50 * 3600);
    pc_regs d = {};
    d.ax = 0x2A00;
    pc_int(0x21, &d);
    pc_regs t = {};
    t.ax = 0x2C00;
    pc_int(0x21, &t);
    EXPECT_EQ(d.cx, 2024);
    EXPECT_EQ(d.dx, 0x021D); /* 29 February */
    EXPECT_EQ(t.cx, 0x0A00); /* 10:00 */
    EXPECT_EQ(reg_hi(t.dx), 0);
}

} // namespace
