/*
 * Running an executable on a pseudo-terminal: openpty, a new session with the terminal as its
 * controlling terminal, the output drained as it comes so that the program never blocks on a
 * full terminal.
 */
#include "support/pty_program.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace qxtest {

PtyProgram::PtyProgram(const std::string &path, const PtyOptions &options) {
    winsize size = {};
    size.ws_row = (unsigned short)options.rows;
    size.ws_col = (unsigned short)options.columns;
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0)
        throw std::runtime_error("openpty");
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(master_, F_SETFL, O_NONBLOCK);

    std::vector<std::string> env_strings;
    std::map<std::string, std::string> env = options.env;
    env.emplace("TERM", options.term);
    env.emplace("LANG", options.lang);
    for (char **e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        if (name.rfind("QX_", 0) != 0 && name.rfind("LC_", 0) != 0 && name != "COLORTERM" &&
            !env.count(name))
            env_strings.push_back(entry);
    }
    for (const auto &[k, v] : env)
        env_strings.push_back(k + "=" + v);
    std::vector<char *> envp, argv;
    for (auto &s : env_strings)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string path_copy = path;
    std::vector<std::string> args = options.args;
    argv.push_back(path_copy.data());
    for (auto &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    start_ = std::chrono::steady_clock::now();
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork");
    if (pid_ == 0) {
        setsid();
        ioctl(slave_, TIOCSCTTY, 0);
        for (int fd = 0; fd < 3; ++fd)
            dup2(slave_, fd);
        if (slave_ > 2) close(slave_);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        for (int sig = 1; sig < NSIG; ++sig)
            signal(sig, SIG_DFL);
        if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(126);
        execve(path.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    pidfd_ = (int)syscall(SYS_pidfd_open, pid_, 0); /* glibc 2.36 declares it for C only */
}

PtyProgram::~PtyProgram() {
    if (!ended_ && pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    close(master_);
    close(slave_);
    if (pidfd_ >= 0) close(pidfd_);
}

void PtyProgram::read_available(int timeout_ms, bool or_end) {
    pollfd p[2] = {{master_, POLLIN, 0}, {pidfd_, POLLIN, 0}};
    /* Read whatever the poll says: the kernel hands a pseudo-terminal's output to this side in
       a work item of its own, which a poll may not have waited for but a read does. So once
       the program has ended, a read without a wait still gets the last it wrote. */
    poll(p, or_end && pidfd_ >= 0 ? 2 : 1, timeout_ms);
    char buf[65536];
    for (;;) {
        const ssize_t n = read(master_, buf, sizeof buf);
        if (n <= 0) return;
        output_.append(buf, (size_t)n);
    }
}

void PtyProgram::read_for(int microseconds) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::microseconds(microseconds);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        read_available((int)left.count(), false); /* a while, whether it ended or not */
    }
    /* The last part of a millisecond, without a poll that could only wait whole ones. */
    while (std::chrono::steady_clock::now() < deadline)
        read_available(0);
}

void PtyProgram::read_until_quiet(int quiet_ms) {
    for (;;) {
        const size_t before = output_.size();
        read_available(quiet_ms, false);
        if (output_.size() == before) return;
    }
}

bool PtyProgram::wait_until(const std::function<bool()> &condition, int timeout_ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        if (!ended_ && waitpid(pid_, &status_, WNOHANG) == pid_) ended_ = true;
        read_available(ended_ ? 0 : 5);
        if (ended_ && !condition()) return false;
    }
    return true;
}

bool PtyProgram::wait_for_output(const std::string &text, int timeout_ms) {
    return wait_until([&] { return output_.find(text) != std::string::npos; }, timeout_ms);
}

bool PtyProgram::wait_for_end(int timeout_ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!ended_) {
        if (waitpid(pid_, &status_, WNOHANG) == pid_) {
            ended_ = true;
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline) return false;
        read_available(5);
    }
    read_available(0); /* what it wrote last */
    return true;
}

void PtyProgram::type(const std::string &keys) {
    size_t sent = 0;
    while (sent < keys.size()) {
        const ssize_t n = write(master_, keys.data() + sent, keys.size() - sent);
        if (n > 0) {
            sent += (size_t)n;
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            /* The terminal is full until the program reads; one that has ended never will. */
            if (!ended_ && waitpid(pid_, &status_, WNOHANG) == pid_) ended_ = true;
            if (ended_) return;
            read_available(5, false);
        } else {
            return;
        }
    }
}

termios PtyProgram::mode() const {
    termios t = {};
    tcgetattr(slave_, &t);
    return t;
}

termios fresh_pty_mode() {
    int master, slave;
    termios t = {};
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return t;
    tcgetattr(slave, &t);
    close(master);
    close(slave);
    return t;
}

bool same_mode(const termios &a, const termios &b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

} // namespace qxtest
