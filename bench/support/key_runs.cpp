/*
 * The setup program's long key-script run, the median of timings and the waits on a pty, for
 * the benchmarks.
 */
#include "bench/support/key_runs.h"

#include <algorithm>
#include <chrono>
#include <sys/wait.h>

namespace qxbench {

std::string menu_moves_script(int keys) {
    std::string script = "Space";
    for (int i = 1; i < keys - 2; ++i)
        script += i % 2 ? " Down" : " Up";
    return script + " End Enter";
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

bool time_in_turn(benchmark::State &state, const TimedRun &ours, const TimedRun &theirs,
                  std::vector<double> &our_times, std::vector<double> &their_times) {
    std::string failure;
    for (auto _ : state) {
        const double a = ours(failure);
        const double b = a < 0 ? 0 : theirs(failure);
        if (a < 0 || b < 0) {
            state.SkipWithError(failure.c_str());
            return false;
        }
        our_times.push_back(a);
        their_times.push_back(b);
        state.SetIterationTime(a + b);
    }
    return true;
}

double time_to_end(const std::string &path, const qxtest::PtyOptions &options, std::string &out) {
    qxtest::PtyProgram run(path, options);
    const bool ended = run.wait_for_end(RUN_TIMEOUT_MS);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - run.start_time()).count();
    out = run.output();
    return ended && WIFEXITED(run.status()) && WEXITSTATUS(run.status()) == 0 ? seconds : -1;
}

bool read_bytes(qxtest::PtyProgram &run, std::size_t bytes) {
    return run.wait_until([&] { return run.output().size() >= bytes; }, 5000);
}

} // namespace qxbench
