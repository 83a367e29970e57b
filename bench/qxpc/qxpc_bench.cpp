/*
 * The setup program of the DOS edition (QXKITSET.COM) run under qxpc, where its own 8086 code
 * runs on the processor core instruction by instruction, against the host edition's qxkitset,
 * whose program code is compiled for the host: the same run of KEYS keys (the menu bar down and
 * up again and again, then Quit) on the virtual clock with no screen, on a pty, the two in
 * turn so that both see the same load. Medians in milliseconds, keys a second of each, and
 * "ratio", qxpc's time against the host edition's.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "bench/support/key_runs.h"
#include "support/pty_program.h"
#include "support/temp_dir.h"

namespace {

constexpr int KEYS = 5000;

using qxbench::median;

std::string key_script() {
    return qxbench::menu_moves_script(KEYS);
}

/* One run in a fresh directory (no QXKIT.INI); its wall time in seconds, or negative when it
   did not end with exit code 0, with what it wrote in out. */
double run_keys(const std::string &path, const std::vector<std::string> &args, std::string &out) {
    qxtest::TempDir dir;
    qxtest::PtyOptions options;
    options.args = args;
    options.env = {{"QX_CLOCK", "virtual"}, {"QX_SCREEN", "none"}, {"QX_KEYS", key_script()}};
    options.cwd = dir.path();
    return qxbench::time_to_end(path, options, out);
}

void QxkitsetComAgainstQxkitset(benchmark::State &state) {
    std::vector<double> dos, host;
    const auto run_of = [](const char *name, const std::string &path,
                           const std::vector<std::string> &args) {
        return [=](std::string &failure) {
            std::string out;
            const double seconds = run_keys(path, args, out);
            failure = name + (": " + out);
            return seconds;
        };
    };
    if (!qxbench::time_in_turn(state, run_of("QXKITSET.COM under qxpc", QX_QXPC, {QX_QXKITSET_COM}),
                               run_of("qxkitset", QX_QXKITSET, {}), dos, host))
        return;
    state.counters["qxpc_ms"] = 1000 * median(dos);
    state.counters["qxkitset_ms"] = 1000 * median(host);
    state.counters["qxpc_keys/s"] = KEYS / median(dos);
    state.counters["qxkitset_keys/s"] = KEYS / median(host);
    state.counters["ratio"] = median(dos) / median(host);
}
BENCHMARK(QxkitsetComAgainstQxkitset)
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
