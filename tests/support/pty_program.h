/*
 * A real executable of the build run on a pseudo-terminal of its own, as a user's terminal
 * would run it: its standard input, output and error are the terminal, which is its
 * controlling terminal. The test reads everything it wrote, sends it signals, waits for its
 * end and looks at the terminal's mode afterwards. Much lighter than a tmux pane, so that a
 * test can start a program thousands of times; the benchmarks type keys on it and time what
 * comes back, so every wait ends as soon as the output or the program's end is there.
 */
#ifndef QX_TESTS_PTY_PROGRAM_H
#define QX_TESTS_PTY_PROGRAM_H

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <sys/types.h>
#include <termios.h>
#include <vector>

namespace qxtest {

struct PtyOptions {
    std::vector<std::string> args;
    /* Added to the test's environment without its QX_ and LC_ variables and COLORTERM (the
       terminal the tests run in has nothing to say), replacing a variable of the same name. */
    std::map<std::string, std::string> env;
    std::string cwd; /* empty: the test's own */
    int rows = 25, columns = 80;
    std::string term = "xterm-256color";
    std::string lang = "C.UTF-8";
};

class PtyProgram {
  public:
    PtyProgram(const std::string &path, const PtyOptions &options);
    ~PtyProgram(); /* a program still running is killed */
    PtyProgram(const PtyProgram &) = delete;
    PtyProgram &operator=(const PtyProgram &) = delete;

    pid_t pid() const { return pid_; }
    /* The moment just before the program was started. */
    std::chrono::steady_clock::time_point start_time() const { return start_; }
    /* Everything the program wrote to the terminal so far. */
    const std::string &output() const { return output_; }
    /* Reads what comes for a while, so that the program is never held up by a full
       terminal. */
    void read_for(int microseconds);
    /* Reads what comes until nothing has come for quiet_ms. */
    void read_until_quiet(int quiet_ms);
    /* Reads what comes until the output holds text; false after timeout_ms. */
    bool wait_for_output(const std::string &text, int timeout_ms);
    /* Reads what comes until the condition holds; false after timeout_ms. */
    bool wait_until(const std::function<bool()> &condition, int timeout_ms);
    /* Reads until the program ends; false when it has not ended after timeout_ms. The wait
       status is then in status(). */
    bool wait_for_end(int timeout_ms);
    int status() const { return status_; }
    /* Sends the bytes to the program as typed on the terminal. */
    void type(const std::string &keys);
    /* The terminal's mode as the program left it, or as it is now while it runs. */
    termios mode() const;

  private:
    /* Reads what is there, after waiting up to timeout_ms for output (or, with or_end, for the
       program's end). */
    void read_available(int timeout_ms, bool or_end = true);

    int master_ = -1, slave_ = -1;
    pid_t pid_ = -1;
    int pidfd_ = -1; /* readable once the program has ended; -1 where the system has none */
    std::chrono::steady_clock::time_point start_;
    bool ended_ = false;
    int status_ = 0;
    std::string output_;
};

/* The mode a fresh pseudo-terminal starts in, to compare a program's leftovers with. */
termios fresh_pty_mode();

/* Whether two terminal modes are the same in everything a program may change. */
bool same_mode(const termios &a, const termios &b);

} // namespace qxtest

#endif
