/*
 * A real terminal for the display tests: a tmux server of its own (private socket, removed
 * afterwards) with one pane of a chosen size and terminal type, running a command; keys go in
 * with send-keys and the pane's content comes back with capture-pane.
 */
#ifndef QX_TESTS_TERMINAL_TMUX_SESSION_H
#define QX_TESTS_TERMINAL_TMUX_SESSION_H

#include <functional>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace qxtest {

struct PaneOptions {
    int columns = 80, rows = 25;
    std::string term = "tmux-256color"; /* TERM inside the pane */
    std::string lang = "C.UTF-8";       /* LANG inside the pane (LC_ALL is unset) */
};

class TmuxSession {
  public:
    /* Starts the pane with command (run by sh -c) in a fresh working directory. */
    TmuxSession(const std::string &command, const PaneOptions &options = {});
    ~TmuxSession();
    TmuxSession(const TmuxSession &) = delete;
    TmuxSession &operator=(const TmuxSession &) = delete;

    /* Runs tmux on this server with the arguments; gives its standard output. */
    std::string tmux(const std::vector<std::string> &args) const;
    std::string capture() const;        /* capture-pane -e -p -N */
    std::string capture_text() const;   /* capture-pane -p, without attributes */
    std::string capture_joined() const; /* the same with wrapped lines joined (a long command) */
    std::string format(const std::string &f) const;         /* display -p, without the line end */
    void keys(const std::vector<std::string> &names) const; /* send-keys with tmux key names */
    void bytes(const std::string &data) const;              /* send-keys -H: raw bytes */
    void type(const std::string &line) const;               /* literal text, then Enter */
    void resize(int columns, int rows) const;

    /* Polls until the condition holds; false after timeout_ms (a hang, never a speed check). */
    static bool wait_for(const std::function<bool()> &condition, int timeout_ms = 15000);

    const std::string &dir() const { return dir_.path(); }
    std::string file(const std::string &name) const { return dir_.file(name); }

    /* The pid of the process the pane's shell started most recently, or 0. */
    int child_pid() const;

  private:
    qxtest::TempDir dir_;
    std::string socket_;
};

/* The text without the line ends and blanks at its end, as a file or a command's output that a
   pane's program left is compared. */
std::string trimmed(std::string s);

/* The path of the terminal test probe program. */
std::string probe_path();

/* A terminfo directory holding "qx-16color" (tmux-256color cut to 16 colours), for TERMINFO. */
std::string sixteen_colour_terminfo(const std::string &dir);

/* The same holding "qx-tc" and "qx-rgb": tmux-256color with 24-bit colour, said by tmux's Tc
   flag and by ncurses's RGB. */
std::string direct_colour_terminfo(const std::string &dir);

} // namespace qxtest

#endif
