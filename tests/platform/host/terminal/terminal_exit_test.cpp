/*
 * Every way out of a full-screen program gives the terminal back: the normal screen, the
 * cursor, default colours and the input mode (stty -g the same before and after), with the
 * exit status a shell expects. The probe runs from an interactive shell in the pane, as a user
 * would start it; console output written while the display owned the terminal appears on the
 * normal screen afterwards. Ctrl+Z stops the program with the terminal given back, and fg
 * brings the picture back; both keys work as well while the terminal is too small and other
 * keys wait. xterm's metaSendsEscape mode, turned on for the run, is as the user had it again
 * after each way out, on or off, as the bytes the program wrote to the terminal show; the keypad
 * and cursor key modes, as tmux reports them, are as the user had them throughout.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/stat.h>

#include "screen_model.h"
#include "support/run_program.h"
#include "tmux_session.h"

namespace qxtest {
namespace {

class ShellPane {
  public:
    /* dash, because bash puts its own terminal mode back after a job stops or dies of a
       signal, which would hide a program that did not. */
    ShellPane() : s_("PS1='$ ' exec dash -i") {
        s_.type("ulimit -c 0; stty -g > before");
        wait_file("before");
    }

    TmuxSession &session() { return s_; }

    std::string read(const std::string &name) { return trimmed(qxtest::read_file(s_.file(name))); }

    void wait_file(const std::string &name) {
        ASSERT_TRUE(TmuxSession::wait_for([&] { return !read(name).empty(); })) << name;
    }

    bool full_screen() { return s_.format("#{alternate_on}") == "1"; }

    /* The pane terminal's mode as stty -g gives it, read from outside. */
    std::string mode_now() {
        qxtest::RunOptions run;
        run.args = {"stty", "-F", s_.format("#{pane_tty}"), "-g"};
        return trimmed(qxtest::run_program("/usr/bin/env", run).out);
    }

    /* Starts the probe; waits until it has the terminal unless it may end at once. */
    void start(const std::string &command, bool wait_for_screen = true) {
        s_.type(command);
        if (wait_for_screen) {
            ASSERT_TRUE(TmuxSession::wait_for([&] { return full_screen(); }));
        }
    }

    /* After the program has ended: its exit status, and the terminal checked. */
    std::string finish() {
        EXPECT_TRUE(TmuxSession::wait_for([&] { return !full_screen() && s_.child_pid() == 0; }));
        s_.type("echo $? > rc; stty -g > after");
        wait_file("after");
        EXPECT_EQ(read("after"), read("before")) << "input mode not restored";
        EXPECT_EQ(s_.format("#{alternate_on},#{cursor_flag}"), "0,1");
        EXPECT_EQ(s_.capture().find('\x1b'), std::string::npos)
            << "attributes left on the normal screen:\n"
            << s_.capture();
        return read("rc");
    }

  private:
    TmuxSession s_;
};

std::string probe() {
    return probe_path();
}

TEST(TerminalWayOut, NormalEndShowsHeldConsoleOutputOnTheNormalScreen) {
    ShellPane p;
    p.start(probe() + " show 3 console");
    p.session().keys({"a"});
    EXPECT_EQ(p.finish(), "0");
    const std::string text = p.session().capture_joined();
    const size_t command = text.find("show 3 console");
    const size_t out = text.find("console line while full screen");
    const size_t err = text.find("error line while full screen");
    ASSERT_NE(out, std::string::npos) << text;
    ASSERT_NE(err, std::string::npos) << text;
    EXPECT_LT(command, out);
}

TEST(TerminalWayOut, ExitWithACode) {
    ShellPane p;
    p.start(probe() + " exit 7");
    p.session().keys({"Enter"});
    EXPECT_EQ(p.finish(), "7");
}

TEST(TerminalWayOut, CtrlCEndsAtOnceWithStatus130) {
    ShellPane p;
    p.start(probe() + " wait");
    p.session().keys({"C-c"});
    EXPECT_EQ(p.finish(), "130");
}

TEST(TerminalWayOut, KeyScriptRunningOut) {
    ShellPane p;
    p.start("QX_KEYS='a b' " + probe() + " keys 3 keys.txt", false);
    EXPECT_EQ(p.finish(), "125");
    EXPECT_NE(p.session().capture_text().find("qx: no more keys"), std::string::npos);
}

struct SignalCase {
    const char *name;
    int signal;
};

void PrintTo(const SignalCase &c, std::ostream *os) {
    *os << c.name;
}

class TerminalSignal : public ::testing::TestWithParam<SignalCase> {};

TEST_P(TerminalSignal, RestoresTheTerminalAndDiesOfTheSignal) {
    ShellPane p;
    /* In a sanitizer build the host hands a crash signal on to the sanitizer's own report;
       here it is to end the program as it would without one. */
    p.start("ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}handle_segv=0\" " + probe() + " wait");
    const int pid = p.session().child_pid();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(kill(pid, GetParam().signal), 0);
    EXPECT_EQ(p.finish(), std::to_string(128 + GetParam().signal));
}

const SignalCase signal_cases[] = {
    {"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP},   {"SIGQUIT", SIGQUIT},
    {"SIGINT", SIGINT},   {"SIGSEGV", SIGSEGV}, {"SIGABRT", SIGABRT},
};

INSTANTIATE_TEST_SUITE_P(Signals, TerminalSignal, ::testing::ValuesIn(signal_cases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(TerminalSuspend, CtrlZGivesTheTerminalBackAndFgRedraws) {
    ShellPane p;
    const std::string snapshots = p.session().file("snaps");
    mkdir(snapshots.c_str(), 0755);
    p.start("QX_SNAPSHOTS=" + snapshots + " " + probe() + " show 3");

    p.session().keys({"C-z"});
    ASSERT_TRUE(TmuxSession::wait_for([&] { return !p.full_screen(); }));
    p.session().type("stty -g > stopped");
    p.wait_file("stopped");
    EXPECT_EQ(p.read("stopped"), p.read("before"));
    EXPECT_EQ(p.session().format("#{cursor_flag}"), "1");

    p.session().type("clear; fg");
    ASSERT_TRUE(TmuxSession::wait_for([&] { return p.full_screen(); }));
    Snapshot snapshot;
    ASSERT_TRUE(latest_snapshot(snapshots, snapshot));
    const TermScreen expected = expected_screen(snapshot, Expectation(), 80);
    std::string report;
    TmuxSession::wait_for([&] {
        report = compare_screens(expected, parse_capture(p.session().capture(), 25, 80));
        return report.empty();
    });
    EXPECT_EQ(report, "");

    p.session().keys({"a"});
    EXPECT_EQ(p.finish(), "0");
}

TEST(TerminalSuspend, AResizeWhileStoppedCountsAfterFg) {
    /* The resize signal goes to the shell then, not to the stopped program. */
    ShellPane p;
    p.start(probe() + " show 3");
    p.session().keys({"C-z"});
    ASSERT_TRUE(TmuxSession::wait_for([&] {
        return !p.full_screen() && p.session().capture_text().find("Stopped") != std::string::npos;
    }));
    p.session().resize(60, 20);
    p.session().type("fg");
    auto first_line = [&] {
        const std::string text = p.session().capture_text();
        return trimmed(text.substr(0, text.find('\n')));
    };
    EXPECT_TRUE(TmuxSession::wait_for([&] {
        return p.full_screen() && first_line() == "80×25 needed (terminal is 60×20)";
    })) << p.session().capture_text();
    /* keys wait behind the notice, Ctrl+C does not (tmux would carry the picture over to the
       normal screen if the pane grew back in the alternate screen) */
    p.session().keys({"C-c"});
    EXPECT_EQ(p.finish(), "130");
}

TEST(TerminalTooSmall, CtrlCEndsTheProgram) {
    ShellPane p;
    p.session().resize(60, 20);
    p.start(probe() + " wait");
    ASSERT_TRUE(TmuxSession::wait_for([&] {
        return p.session().capture_text().rfind("80×25 needed", 0) == 0;
    })) << p.session().capture_text();
    p.session().keys({"C-c"});
    EXPECT_EQ(p.finish(), "130");
}

TEST(TerminalTooSmall, CtrlZStopsTheProgramAndFgBringsTheNoticeBack) {
    ShellPane p;
    p.session().resize(60, 20);
    p.start(probe() + " show 3");
    auto notice = [&] { return p.session().capture_text().rfind("80×25 needed", 0) == 0; };
    ASSERT_TRUE(TmuxSession::wait_for(notice)) << p.session().capture_text();
    p.session().keys({"C-z"});
    ASSERT_TRUE(TmuxSession::wait_for([&] {
        return !p.full_screen() && p.session().capture_text().find("Stopped") != std::string::npos;
    }));
    p.session().type("fg");
    EXPECT_TRUE(TmuxSession::wait_for([&] { return p.full_screen() && notice(); }))
        << p.session().capture_text();
    p.session().keys({"C-c"});
    EXPECT_EQ(p.finish(), "130");
}

/* The modes the program set and reset in the terminal's output, in order: 's', 'h', 'l' and
   'r' for each save, DECSET, DECRST and restore of 1036. */
std::string meta_mode_changes(const std::string &output) {
    std::string changes;
    const std::string mode = "\x1b[?1036";
    for (size_t at = output.find(mode); at != std::string::npos;
         at = output.find(mode, at + mode.size()))
        if (at + mode.size() < output.size()) changes += output[at + mode.size()];
    return changes;
}

/* The meta mode as xterm holds it after those changes, from the user's own setting: DECSET
   and DECRST set it, XTSAVE keeps it, XTRESTORE brings the kept one back. */
bool xterm_meta_mode(const std::string &changes, bool users) {
    bool mode = users, saved = users;
    for (char c : changes) {
        if (c == 'h' || c == 'l') mode = c == 'h';
        if (c == 's') saved = mode;
        if (c == 'r') mode = saved;
    }
    return mode;
}

struct WayOut {
    const char *name;
    const char *probe_args;
    std::function<void(ShellPane &)> end;
    const char *status;
    const char *changes; /* of the meta mode */
};

void PrintTo(const WayOut &w, std::ostream *os) {
    *os << w.name;
}

class MetaSendsEscape : public ::testing::TestWithParam<WayOut> {};

TEST_P(MetaSendsEscape, IsOnForTheRunAndAsTheUserHadItAfter) {
    ShellPane p;
    const std::string output = p.session().file("output");
    p.session().tmux({"pipe-pane", "-t", "t", "cat >> '" + output + "'"});
    p.start(std::string("TERM=xterm-256color ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}"
                        "handle_segv=0\" ") +
            probe() + " " + GetParam().probe_args);
    GetParam().end(p);
    EXPECT_EQ(p.finish(), GetParam().status);
    /* the pipe may lag behind the pane: until the normal screen is back in it */
    std::string changes;
    EXPECT_TRUE(TmuxSession::wait_for([&] {
        const std::string bytes = qxtest::read_file(output);
        changes = meta_mode_changes(bytes);
        return bytes.rfind("\x1b[?1049l") != std::string::npos &&
               changes.size() >= std::string(GetParam().changes).size();
    }));
    EXPECT_EQ(changes, GetParam().changes);
    for (bool users : {false, true}) {
        EXPECT_EQ(xterm_meta_mode(changes, users), users) << "the user had it " << users;
        EXPECT_TRUE(xterm_meta_mode(changes.substr(0, changes.find('h') + 1), users));
    }
}

const WayOut ways_out[] = {
    {"key", "show 3", [](ShellPane &p) { p.session().keys({"a"}); }, "0", "shlr"},
    {"exit_code", "exit 3", [](ShellPane &p) { p.session().keys({"a"}); }, "3", "shlr"},
    {"ctrl_c", "wait", [](ShellPane &p) { p.session().keys({"C-c"}); }, "130", "shlr"},
    {"sigterm", "wait", [](ShellPane &p) { kill(p.session().child_pid(), SIGTERM); }, "143",
     "shlr"},
    {"sighup", "wait", [](ShellPane &p) { kill(p.session().child_pid(), SIGHUP); }, "129", "shlr"},
    {"sigsegv", "wait", [](ShellPane &p) { kill(p.session().child_pid(), SIGSEGV); }, "139",
     "shlr"},
    {"ctrl_z_and_fg", "show 3",
     [](ShellPane &p) {
         p.session().keys({"C-z"});
         ASSERT_TRUE(TmuxSession::wait_for([&] { return !p.full_screen(); }));
         p.session().type("fg");
         ASSERT_TRUE(TmuxSession::wait_for([&] { return p.full_screen(); }));
         p.session().keys({"a"});
     },
     "0", "shlrshlr"},
};

INSTANTIATE_TEST_SUITE_P(WaysOut, MetaSendsEscape, ::testing::ValuesIn(ways_out),
                         [](const auto &info) { return std::string(info.param.name); });

class KeypadMode : public ::testing::TestWithParam<WayOut> {};

TEST_P(KeypadMode, IsAsTheUserHadIt) {
    for (const char *users : {"smkx", "rmkx"}) {
        ShellPane p;
        const std::string mode = std::string(users) == "smkx" ? "1,1" : "0,0";
        auto keypad = [&] { return p.session().format("#{keypad_flag},#{keypad_cursor_flag}"); };
        p.session().type(std::string("tput ") + users + "; echo set > set");
        p.wait_file("set");
        ASSERT_EQ(keypad(), mode) << users;
        p.start("ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}handle_segv=0\" " + probe() + " " +
                GetParam().probe_args);
        EXPECT_EQ(keypad(), mode) << users << ", while the program runs";
        GetParam().end(p);
        EXPECT_EQ(p.finish(), GetParam().status);
        EXPECT_EQ(keypad(), mode) << users << ", after the program";
    }
}

INSTANTIATE_TEST_SUITE_P(WaysOut, KeypadMode, ::testing::ValuesIn(ways_out),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(MetaSendsEscapeMode, IsLeftAloneOutsideXterm) {
    ShellPane p;
    const std::string output = p.session().file("output");
    p.session().tmux({"pipe-pane", "-t", "t", "cat >> '" + output + "'"});
    p.start(probe() + " show 3"); /* TERM=tmux-256color */
    p.session().keys({"a"});
    EXPECT_EQ(p.finish(), "0");
    EXPECT_TRUE(TmuxSession::wait_for(
        [&] { return qxtest::read_file(output).rfind("\x1b[?1049l") != std::string::npos; }));
    EXPECT_EQ(meta_mode_changes(qxtest::read_file(output)), "");
}

TEST(TerminalSuspend, CtrlZWhileReadingKeysWithoutTheScreen) {
    ShellPane p;
    p.start(probe() + " read 2", false);
    /* The program has the terminal in its key mode once echo is off. */
    ASSERT_TRUE(TmuxSession::wait_for([&] { return p.mode_now() != p.read("before"); }));
    const std::string key_mode = p.mode_now();
    p.session().keys({"C-z"});
    ASSERT_TRUE(TmuxSession::wait_for([&] {
        return p.session().child_pid() != 0 && p.mode_now() == p.read("before");
    })) << "the stopped program left the key mode behind";
    p.session().type("fg");
    ASSERT_TRUE(TmuxSession::wait_for([&] { return p.mode_now() == key_mode; }));
    p.session().keys({"x"});
    p.session().keys({"y"});
    EXPECT_EQ(p.finish(), "0");
    const std::string text = p.session().capture_text();
    EXPECT_NE(text.find("2d78\n1579"), std::string::npos) << text;
}

} // namespace
} // namespace qxtest
