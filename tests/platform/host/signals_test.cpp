/*
 * Every signal whose default action ends a process, sent to a full-screen program on a real
 * (pseudo-)terminal: the program ends with that very signal, and the terminal is given back
 * first: the normal screen, the cursor shown and the input mode as it was. Console output
 * held while the program had the screen, and the end snapshot, are written on the way out.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/pty_program.h"
#include "support/run_program.h"
#include "support/snapshot_files.h"
#include "support/temp_dir.h"

namespace {

const char ENTER_SCREEN[] = "\x1b[?1049h";
const char LEAVE_SCREEN[] = "\x1b[?1049l";
const char HIDE_CURSOR[] = "\x1b[?25l";
const char SHOW_CURSOR[] = "\x1b[?25h";

std::string probe() {
    return qxtest::program_path("tests/platform/host/terminal/term_probe");
}

/* A sent crash signal is the program's to end with here, not a sanitizer's to report. */
std::string asan_options() {
    const char *given = std::getenv("ASAN_OPTIONS");
    return std::string(given ? given : "") +
           ":handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:handle_abort=0";
}

qxtest::PtyOptions probe_options(std::vector<std::string> args) {
    qxtest::PtyOptions o;
    o.args = std::move(args);
    o.env = {{"ASAN_OPTIONS", asan_options()}};
    return o;
}

/* The terminal as the program left it: the screen and the cursor given back after the last
   time it took them, and the input mode of a fresh terminal. */
::testing::AssertionResult terminal_given_back(const qxtest::PtyProgram &p) {
    const std::string &out = p.output();
    const size_t entered = out.rfind(ENTER_SCREEN), left = out.rfind(LEAVE_SCREEN);
    if (entered != std::string::npos && (left == std::string::npos || left < entered))
        return ::testing::AssertionFailure() << "the alternate screen is left on";
    const size_t hidden = out.rfind(HIDE_CURSOR), shown = out.rfind(SHOW_CURSOR);
    if (hidden != std::string::npos && (shown == std::string::npos || shown < hidden))
        return ::testing::AssertionFailure() << "the cursor is left hidden";
    if (!qxtest::same_mode(p.mode(), qxtest::fresh_pty_mode()))
        return ::testing::AssertionFailure() << "the input mode is left changed";
    return ::testing::AssertionSuccess();
}

/* The probe has made its ready file: what the test waits for has been done. */
bool ready(const qxtest::TempDir &dir) {
    return access(dir.file("READY").c_str(), F_OK) == 0;
}

struct SignalCase {
    std::string name;
    int signal;
};

void PrintTo(const SignalCase &c, std::ostream *os) {
    *os << c.name;
}

std::vector<SignalCase> ending_signals() {
    std::vector<SignalCase> cases = {
        {"SIGHUP", SIGHUP},   {"SIGINT", SIGINT},   {"SIGQUIT", SIGQUIT},
        {"SIGILL", SIGILL},   {"SIGTRAP", SIGTRAP}, {"SIGABRT", SIGABRT},
        {"SIGBUS", SIGBUS},   {"SIGFPE", SIGFPE},   {"SIGUSR1", SIGUSR1},
        {"SIGSEGV", SIGSEGV}, {"SIGUSR2", SIGUSR2}, {"SIGPIPE", SIGPIPE},
        {"SIGALRM", SIGALRM}, {"SIGTERM", SIGTERM}, {"SIGSTKFLT", SIGSTKFLT},
        {"SIGXCPU", SIGXCPU}, {"SIGXFSZ", SIGXFSZ}, {"SIGVTALRM", SIGVTALRM},
        {"SIGPROF", SIGPROF}, {"SIGIO", SIGIO},     {"SIGPWR", SIGPWR},
        {"SIGSYS", SIGSYS},
    };
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig)
        cases.push_back({"SIGRTMIN_" + std::to_string(sig - SIGRTMIN), sig});
    return cases;
}

class EndingSignal : public ::testing::TestWithParam<SignalCase> {};

TEST_P(EndingSignal, GivesTheTerminalBackAndEndsWithTheSignal) {
    qxtest::PtyProgram p(probe(), probe_options({"wait"}));
    ASSERT_TRUE(p.wait_for_output(ENTER_SCREEN, 10000)) << "the screen was never taken";
    ASSERT_EQ(kill(p.pid(), GetParam().signal), 0);
    ASSERT_TRUE(p.wait_for_end(10000)) << "hangs after the signal";
    ASSERT_TRUE(WIFSIGNALED(p.status())) << "exit code " << WEXITSTATUS(p.status());
    EXPECT_EQ(WTERMSIG(p.status()), GetParam().signal);
    EXPECT_TRUE(terminal_given_back(p));
}

INSTANTIATE_TEST_SUITE_P(All, EndingSignal, ::testing::ValuesIn(ending_signals()),
                         [](const auto &info) { return info.param.name; });

TEST(EndingSignal, HeldConsoleOutputComesAfterTheScreen) {
    qxtest::TempDir dir;
    qxtest::PtyOptions o = probe_options({"show", "3", "console", "ready=READY"});
    o.cwd = dir.path();
    qxtest::PtyProgram p(probe(), o);
    ASSERT_TRUE(p.wait_until([&] { return ready(dir); }, 10000));
    /* The probe is ready just before its key wait, which is what draws the screen. */
    ASSERT_TRUE(p.wait_for_output(ENTER_SCREEN, 10000)) << "the screen was never taken";
    ASSERT_EQ(kill(p.pid(), SIGTERM), 0);
    ASSERT_TRUE(p.wait_for_end(10000));
    EXPECT_TRUE(WIFSIGNALED(p.status()) && WTERMSIG(p.status()) == SIGTERM);
    const std::string &out = p.output();
    const size_t left = out.rfind(LEAVE_SCREEN);
    ASSERT_NE(left, std::string::npos) << out;
    EXPECT_NE(out.find("console line while full screen", left), std::string::npos) << out;
    EXPECT_NE(out.find("error line while full screen", left), std::string::npos) << out;
}

/* The program computes without a key wait, so only the way out can take the snapshot. */
TEST(EndingSignal, TakesTheEndSnapshot) {
    qxtest::TempDir dir;
    const std::string snapshots = dir.file("snapshots");
    ASSERT_EQ(mkdir(snapshots.c_str(), 0755), 0);
    qxtest::PtyOptions o = probe_options({"compute", "NEVER", "READY"});
    o.cwd = dir.path();
    o.env["QX_SNAPSHOTS"] = snapshots;
    qxtest::PtyProgram p(probe(), o);
    ASSERT_TRUE(p.wait_until([&] { return ready(dir); }, 10000));
    EXPECT_TRUE(qxtest::snapshot_texts(snapshots).empty());
    ASSERT_EQ(kill(p.pid(), SIGUSR1), 0);
    ASSERT_TRUE(p.wait_for_end(10000));
    EXPECT_TRUE(WIFSIGNALED(p.status()) && WTERMSIG(p.status()) == SIGUSR1);
    const std::vector<std::string> texts = qxtest::snapshot_texts(snapshots);
    ASSERT_EQ(texts.size(), 1u);
    const std::vector<std::string> lines = qxtest::lines_of(texts[0]);
    ASSERT_GE(lines.size(), 26u);
    EXPECT_EQ(lines[0], "mode=03 cursor=0,0 shape=0607");
    EXPECT_EQ(lines[25].substr(0, 9), "computing");
}

} // namespace
