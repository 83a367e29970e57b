/*
 * The DOS date and time (INT 21h 2Ah and 2Ch) in-process: a configured start that runs on with
 * machine time across midnight, month, year and leap day, the weekday, and the parts that come
 * from the system's local clock when they are not configured.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <optional>

#include "platform/host/devices/keyboard.h"
#include "platform/host/machine/machine.h"
#include "support/dos_now.h"
#include "support/virtual_pc.h"

namespace {

using qxtest::dos_now;
using qxtest::DosNow;

void reset_to(std::optional<host::DosDate> date, std::optional<host::DosTime> time) {
    host::Config config = qxtest::virtual_pc();
    config.dos_date = date;
    config.dos_time = time;
    host::reset(config);
}

/* Moves the virtual clock on by a number of timer clocks. */
void advance(uint64_t clocks) {
    host::machine().virtual_clocks += clocks;
}

/* Read as the DOS clock reads the system: std::time() may lag CLOCK_REALTIME by a timer tick,
   and so name the second before one the DOS clock has already reached. */
std::tm local_now() {
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    std::tm t;
    localtime_r(&ts.tv_sec, &t);
    return t;
}

int seconds_of_day(const std::tm &t) {
    return t.tm_hour * 3600 + t.tm_min * 60 + t.tm_sec;
}

/* The DOS time lies between two readings of the system's local clock. */
void expect_time_between(const DosNow &n, const std::tm &before, const std::tm &after) {
    int seconds = n.hour * 3600 + n.minute * 60 + n.second;
    EXPECT_GE(seconds, seconds_of_day(before));
    EXPECT_LE(seconds, seconds_of_day(after));
}

/* The DOS date is the system's local date of a reading. */
void expect_date_of(const DosNow &n, const std::tm &t) {
    EXPECT_EQ(n.year, t.tm_year + 1900);
    EXPECT_EQ(n.month, t.tm_mon + 1);
    EXPECT_EQ(n.day, t.tm_mday);
    EXPECT_EQ(n.weekday, t.tm_wday);
}

TEST(DosClock, StartsAtTheConfiguredDateAndTime) {
    reset_to(host::DosDate{2024, 5, 17}, host::DosTime{8, 30, 45});
    DosNow n = dos_now();
    EXPECT_EQ(n.year, 2024);
    EXPECT_EQ(n.month, 5);
    EXPECT_EQ(n.day, 17);
    EXPECT_EQ(n.weekday, 5); /* a Friday */
    EXPECT_EQ(n.hour, 8);
    EXPECT_EQ(n.minute, 30);
    EXPECT_EQ(n.second, 45);
    EXPECT_EQ(n.hundredths, 0);
}

TEST(DosClock, WeekdaysCountFromSunday) {
    struct Case {
        host::DosDate date;
        int weekday;
    };
    const Case cases[] = {{{1980, 1, 1}, 2},  {{2000, 2, 29}, 2},  {{2000, 3, 5}, 0},
                          {{2024, 5, 18}, 6}, {{2099, 12, 31}, 4}, {{1995, 12, 21}, 4}};
    for (const Case &c : cases) {
        reset_to(c.date, host::DosTime{12, 0, 0});
        EXPECT_EQ(dos_now().weekday, c.weekday)
            << c.date.year << "-" << c.date.month << "-" << c.date.day;
    }
}

TEST(DosClock, RunsOnWithMachineTime) {
    reset_to(host::DosDate{1999, 12, 31}, host::DosTime{23, 59, 58});
    advance(host::PIT_HZ + host::PIT_HZ / 2);
    DosNow n = dos_now();
    EXPECT_EQ(n.second, 59);
    EXPECT_EQ(n.hundredths, 50);
    EXPECT_EQ(n.day, 31);

    advance(host::PIT_HZ / 2);
    n = dos_now();
    EXPECT_EQ(n.year, 2000);
    EXPECT_EQ(n.month, 1);
    EXPECT_EQ(n.day, 1);
    EXPECT_EQ(n.weekday, 6);
    EXPECT_EQ(n.hour, 0);
    EXPECT_EQ(n.minute, 0);
    EXPECT_EQ(n.second, 0);
}

TEST(DosClock, CrossesLeapDayAndMonthEnds) {
    reset_to(host::DosDate{2000, 2, 28}, host::DosTime{12, 0, 0});
    advance(86400 * host::PIT_HZ);
    DosNow n = dos_now();
    EXPECT_EQ(n.month, 2);
    EXPECT_EQ(n.day, 29);
    EXPECT_EQ(n.hour, 12);
    advance(86400 * host::PIT_HZ);
    n = dos_now();
    EXPECT_EQ(n.month, 3);
    EXPECT_EQ(n.day, 1);

    reset_to(host::DosDate{2100 - 1, 2, 28}, host::DosTime{23, 59, 59});
    advance(host::PIT_HZ);
    n = dos_now();
    EXPECT_EQ(n.month, 3); /* 2099 is no leap year */
    EXPECT_EQ(n.day, 1);
}

/* The part not configured comes from the system's local clock. Checked against readings taken
   just before and after; a run that straddles midnight proves nothing and is skipped. */
TEST(DosClock, AConfiguredDateTakesTheTimeFromTheSystem) {
    std::tm before = local_now();
    reset_to(host::DosDate{1988, 8, 8}, std::nullopt);
    DosNow n = dos_now();
    std::tm after = local_now();
    if (before.tm_mday != after.tm_mday) GTEST_SKIP() << "midnight passed";
    EXPECT_EQ(n.year, 1988);
    EXPECT_EQ(n.month, 8);
    EXPECT_EQ(n.day, 8);
    expect_time_between(n, before, after);
}

TEST(DosClock, AConfiguredTimeTakesTheDateFromTheSystem) {
    std::tm before = local_now();
    reset_to(std::nullopt, host::DosTime{3, 4, 5});
    DosNow n = dos_now();
    std::tm after = local_now();
    if (before.tm_mday != after.tm_mday) GTEST_SKIP() << "midnight passed";
    expect_date_of(n, after);
    EXPECT_EQ(n.hour, 3);
    EXPECT_EQ(n.minute, 4);
    EXPECT_EQ(n.second, 5);
}

TEST(DosClock, WithNeitherConfiguredItFollowsTheSystemClock) {
    reset_to(std::nullopt, std::nullopt);
    std::tm before = local_now();
    advance(3600 * host::PIT_HZ); /* machine time does not move a live clock */
    DosNow n = dos_now();
    std::tm after = local_now();
    if (before.tm_mday != after.tm_mday) GTEST_SKIP() << "midnight passed";
    expect_date_of(n, after);
    expect_time_between(n, before, after);
}

/* A reset machine has no half-delivered extended key left from before. */
TEST(DosInput, ResetDropsAPendingScanCode) {
    reset_to(std::nullopt, std::nullopt);
    host::keyboard::push_key(0x4800); /* Up: 00h now, its scan code on the next call */
    pc_regs r = {};
    r.ax = 0x0700;
    pc_int(0x21, &r);
    EXPECT_EQ(reg_lo(r.ax), 0x00);
    reset_to(std::nullopt, std::nullopt);
    host::keyboard::push_key(0x1E61);
    r.ax = 0x0700;
    pc_int(0x21, &r);
    EXPECT_EQ(reg_lo(r.ax), 'a');
}

} // namespace
