/*
 * The tmux test terminal.
 */
#include "tmux_session.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <unistd.h>

#include "support/run_program.h"

namespace qxtest {

namespace {

std::atomic<int> sessions{0};

std::string quote(const std::string &s) {
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

} // namespace

std::string probe_path() {
    return qxtest::program_path("tests/platform/host/terminal/term_probe");
}

TmuxSession::TmuxSession(const std::string &command, const PaneOptions &options) {
    socket_ = "qxterm-" + std::to_string(getpid()) + "-" + std::to_string(sessions++);
    const std::string conf = dir_.file("tmux.conf");
    qxtest::write_file(conf, "set -g status off\n"
                             "set -g remain-on-exit on\n"
                             "set -g default-terminal " +
                                 options.term +
                                 "\n"
                                 "set -g history-limit 100\n");
    /* COLORTERM would come along from the terminal the tests run in */
    const std::string pane =
        "unset LC_ALL LC_CTYPE COLORTERM; export LANG=" + quote(options.lang) + "; " + command;
    qxtest::RunOptions run;
    run.args = {"tmux",        "-u",
                "-L",          socket_,
                "-f",          conf,
                "new-session", "-d",
                "-x",          std::to_string(options.columns),
                "-y",          std::to_string(options.rows),
                "-c",          dir_.path(),
                "-s",          "t",
                pane};
    run.env = {{"LANG", "C.UTF-8"}};
    qxtest::RunResult r = qxtest::run_program("/usr/bin/env", run);
    if (r.exit_code != 0) throw std::runtime_error("tmux new-session failed: " + r.err);
}

TmuxSession::~TmuxSession() {
    tmux({"kill-server"});
}

std::string TmuxSession::tmux(const std::vector<std::string> &args) const {
    qxtest::RunOptions run;
    run.args = {"tmux", "-u", "-L", socket_};
    run.args.insert(run.args.end(), args.begin(), args.end());
    run.env = {{"LANG", "C.UTF-8"}};
    return qxtest::run_program("/usr/bin/env", run).out;
}

std::string TmuxSession::capture() const {
    return tmux({"capture-pane", "-e", "-p", "-N", "-t", "t"});
}

std::string TmuxSession::capture_text() const {
    return tmux({"capture-pane", "-p", "-t", "t"});
}

std::string TmuxSession::capture_joined() const {
    return tmux({"capture-pane", "-p", "-J", "-t", "t"});
}

std::string TmuxSession::format(const std::string &f) const {
    std::string out = tmux({"display-message", "-p", "-t", "t", f});
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

void TmuxSession::keys(const std::vector<std::string> &names) const {
    std::vector<std::string> args = {"send-keys", "-t", "t"};
    args.insert(args.end(), names.begin(), names.end());
    tmux(args);
}

void TmuxSession::bytes(const std::string &data) const {
    std::vector<std::string> args = {"send-keys", "-t", "t", "-H"};
    for (unsigned char c : data) {
        char hex[4];
        snprintf(hex, sizeof hex, "%02x", c);
        args.push_back(hex);
    }
    tmux(args);
}

void TmuxSession::type(const std::string &line) const {
    tmux({"send-keys", "-t", "t", "-l", line});
    tmux({"send-keys", "-t", "t", "Enter"});
}

void TmuxSession::resize(int columns, int rows) const {
    tmux({"resize-window", "-t", "t", "-x", std::to_string(columns), "-y", std::to_string(rows)});
}

bool TmuxSession::wait_for(const std::function<bool()> &condition, int timeout_ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

int TmuxSession::child_pid() const {
    const std::string shell = format("#{pane_pid}");
    std::ifstream in("/proc/" + shell + "/task/" + shell + "/children");
    int pid = 0, last = 0;
    while (in >> pid)
        last = pid;
    return last;
}

namespace {

std::string compile_terminfo(const std::string &dir, const std::string &name,
                             const std::string &description) {
    const std::string source = dir + "/" + name + ".src";
    qxtest::write_file(source, description);
    qxtest::RunOptions run;
    run.args = {"tic", "-x", "-o", dir, source};
    qxtest::RunResult r = qxtest::run_program("/usr/bin/env", run);
    if (r.exit_code != 0) throw std::runtime_error("tic failed: " + r.err);
    return dir;
}

} // namespace

std::string sixteen_colour_terminfo(const std::string &dir) {
    return compile_terminfo(dir, "qx-16color",
                            "qx-16color|tmux with 16 colours,\n"
                            "\tcolors#16, pairs#256,\n"
                            "\tsetaf=\\E[%?%p1%{8}%<%t3%p1%d%e9%p1%{8}%-%d%;m,\n"
                            "\tsetab=\\E[%?%p1%{8}%<%t4%p1%d%e10%p1%{8}%-%d%;m,\n"
                            "\tuse=tmux-256color,\n");
}

std::string direct_colour_terminfo(const std::string &dir) {
    compile_terminfo(dir, "qx-tc", "qx-tc|tmux with the Tc flag,\n\tTc,\n\tuse=tmux-256color,\n");
    return compile_terminfo(dir, "qx-rgb",
                            "qx-rgb|tmux with the RGB flag,\n\tRGB,\n\tuse=tmux-256color,\n");
}

std::string trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == ' '))
        s.pop_back();
    return s;
}

} // namespace qxtest
