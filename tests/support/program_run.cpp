/*
 * Whole runs of a program and their snapshots.
 */
#include "support/program_run.h"

#include <filesystem>

namespace qxtest {

const SnapshotFile &ProgramRun::last() const {
    static const SnapshotFile none;
    return snapshots.empty() ? none : snapshots.back();
}

ProgramRun ProgramTest::run_keys(const std::string &keys, const KeyRunOptions &key_run) {
    const std::string snapshot_dir = dir.file("snapshots" + std::to_string(++runs_));
    RunOptions options;
    options.args = key_run.args;
    options.cwd = dir.path();
    options.env = {{"QX_CLOCK", "virtual"}, {"QX_SCREEN", "none"}, {"QX_KEYS", keys}};
    if (key_run.with_snapshots) {
        std::filesystem::create_directory(snapshot_dir);
        options.env["QX_SNAPSHOTS"] = snapshot_dir;
    }
    for (const auto &[name, value] : key_run.env)
        options.env[name] = value;
    options.file_size_limit = key_run.file_size_limit;

    ProgramRun run;
    run.with_snapshots = key_run.with_snapshots;
    run.result = run_program(program_path(executable_), options);
    if (run.with_snapshots) {
        for (const std::string &text : snapshot_texts(snapshot_dir))
            run.snapshots.push_back(parse_snapshot(text));
        std::filesystem::remove_all(snapshot_dir);
    }
    return run;
}

ProgramRun ProgramTest::run_keys(const std::string &keys, const Env &env) {
    KeyRunOptions options;
    options.env = env;
    return run_keys(keys, options);
}

static ::testing::AssertionResult failure(const ProgramRun &run) {
    return ::testing::AssertionFailure()
           << "exit code " << run.result.exit_code << ", signal " << run.result.signal
           << ", stdout \"" << run.result.out << "\", stderr \"" << run.result.err << "\", "
           << run.snapshots.size() << " snapshot(s)";
}

::testing::AssertionResult ended(const ProgramRun &run, int code, const std::string &err) {
    if (run.result.exit_code == code && run.result.err == err && run.result.out.empty())
        return ::testing::AssertionSuccess();
    return failure(run);
}

::testing::AssertionResult ran_out_of_keys(const ProgramRun &run) {
    if (run.with_snapshots && run.snapshots.empty()) return failure(run);
    return ended(run, 125, "qx: no more keys\n");
}

} // namespace qxtest
