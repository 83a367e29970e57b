/*
 * Filing when SPEEDS.QX cannot be opened or cannot be written: the box says so, and the file is
 * left exactly as it was, no half line in it. The failures are real ones: a directory where
 * the file should be, a file that is /dev/full, and a file size limit that stops a write
 * part-way (as a full disk does).
 */
#include <filesystem>

#include "speedtest_run.h"
#include "speedtest_screens.h"

namespace qxtest {
namespace {

Screen error_screen(const std::string &why) {
    return after_entry_screen(ERROR, why);
}

TEST_F(SpeedtestTest, ADirectoryNamedSpeedsQxCannotBeOpened) {
    std::filesystem::create_directory(results_path());
    SpeedtestRun r = run("R F \"AT\" Enter");
    ASSERT_TRUE(ran_out_of_keys(r));
    EXPECT_TRUE(same_screen(r.last(), error_screen(CANT_OPEN)));
    EXPECT_TRUE(std::filesystem::is_directory(results_path()));
    EXPECT_TRUE(std::filesystem::is_empty(results_path()));
}

TEST_F(SpeedtestTest, AFullDeviceCannotBeWritten) {
    std::filesystem::create_symlink("/dev/full", results_path());
    SpeedtestRun r = run("R F \"AT\" Enter");
    ASSERT_TRUE(ran_out_of_keys(r));
    EXPECT_TRUE(same_screen(r.last(), error_screen(CANT_WRITE)));
    EXPECT_TRUE(std::filesystem::is_symlink(results_path()));
    EXPECT_EQ(std::filesystem::read_symlink(results_path()), "/dev/full");
}

/* Lines of the file's own format, filling it to just short of the limit. */
std::string lines_up_to(size_t limit) {
    std::string line = "OLD MACHINE" + std::string(29, ' ') + "  695          1.00\r\n";
    std::string bytes;
    while (bytes.size() + line.size() < limit)
        bytes += line;
    return bytes;
}

TEST_F(SpeedtestTest, AWriteStoppedPartWayLeavesTheFileAsItWas) {
    const long long limit = 65536; /* above a snapshot's size, below the file and its new line */
    std::string before = lines_up_to(limit);
    ASSERT_LT(limit - (long long)before.size(), 61);
    write_results(before);

    SpeedtestRun r = run_limited("R F \"AT\" Enter", limit, true);
    ASSERT_TRUE(ran_out_of_keys(r));
    EXPECT_TRUE(same_screen(r.last(), error_screen(CANT_WRITE)));
    EXPECT_EQ(results(), before);

    /* The options loop goes on, and once there is room the same filing works. */
    SpeedtestRun again = run("R F \"AT\" Enter");
    ASSERT_TRUE(ran_out_of_keys(again));
    long time = shown_time(run("R").last());
    EXPECT_EQ(results(), before + result_line("AT", time));
}

/* A file that the filing created and could not write is removed again. The limit leaves no
   room for snapshots either, so this run goes without them. */
TEST_F(SpeedtestTest, AFileCreatedByAFailedFilingIsRemovedAgain) {
    SpeedtestRun r = run_limited("R F \"AT\" Enter", 10, false);
    ASSERT_TRUE(ran_out_of_keys(r));
    EXPECT_FALSE(std::filesystem::exists(results_path()));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              0);
}

TEST_F(SpeedtestTest, AfterAFailedFilingTheOptionsLoopGoesOn) {
    std::filesystem::create_directory(results_path());
    SpeedtestRun r = run("R F \"AT\" Enter R");
    ASSERT_TRUE(ran_out_of_keys(r));
    long time = shown_time(r.last());
    ASSERT_GT(time, 0);
    Screen expected = tested_screen(3, time);
    blanked_field(expected); /* the black blocks of the field stay, black on black */
    EXPECT_TRUE(same_screen(r.last(), expected));
}

} // namespace
} // namespace qxtest
