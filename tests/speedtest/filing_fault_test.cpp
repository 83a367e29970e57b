/*
 * The speed test's faults of its own: a test that crosses midnight, control bytes typed into a
 * name, and a filing whose close fails, injected into the real executable
 * (support/fault_shim.h) as no real disk gives it on demand.
 */
#include <cerrno>
#include <filesystem>
#include <string>

#include "platform/bios_data.h"
#include "speedtest_run.h"
#include "speedtest_screens.h"
#include "support/fault_shim.h"

namespace qxtest {
namespace {

Screen cant_write_screen() {
    Screen s = title_screen(3);
    message_box(s);
    blanked_field(s);
    message(s, ERROR, CANT_WRITE);
    return s;
}

/* The BIOS sets the tick count from 1800AFh back to 0 at midnight. A test started a few ticks
   before it takes as long as one started at any other time, on each processor class, and is
   filed with that time. */
struct MidnightCase {
    const char *cpu;
    uint32_t ticks; /* at start: the test runs across midnight */
};

void PrintTo(const MidnightCase &c, std::ostream *os) {
    *os << c.cpu << " at " << c.ticks;
}

class Midnight : public SpeedtestTest, public ::testing::WithParamInterface<MidnightCase> {};

TEST_P(Midnight, IsCrossedWithTheTrueTime) {
    const long usual =
        shown_time(run("R", {{"QX_CPU", GetParam().cpu}, {"QX_TICKS", "1000"}}).last());
    ASSERT_GT(usual, 0);
    SpeedtestRun r =
        run("R F \"midnight\" Enter",
            {{"QX_CPU", GetParam().cpu}, {"QX_TICKS", std::to_string(GetParam().ticks)}});
    ASSERT_TRUE(ran_out_of_keys(r));
    long shown = -1;
    for (const SnapshotFile &snapshot : r.snapshots)
        if (shown < 0) shown = shown_time(snapshot);
    EXPECT_EQ(shown, usual);
    EXPECT_EQ(results(), result_line("midnight", usual));
}

INSTANTIATE_TEST_SUITE_P(Classes, Midnight,
                         ::testing::Values(MidnightCase{"8088", BIOS_TICKS_PER_DAY - 5},
                                           MidnightCase{"8088", BIOS_TICKS_PER_DAY - 1},
                                           MidnightCase{"386", BIOS_TICKS_PER_DAY - 1}),
                         [](const auto &info) {
                             return std::string("cpu") + info.param.cpu + "_at_" +
                                    std::to_string(info.param.ticks);
                         });

/* Ctrl+Z would end the file for the viewer, hiding every later result; Ctrl+Enter's line feed
   would split the line; Ctrl+C would file a byte 03h. None goes into the name or the field. */
TEST_F(SpeedtestTest, ControlBytesAreNotTakenIntoAName) {
    long time = shown_time(run("R").last());
    SpeedtestRun r = run("R F \"AB\" 0x2C1A 0x1C0A 0x2E03 0x0E08 \"C\" Enter");
    ASSERT_TRUE(ran_out_of_keys(r));
    /* Backspace (0E08h) is the field's own: it takes the B back. */
    EXPECT_EQ(results(), result_line("AC", time));
}

/* SPEEDS.QX as a link to nothing: the filing cannot open it, and makes no file there. */
TEST_F(SpeedtestTest, ALinkToNothingIsNotFollowedToMakeTheResultsFile) {
    qxtest::TempDir elsewhere;
    std::filesystem::create_symlink(elsewhere.file("made.qx"), results_path());
    SpeedtestRun r = run("R F \"AT\" Enter");
    ASSERT_TRUE(ran_out_of_keys(r));
    Screen s = title_screen(3);
    message_box(s);
    blanked_field(s);
    message(s, ERROR, CANT_OPEN);
    EXPECT_TRUE(same_screen(r.last(), s));
    EXPECT_FALSE(std::filesystem::exists(elsewhere.file("made.qx")));
    EXPECT_TRUE(std::filesystem::is_symlink(results_path()));
}

/* A close that fails may have lost the line: it is taken back, and the box says that it was
   not filed, whether the file was there before or made by this filing. */
TEST_F(SpeedtestTest, AFilingWhoseCloseFailsTakesItsLineBack) {
    const std::string before = result_line("OLD", 695);
    write_results(before);
    Env fault = fault_env({"close", "SPEEDS.QX", EIO});
    SpeedtestRun r = run("R F \"AT\" Enter", fault);
    ASSERT_TRUE(ran_out_of_keys(r));
    EXPECT_TRUE(same_screen(r.last(), cant_write_screen()));
    EXPECT_EQ(results(), before);

    std::filesystem::remove(results_path());
    r = run("R F \"AT\" Enter", fault);
    ASSERT_TRUE(ran_out_of_keys(r));
    EXPECT_TRUE(same_screen(r.last(), cant_write_screen()));
    EXPECT_FALSE(std::filesystem::exists(results_path()));
}

} // namespace
} // namespace qxtest
