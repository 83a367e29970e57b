/*
 * A real program of the toolkit run whole for a test, as the setup program's and the speed
 * test's tests run theirs: in the test's own directory (where the program's files live), on
 * the virtual clock with no screen, with a key script and a fresh snapshot directory per run,
 * the screens it showed read back in the order it showed them.
 */
#ifndef QX_TESTS_PROGRAM_RUN_H
#define QX_TESTS_PROGRAM_RUN_H

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/run_program.h"
#include "support/snapshot_files.h"
#include "support/temp_dir.h"

namespace qxtest {

using Env = std::map<std::string, std::string>;

struct KeyRunOptions {
    Env env; /* adds to or overrides QX_CLOCK=virtual, QX_SCREEN=none, QX_KEYS and QX_SNAPSHOTS */
    std::vector<std::string> args;
    long long file_size_limit = -1; /* >= 0: the largest file it may write, snapshots as well */
    bool with_snapshots = true;     /* false: none are taken */
};

struct ProgramRun {
    RunResult result;
    bool with_snapshots = true;
    std::vector<SnapshotFile> snapshots; /* in the order they were taken */

    /* The screen when the program ended (the key script ran out, Quit, or out of memory). */
    const SnapshotFile &last() const;
};

class ProgramTest : public ::testing::Test {
  protected:
    /* executable: of the build, as program_path takes it ("kitset/qxkitset"). */
    explicit ProgramTest(std::string executable) : executable_(std::move(executable)) {}

    TempDir dir;

    /* A run on the key script. The snapshots go into a directory beside the program's files
       and are removed once read, so that the test directory holds only what the program
       left. */
    ProgramRun run_keys(const std::string &keys, const KeyRunOptions &options = {});
    /* The same with only env given. */
    ProgramRun run_keys(const std::string &keys, const Env &env);

  private:
    std::string executable_;
    int runs_ = 0;
};

/* The end of a run: the exit code, err on standard error, nothing on standard output. */
::testing::AssertionResult ended(const ProgramRun &run, int code, const std::string &err);
/* The end of a run whose key script ran out while the program waited for a key, with the
   screen it waited on taken where snapshots were. */
::testing::AssertionResult ran_out_of_keys(const ProgramRun &run);

} // namespace qxtest

#endif
