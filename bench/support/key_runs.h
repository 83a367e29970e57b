/*
 * What the benchmarks of whole-program runs share: the setup program's run of menu moves, the
 * median of repeated timings, so that one slow run on a busy host does not count, and the
 * waits on a program's pty (tests/support/pty_program.h).
 */
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "support/pty_program.h"

namespace qxbench {

/* Keys of the setup program's long run: past the banner, the menu bar down and up for the
   rest, then Quit (End, Enter). */
std::string menu_moves_script(int keys);

double median(std::vector<double> v);

/* One timed run: its seconds, or a negative number when it failed, with what failed said in
   the string. */
using TimedRun = std::function<double(std::string &failure)>;

/* Runs ours and theirs in turn at each iteration, so that both see the same load, and gives
   the iteration both their times; each one's seconds go to its list. When a run fails, the
   benchmark is skipped with what failed, and the result is false. */
bool time_in_turn(benchmark::State &state, const TimedRun &ours, const TimedRun &theirs,
                  std::vector<double> &our_times, std::vector<double> &their_times);

/* How long a whole run may take before the benchmark gives it up. */
constexpr int RUN_TIMEOUT_MS = 600000;

/* Runs the program on a pty to its end: its wall time in seconds from the fork, or a negative
   number when it did not end with exit code 0 within RUN_TIMEOUT_MS; what it wrote in out. */
double time_to_end(const std::string &path, const qxtest::PtyOptions &options, std::string &out);

/* Reads until the program has written bytes in all (false when they did not come within five
   seconds, or the program ended first). */
bool read_bytes(qxtest::PtyProgram &run, std::size_t bytes);

} // namespace qxbench
