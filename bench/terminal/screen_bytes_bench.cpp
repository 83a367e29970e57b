/*
 * What the terminal display costs on the wire for the setup program's real screens (from its
 * snapshots): the banner and the main menu as full frames on a freshly taken terminal, a move
 * of the menu bar, a move of a colour picker's pointer, and one cell. Each change is measured
 * from the state the display really has before it: a fresh display is given the screens the
 * program showed before, in turn, and only then the change, so the cursor and the colours are
 * where that run left them. For each, on a UTF-8 xterm-256color: "bytes", what the display
 * sends (its renderer, the alternate screen and keypad mode included for a full frame);
 * "ncurses", what an ncurses program drawing the same screens in turn sends for the change
 * (bench/ncurses); "minimal", the minimal encoding of the changed cells
 * (bench/support/minimal_encoding.h); and "ratio", bytes against minimal. The argument picks
 * the colours: the PC's own (the default) or the terminal's palette (QX_PALETTE=terminal, the
 * sixteen colours ncurses uses too). The time is the renderer's own for the change.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <string>
#include <unistd.h>

#include "bench/support/minimal_encoding.h"
#include "bench/support/pty_process.h"
#include "bench/support/screens.h"
#include "platform/host/terminal/display_render.h"

namespace {

using host::Frame;
using host::display::Renderer;
using qxbench::Screen;

struct Change {
    const char *name;
    int before; /* how many of the screens shown come before it; 0: a full frame */
    /* the screen it draws: the next of those shown, or this one */
    const Screen qxbench::KitScreens::*to;
};

const Change changes[] = {
    {"banner (full frame)", 0, &qxbench::KitScreens::banner},
    {"main menu (full frame)", 0, &qxbench::KitScreens::menu},
    {"menu bar move", qxbench::MENU_BAR_MOVED, &qxbench::KitScreens::menu_bar_moved},
    {"picker pointer move", qxbench::PICKER_POINTER_MOVED,
     &qxbench::KitScreens::picker_pointer_moved},
    {"one cell", qxbench::MENU + 1, &qxbench::KitScreens::menu_one_cell},
};

qxbench::ScratchDir &scratch() {
    static qxbench::ScratchDir dir;
    return dir;
}

const qxbench::KitScreens &screens() {
    static const qxbench::KitScreens s = qxbench::kit_screens(scratch().path());
    return s;
}

const host::terminal::TerminalCaps &caps() {
    static const host::terminal::TerminalCaps c = [] {
        host::terminal::TerminalCaps caps;
        const int fd = open("/dev/null", O_RDWR);
        if (!host::terminal::load_terminal_caps(fd, caps)) caps = host::terminal::ansi_caps(256);
        close(fd);
        return caps;
    }();
    return c;
}

/* What the ncurses program sends for its first n screens of files: it ends right after the
   n-th without restoring the terminal. */
std::size_t ncurses_bytes(const std::vector<std::string> &files, int n) {
    std::vector<std::string> args = {"-n", std::to_string(n)};
    args.insert(args.end(), files.begin(), files.end());
    qxbench::PtyProcess run(QX_NCURSES_SCREENS, args, qxbench::environment({}), "");
    std::string out;
    run.finish(out);
    return out.size();
}

/* The same screens in turn, and what the change costs after them. */
std::size_t ncurses_bytes(const Change &c) {
    const qxbench::KitScreens &s = screens();
    std::vector<std::string> files;
    for (int i = 0; i < c.before; ++i)
        files.push_back(s.shown[(std::size_t)i].file);
    files.push_back((s.*c.to).file);
    const int n = (int)files.size();
    return ncurses_bytes(files, n) - (n > 1 ? ncurses_bytes(files, n - 1) : 0);
}

void ScreenBytes(benchmark::State &state) {
    const qxbench::KitScreens &s = screens();
    if (!s.ok) {
        state.SkipWithError(s.problem.c_str());
        return;
    }
    const Change &c = changes[state.range(0)];
    const bool pc_palette = state.range(1) == 0;
    const Frame &to = (s.*c.to).frame;
    const Frame *from = c.before > 0 ? &s.shown[(std::size_t)c.before - 1].frame : nullptr;
    std::string out;
    std::size_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Renderer renderer;
        renderer.configure(caps(), true, pc_palette);
        renderer.resize(25, 80);
        out = caps().enter;
        for (int i = 0; i < c.before; ++i) {
            renderer.render(s.shown[(std::size_t)i].frame, out);
            out.clear();
        }
        state.ResumeTiming();
        renderer.render(to, out);
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    static std::map<int, std::size_t> ncurses; /* the same for every palette */
    if (!ncurses.count((int)state.range(0))) ncurses[(int)state.range(0)] = ncurses_bytes(c);
    const std::size_t minimal = qxbench::minimal_bytes(from, to);
    state.counters["bytes"] = (double)bytes;
    state.counters["ncurses"] = (double)ncurses[(int)state.range(0)];
    state.counters["minimal"] = (double)minimal;
    state.counters["ratio"] = (double)bytes / (double)minimal;
    state.SetLabel(std::string(c.name) + (pc_palette ? ", PC colours" : ", terminal palette"));
}

BENCHMARK(ScreenBytes)->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}});

} // namespace

int main(int argc, char **argv) {
    setenv("TERM", "xterm-256color", 1); /* the terminal the figures are for */
    unsetenv("COLORTERM");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
