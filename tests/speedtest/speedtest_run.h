/*
 * Running the real speedtest for a test (support/program_run.h): in the test's own directory,
 * where SPEEDS.QX lives; and reading the measured time back from a screen, so that what
 * depends on it can be checked against it.
 */
#ifndef QX_TESTS_SPEEDTEST_SPEEDTEST_RUN_H
#define QX_TESTS_SPEEDTEST_SPEEDTEST_RUN_H

#include <string>

#include "support/program_run.h"
#include "support/screen_model.h"

namespace qxtest {

using SpeedtestRun = ProgramRun;

class SpeedtestTest : public ProgramTest {
  protected:
    SpeedtestTest() : ProgramTest("speedtest/speedtest") {}

    /* env adds to or overrides QX_CLOCK=virtual, QX_SCREEN=none, QX_KEYS and QX_SNAPSHOTS. */
    SpeedtestRun run(const std::string &keys, const Env &env = {}) { return run_keys(keys, env); }
    /* A run whose files may grow to limit bytes at most (snapshots as well as SPEEDS.QX);
       without snapshots when with_snapshots is false. */
    SpeedtestRun run_limited(const std::string &keys, long long limit, bool with_snapshots) {
        KeyRunOptions options;
        options.file_size_limit = limit;
        options.with_snapshots = with_snapshots;
        return run_keys(keys, options);
    }
    std::string results_path() const { return dir.file("SPEEDS.QX"); }
    std::string results() const { return read_file(results_path()); }
    void write_results(const std::string &bytes) const { write_file(results_path(), bytes); }
};

/* The end of a run that quit with Q: exit code 0, nothing on either output. */
::testing::AssertionResult quit_cleanly(const SpeedtestRun &run);

/* The characters of cells [column, column + count) of a snapshot row, as code page 437 bytes
   for the plain ASCII ones; other glyphs come out as '?'. */
std::string cells_text(const SnapshotFile &s, int row, int column, int count);

/* The test time shown in the message box (row 12: "Speed test time : N "); -1 when the row
   holds no such text. */
long shown_time(const SnapshotFile &s);

} // namespace qxtest

#endif
