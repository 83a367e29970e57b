/*
 * The setup program as a whole, on a pty of 80 x 25 (xterm-256color, UTF-8).
 *
 * Throughput: a run of KEYS keys (the menu bar down and up again and again, then Quit) on the
 * virtual clock, as fast as the host goes; "keys/s" with no screen (QX_SCREEN=none) and with
 * snapshots written for every screen shown. (With the terminal display such a run shows hardly
 * a screen: the keys of a script never keep the program waiting, and pictures go out when it
 * waits or at most 60 times a second; KeysOnAPty below draws every key's screen.)
 *
 * Keys on a pty: the setup program on the real clock as a user runs it, its keys typed on the
 * pty one at a time (the menu bar down and up again), each key's screen received whole before
 * the next key is typed; beside it the ncurses program drawing the same two screens in turn at
 * each key (bench/ncurses), run in turn. Per key: the time from typing it to its whole screen
 * ("qxkitset_us", "ncurses_us", medians of the runs, and "ratio") and the bytes sent
 * ("qxkitset_bytes", "ncurses_bytes"). How many bytes each screen has is learnt first from a run
 * read until the terminal falls quiet after each key.
 *
 * Start-up: the time from the fork before exec to the moment the pty has received the whole
 * first frame (as many bytes as a first run sends before it waits for a key), on the real
 * clock as a user starts it: the setup program's banner, and an ncurses program drawing the
 * same banner from its snapshot (bench/ncurses), run in turn; medians, and "ratio" of the setup
 * program's against the ncurses program's (the goal is at most 1).
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "bench/support/key_runs.h"
#include "bench/support/screens.h"
#include "support/pty_program.h"
#include "support/temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;
using qxtest::PtyOptions;
using qxtest::PtyProgram;

constexpr int KEYS = 5000;

using qxbench::median;

std::string key_script() {
    return qxbench::menu_moves_script(KEYS);
}

enum Output { no_screen, snapshots };

/* One run of the key script in home (no QXKIT.INI); its wall time in seconds, or a negative
   number when it failed. */
double run_keys(Output output, const qxtest::TempDir &home, const qxtest::TempDir &shots) {
    PtyOptions options;
    options.env = {{"QX_CLOCK", "virtual"}, {"QX_KEYS", key_script()}, {"QX_SCREEN", "none"}};
    options.cwd = home.path();
    if (output == snapshots) {
        shots.empty();
        options.env["QX_SNAPSHOTS"] = shots.path();
    }
    std::string out;
    return qxbench::time_to_end(QX_QXKITSET, options, out);
}

void Throughput(benchmark::State &state) {
    const Output output = (Output)state.range(0);
    qxtest::TempDir home, shots;
    double total = 0;
    for (auto _ : state) {
        const double seconds = run_keys(output, home, shots);
        if (seconds < 0) {
            state.SkipWithError("the setup program did not run to its end");
            return;
        }
        state.SetIterationTime(seconds);
        total += seconds;
    }
    state.counters["keys/s"] = (double)KEYS * (double)state.iterations() / total;
    state.SetLabel(output == no_screen ? "no screen" : "snapshots");
}
BENCHMARK(Throughput)
    ->Arg(no_screen)
    ->Arg(snapshots)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

constexpr int PTY_KEYS = 100;

/* The i-th key typed on the pty: Down, Up, Down, ... as xterm sends them in the keypad mode
   that both programs set. */
std::string pty_key(int i) {
    return i % 2 ? "\x1bOA" : "\x1bOB";
}

/* A program answering keys on the pty, and the bytes of its screens. */
struct KeyedProgram {
    std::string path;
    std::vector<std::string> args;
    std::string cwd;
    std::vector<std::string> opening_keys;  /* before the timed keys: what leads to the menu */
    std::vector<std::size_t> opening_bytes; /* the bytes sent by then, after each opening step */
    std::vector<std::size_t> key_bytes;     /* of each timed key's screen */
};

/* The program started on its pty, in its directory. */
PtyOptions options_of(const KeyedProgram &p) {
    PtyOptions options;
    options.args = p.args;
    options.cwd = p.cwd;
    return options;
}

/* Learns the bytes of each screen, reading after each key until the terminal falls quiet. */
bool learn_screens(KeyedProgram &p) {
    PtyProgram run(p.path, options_of(p));
    run.read_until_quiet(300);
    p.opening_bytes = {run.output().size()};
    for (const std::string &key : p.opening_keys) {
        run.type(key);
        run.read_until_quiet(300);
        p.opening_bytes.push_back(run.output().size());
    }
    p.key_bytes.clear();
    for (int i = 0; i < PTY_KEYS; ++i) {
        const std::size_t before = run.output().size();
        run.type(pty_key(i));
        run.read_until_quiet(50);
        if (run.output().size() == before) return false;
        p.key_bytes.push_back(run.output().size() - before);
    }
    return true;
}

/* Seconds from the first timed key to the whole screen of the last; negative when a screen did
   not come as learnt. */
double keys_on_pty(const KeyedProgram &p) {
    PtyProgram run(p.path, options_of(p));
    if (!qxbench::read_bytes(run, p.opening_bytes[0])) return -1;
    for (std::size_t k = 0; k < p.opening_keys.size(); ++k) {
        run.type(p.opening_keys[k]);
        if (!qxbench::read_bytes(run, p.opening_bytes[k + 1])) return -1;
    }
    std::size_t expected = run.output().size();
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < PTY_KEYS; ++i) {
        run.type(pty_key(i));
        expected += p.key_bytes[(std::size_t)i];
        if (!qxbench::read_bytes(run, expected)) return -1;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return run.output().size() == expected ? seconds : -1;
}

double mean_bytes(const KeyedProgram &p) {
    double total = 0;
    for (std::size_t b : p.key_bytes)
        total += (double)b;
    return total / (double)p.key_bytes.size();
}

/* The setup program's real screens, from a run in dir; false, with the benchmark skipped, when
   they did not come. */
bool kit_screens(benchmark::State &state, const qxtest::TempDir &dir,
                 qxbench::KitScreens &screens) {
    screens = qxbench::kit_screens(dir.path());
    if (!screens.ok) state.SkipWithError(screens.problem.c_str());
    return screens.ok;
}

/* The setup program and the ncurses program in turn, so that both see the same load. */
void KeysOnAPty(benchmark::State &state) {
    qxtest::TempDir dir;
    qxbench::KitScreens screens;
    if (!kit_screens(state, dir, screens)) return;
    qxtest::TempDir home; /* no QXKIT.INI: the default colours, as in the snapshots */
    KeyedProgram kitset{QX_QXKITSET, {}, home.path(), {" "}, {}, {}};
    KeyedProgram ncurses{
        QX_NCURSES_SCREENS,
        {"-k", std::to_string(PTY_KEYS), screens.menu.file, screens.menu_bar_moved.file},
        home.path(),
        {},
        {},
        {}};
    if (!learn_screens(kitset) || !learn_screens(ncurses)) {
        state.SkipWithError("a key's screen did not come");
        return;
    }
    std::vector<double> ours, theirs;
    const auto keys_of = [](const KeyedProgram &p) {
        return [&p](std::string &failure) {
            failure = "a key's screen did not come as it came before";
            return keys_on_pty(p);
        };
    };
    if (!qxbench::time_in_turn(state, keys_of(kitset), keys_of(ncurses), ours, theirs)) return;
    state.counters["qxkitset_us"] = 1e6 * median(ours) / PTY_KEYS;
    state.counters["ncurses_us"] = 1e6 * median(theirs) / PTY_KEYS;
    state.counters["ratio"] = median(ours) / median(theirs);
    state.counters["qxkitset_bytes"] = mean_bytes(kitset);
    state.counters["ncurses_bytes"] = mean_bytes(ncurses);
}
BENCHMARK(KeysOnAPty)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

struct Program {
    std::string path;
    std::vector<std::string> args;
    std::string cwd;
    std::size_t frame_bytes = 0; /* of the whole first frame */
};

/* Bytes of the whole first frame: what a run sends before it falls quiet at its first wait. */
PtyOptions options_of(const Program &p) {
    PtyOptions options;
    options.args = p.args;
    options.cwd = p.cwd;
    return options;
}

std::size_t first_frame_bytes(const Program &p) {
    PtyProgram run(p.path, options_of(p));
    run.read_until_quiet(300);
    return run.output().size();
}

/* Seconds from the fork to the whole first frame; negative when it did not come. */
double start_up(const Program &p) {
    PtyProgram run(p.path, options_of(p));
    if (!qxbench::read_bytes(run, p.frame_bytes)) return -1;
    return std::chrono::duration<double>(Clock::now() - run.start_time()).count();
}

/* The setup program and the ncurses program in turn, so that both see the same load; the
   medians in milliseconds, and the setup program's against the ncurses program's. */
void StartUp(benchmark::State &state) {
    qxtest::TempDir dir;
    qxbench::KitScreens screens;
    if (!kit_screens(state, dir, screens)) return;
    qxtest::TempDir home; /* no QXKIT.INI: the default colours, as in the snapshots */
    Program kitset{QX_QXKITSET, {}, home.path()};
    Program ncurses{QX_NCURSES_SCREENS, {screens.banner.file}, home.path()};
    kitset.frame_bytes = first_frame_bytes(kitset);
    ncurses.frame_bytes = first_frame_bytes(ncurses);
    std::vector<double> ours, theirs;
    const auto start_of = [](const Program &p) {
        return [&p](std::string &failure) {
            failure = "a first frame did not come";
            return start_up(p);
        };
    };
    if (!qxbench::time_in_turn(state, start_of(kitset), start_of(ncurses), ours, theirs)) return;
    state.counters["qxkitset_ms"] = 1000 * median(ours);
    state.counters["ncurses_ms"] = 1000 * median(theirs);
    state.counters["ratio"] = median(ours) / median(theirs);
    state.counters["qxkitset_bytes"] = (double)kitset.frame_bytes;
    state.counters["ncurses_bytes"] = (double)ncurses.frame_bytes;
}
BENCHMARK(StartUp)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
