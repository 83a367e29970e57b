/*
 * The display: the PC's screen and keyboard in the user's terminal.
 *
 * The terminal is taken (key mode) when a program first sets a video mode or writes the text
 * buffer, and given back on every way out; the alternate screen is entered with the first
 * frame, in the same write, so that the terminal never shows an empty screen before it.
 *
 * Pictures of the screen are taken at the moments frame pacing gives (drawing/frame_pacing.h)
 * and drawn on a second thread at its frame rate.
 *
 * Keys are read as they arrive, from the moment the screen is taken (or the first key is
 * asked for), by a reader thread that stamps them with their time, so that keys typed while the
 * program is busy still decode as typed. While the terminal is too small for the screen, keys
 * wait: the user cannot see what they would do. They go to the program once the screen shows
 * again.
 *
 * Signals: SIGWINCH redraws at once; SIGTSTP gives the terminal back, stops, and takes it again
 * with a full redraw; an ending signal gives it back for good, through the machine's shutdown
 * from the signal. Handlers run on the program thread only (the drawing thread blocks every
 * signal) and take no lock: they stop the drawing thread's writing by a flag, wait a moment for
 * a frame it is writing, and give the terminal back with the sequences and the mode kept when it
 * was taken, after a CAN that ends any escape sequence an interrupted frame of the program
 * thread left open.
 */
#include "platform/host/terminal/display.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <pthread.h>
#include <string>
#include <time.h>
#include <unistd.h>
#include <vector>

#include "platform/host/base/signals.h"
#include "platform/host/base/user_locale.h"
#include "platform/host/base/write_all.h"
#include "platform/host/drawing/frame_pacing.h"
#include "platform/host/terminal/display_render.h"
#include "platform/host/terminal/key_reader.h"
#include "platform/host/terminal/terminal.h"
#include "platform/host/terminal/terminal_caps.h"
#include "platform/host/terminal/terminal_keys.h"

namespace host::display {

namespace {

using Clock = std::chrono::steady_clock;

struct Display {
    bool enabled = false;       /* the configuration puts the screen on the terminal */
    bool terminal_keys = false; /* ... and takes the keys from it */
    bool pc_palette = true;     /* PC colours by their RGB, not the terminal's palette */
    std::atomic<bool> active{false};
    std::atomic<bool> entered{false}; /* the terminal shows our alternate screen */

    int out_fd = -1;
    int in_fd = -1;
    terminal::TerminalCaps caps;
    bool caps_loaded = false, caps_usable = false;

    /* The terminal whose input mode we changed, and its mode before. */
    std::atomic<int> mode_fd{-1};
    termios saved_mode = {};

    /* Shared with the drawing thread, under lock. */
    std::mutex lock;
    Renderer renderer;
    Frame latest;
    bool pictured = false;    /* latest holds a picture taken of the screen */
    bool dirty = false;       /* latest has not been drawn */
    bool redraw = false;      /* the terminal needs a full redraw now */
    bool thread_idle = false; /* the drawing thread waits without a deadline */
    uint64_t epoch = 0;       /* a drawing thread runs while this is its own number */
    FrameRate rate;
    std::string out;
    std::atomic<bool> notice_up{false}; /* the terminal shows "too small", not the screen */

    /* Keys: program thread only. */
    terminal::KeyReader reader;
    std::vector<terminal::KeyReader::Chunk> chunks;
    terminal::KeyDecoder decoder;
    int64_t last_arrival = 0; /* steady_ms() of the last bytes fed to the decoder */
    int escape_delay = 25;
    bool input_gone = false;

    int wake[2] = {-1, -1};
    int key_wake[2] = {-1, -1}; /* a key reader's wait ends: the screen may show again */
    std::atomic<bool> resized{false}, resumed{false}, suspended{false};
    /* An ending signal has given the terminal back: nothing is written to it any more. */
    std::atomic<bool> ending{false};
    /* The drawing thread is writing a frame; set before it looks at suspended and ending,
       which a handler sets before it looks at this, so one of the two always sees the other. */
    std::atomic<bool> thread_writing{false};
};

Display d;
thread_local bool on_drawing_thread = false;

using ProgramLock = std::lock_guard<std::mutex>;

/* After suspended or ending is set: a frame the drawing thread is writing is let finish, for a
   moment at most, since a terminal that takes nothing must not keep the program from ending.
   Async-signal-safe. */
void wait_for_drawing_thread() {
    for (int i = 0; i < 100 && d.thread_writing; ++i) {
        timespec ms = {0, 1000000};
        nanosleep(&ms, nullptr);
    }
}

void wake_thread() {
    if (d.wake[1] >= 0) {
        ssize_t ignored = write(d.wake[1], "", 1);
        (void)ignored;
    }
}

void wake_key_reader() {
    if (d.key_wake[1] >= 0) {
        ssize_t ignored = write(d.key_wake[1], "", 1);
        (void)ignored;
    }
}

/* Async-signal-safe. cancel ends an escape sequence left open by an interrupted write. */
void give_back_terminal(bool cancel) {
    if (d.entered) {
        if (cancel) write_all(d.out_fd, "\x18", 1);
        write_all(d.out_fd, d.caps.leave.data(), d.caps.leave.size());
    }
    const int fd = d.mode_fd;
    if (fd >= 0) terminal::restore_mode(fd, d.saved_mode);
}

void on_resize(int) {
    const int saved_errno = errno;
    d.resized = true;
    wake_thread();
    wake_key_reader();
    errno = saved_errno;
}

void on_continue(int) {
    const int saved_errno = errno;
    if (!d.suspended && d.active) { /* stopped by SIGSTOP: the shell may have drawn over us */
        d.resumed = true;
        wake_thread();
        wake_key_reader();
    }
    errno = saved_errno;
}

/* block_all: nothing else is handled until the handler is done (the ending signals wait
   until the terminal is taken again, and then give it back for good). */
void install_handler(int sig, void (*handler)(int), bool block_all = false) {
    struct sigaction sa = {};
    sa.sa_handler = handler;
    if (block_all)
        sigfillset(&sa.sa_mask);
    else
        sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(sig, &sa, nullptr);
}

void on_suspend(int) {
    const int saved_errno = errno;
    const bool was_entered = d.entered;
    const int fd = d.mode_fd;
    d.suspended = true;
    wait_for_drawing_thread();
    give_back_terminal(true);

    signal(SIGTSTP, SIG_DFL);
    sigset_t tstp;
    sigemptyset(&tstp);
    sigaddset(&tstp, SIGTSTP);
    raise(SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &tstp, nullptr); /* stops here until SIGCONT */
    sigprocmask(SIG_BLOCK, &tstp, nullptr);
    install_handler(SIGTSTP, on_suspend, true);

    if (fd >= 0) terminal::enter_key_mode(fd, d.saved_mode); /* the shell may have changed it */
    if (was_entered) write_all(d.out_fd, d.caps.enter.data(), d.caps.enter.size());
    d.suspended = false;
    d.resumed = true;
    wake_thread();
    wake_key_reader();
    errno = saved_errno;
}

/* Under the lock: what the signal handlers asked for. */
void take_events() {
    /* A resize while the program was stopped signalled the shell, not us: look again. */
    const bool resumed = d.resumed.exchange(false);
    if (d.resized.exchange(false) || resumed) {
        int rows = 25, columns = 80;
        if (terminal::window_size(d.out_fd, rows, columns)) d.renderer.resize(rows, columns);
        d.renderer.invalidate();
        d.redraw = true;
    }
}

/* Under the lock. */
void draw() {
    d.out.clear();
    if (!d.pictured) { /* a resize before the first picture: nothing to show yet */
        d.dirty = d.redraw = false;
        return;
    }
    if (on_drawing_thread) d.thread_writing = true;
    const bool may_write = d.active && !d.suspended && !d.ending;
    /* Set before the write, so that a signal in the middle of it gives the screen back. */
    if (!d.entered && may_write) {
        d.out = d.caps.enter;
        d.entered = true;
    }
    d.renderer.render(d.latest, d.out);
    d.notice_up = d.renderer.notice_shown();
    if (!d.out.empty() && may_write) write_all(d.out_fd, d.out.data(), d.out.size());
    if (on_drawing_thread) d.thread_writing = false;
    d.dirty = d.redraw = false;
    d.rate.drawn();
}

void *drawing_thread(void *arg) {
    const uint64_t epoch = (uint64_t)(uintptr_t)arg;
    on_drawing_thread = true;
    std::unique_lock<std::mutex> guard(d.lock);
    while (d.epoch == epoch) {
        take_events();
        int timeout = -1;
        if (d.redraw) {
            draw();
        } else if (d.dirty) {
            timeout = d.rate.wait_ms();
            if (timeout == 0) {
                draw();
                timeout = -1;
            }
        }
        d.thread_idle = timeout < 0;
        const int wake_fd = d.wake[0];
        guard.unlock();
        pollfd p = {wake_fd, POLLIN, 0};
        if (poll(&p, 1, timeout) > 0) {
            char drain[64];
            while (read(wake_fd, drain, sizeof drain) > 0) {
            }
        }
        guard.lock();
        d.thread_idle = false;
    }
    return nullptr;
}

void start_thread() {
    AllSignalsBlocked signals_to_the_program_thread;
    pthread_t thread;
    if (pthread_create(&thread, nullptr, drawing_thread, (void *)(uintptr_t)d.epoch) == 0) {
        pthread_detach(thread); /* it ends by itself once the epoch moves on */
    }
}

bool load_caps(int fd) {
    if (!d.caps_loaded) {
        d.caps_loaded = true;
        d.caps_usable = terminal::load_terminal_caps(fd, d.caps);
        d.decoder.set_terminal_sequences(d.caps.keys);
        d.decoder.set_terminal_kind(d.caps.kind);
        d.decoder.set_utf8(locale_is_utf8());
        d.decoder.set_alt_by_modifier(d.caps.alt_by_modifier);
        d.escape_delay = terminal::escape_delay_ms();
        d.decoder.set_escape_delay(d.escape_delay);
    }
    return d.caps_usable;
}

/* Keys one at a time from the terminal, from the first key read or from taking the screen.
   The mode to give back is in place before the terminal changes, so that a signal at any
   moment finds what to restore. */
void enter_key_mode(int fd) {
    if (d.mode_fd >= 0 || !terminal::read_mode(fd, d.saved_mode)) return;
    d.mode_fd = fd;
    if (!terminal::set_key_mode(fd, d.saved_mode)) {
        d.mode_fd = -1;
        return;
    }
    /* also without the screen: Ctrl+Z must not leave the shell a terminal without echo */
    install_handler(SIGTSTP, on_suspend, true);
    install_handler(SIGCONT, on_continue);
}

/* Keys from standard input, read as they come from now on; false when it is no terminal. */
bool start_reading_keys() {
    if (d.in_fd >= 0) return true;
    if (d.input_gone || !isatty(0)) return false;
    d.in_fd = 0;
    load_caps(0);
    enter_key_mode(0);
    d.reader.start(0);
    return true;
}

bool take_terminal() {
    int fd = isatty(1) ? 1 : -1;
    if (fd < 0) fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0 || !load_caps(fd)) {
        if (fd > 2) close(fd);
        d.enabled = false; /* nowhere to show the screen: do not try again on every write */
        return false;
    }
    d.out_fd = fd;
    if (d.wake[0] < 0 && pipe2(d.wake, O_CLOEXEC | O_NONBLOCK) != 0) d.wake[0] = d.wake[1] = -1;
    if (d.key_wake[0] < 0 && pipe2(d.key_wake, O_CLOEXEC | O_NONBLOCK) != 0)
        d.key_wake[0] = d.key_wake[1] = -1;

    enter_key_mode(isatty(0) ? 0 : fd);        /* no echo of keys typed ahead over the picture */
    if (d.terminal_keys) start_reading_keys(); /* keys typed ahead count from now on */
    install_handler(SIGWINCH, on_resize);

    ProgramLock hold(d.lock);
    d.renderer.configure(d.caps, locale_is_utf8(), d.pc_palette);
    int rows = 25, columns = 80;
    terminal::window_size(fd, rows, columns);
    d.renderer.resize(rows, columns);
    d.renderer.invalidate();
    d.active = true; /* the alternate screen comes with the first frame */
    d.rate.start();
    ++d.epoch;
    start_thread();
    return true;
}

void release() {
    d.reader.stop(); /* keys typed from now on are the shell's */
    d.in_fd = -1;
    if (!d.active && d.mode_fd < 0) return;
    {
        ProgramLock hold(d.lock);
        give_back_terminal(false);
        d.active = false;
        d.notice_up = false;
        d.entered = false;
        d.mode_fd = -1;
        ++d.epoch; /* the drawing thread ends */
    }
    wake_thread();
    for (int sig : {SIGWINCH, SIGTSTP, SIGCONT})
        signal(sig, SIG_DFL);
    if (d.out_fd > 2) close(d.out_fd);
    d.out_fd = -1;
}

bool keys_held() {
    return d.active && d.notice_up;
}

/* A resize or a resume while keys are held: the picture now, so that they can go once it
   shows. */
void catch_up_with_events() {
    ProgramLock hold(d.lock);
    take_events();
    if (d.dirty || d.redraw) draw();
}

/* What the reader has read, to the decoder; false once the input has ended. */
bool take_input() {
    d.chunks.clear();
    const bool more = d.reader.take(d.chunks);
    for (const auto &c : d.chunks) {
        d.decoder.feed(c.bytes.data(), c.bytes.size(), c.at_ms);
        d.last_arrival = c.at_ms;
    }
    return more;
}

/* A key from the terminal as a BIOS key word; waits up to timeout_ms (-1: for ever). False
   when none came in time. */
bool read_key(uint16_t &word, int timeout_ms) {
    if (!start_reading_keys()) return false;
    const auto start = Clock::now();
    bool polled = false;
    for (;;) {
        if (!d.input_gone && !take_input()) d.input_gone = true;
        if (!keys_held() && d.decoder.next(word)) return true;
        const auto now = Clock::now();
        const int64_t held_for = terminal::steady_ms() - d.last_arrival;
        if (d.decoder.pending() && held_for >= d.escape_delay) {
            d.decoder.expire();
            continue;
        }
        if (d.input_gone) return false;
        if (polled && timeout_ms >= 0 && now - start >= std::chrono::milliseconds(timeout_ms))
            return false; /* a partial sequence stays for the next read */

        int wait = -1;
        if (timeout_ms >= 0) {
            auto left = std::chrono::milliseconds(timeout_ms) - (now - start);
            wait = (int)std::max<int64_t>(
                0, std::chrono::ceil<std::chrono::milliseconds>(left).count());
        }
        if (d.decoder.pending()) {
            const int rest = (int)(d.escape_delay - held_for);
            wait = wait < 0 ? rest : std::min(wait, rest);
        }
        pollfd p[2] = {{d.reader.ready_fd(), POLLIN, 0}, {d.key_wake[0], POLLIN, 0}};
        const int ready = poll(p, d.key_wake[0] >= 0 ? 2 : 1, wait);
        polled = true;
        if (ready < 0 && errno != EINTR) d.input_gone = true;
        if (ready > 0 && (p[1].revents & POLLIN)) {
            char drain[64];
            while (read(d.key_wake[0], drain, sizeof drain) > 0) {
            }
            if (keys_held()) catch_up_with_events();
        }
    }
}

/* From a signal: the terminal given back with what was kept for it when it was taken. */
void release_from_signal() {
    d.ending = true;
    wait_for_drawing_thread();
    give_back_terminal(true);
    d.active = false;
    d.entered = false;
    d.mode_fd = -1;
}

class Sink final : public PacedSink {
  public:
    void close() override { release(); }
    void close_from_signal() override { release_from_signal(); }
    bool holds_terminal() const override { return d.active; }

  private:
    bool showing() const override { return d.active; }
    bool start_showing() override { return d.enabled && take_terminal(); }

    void show_now() override {
        ProgramLock hold(d.lock);
        if (change_waits()) picture();
        take_events();
        if (d.dirty || d.redraw) draw();
    }

    /* A picture for the drawing thread, which draws it at its frame rate. */
    void show_soon() override {
        bool wake = false;
        {
            ProgramLock hold(d.lock);
            picture();
            if (d.thread_idle) {
                d.thread_idle = false;
                wake = true;
            }
        }
        if (wake) wake_thread();
    }

    /* Under the lock: the picture of the screen now, for the next frame. */
    void picture() {
        take_picture(d.latest);
        d.pictured = d.dirty = true;
    }
};

/* Reading keys puts the terminal into key mode even without the screen, so the key source
   gives it back too. */
class Keys final : public KeySource {
  public:
    bool next_key(uint16_t &word, bool wait) override { return read_key(word, wait ? -1 : 0); }
    void close() override { release(); }
    void close_from_signal() override { release_from_signal(); }
};

Sink the_sink;
Keys the_keys;

} // namespace

void reset(const Config &config) {
    release();
    d.enabled = config.screen == ScreenKind::terminal;
    d.terminal_keys = !config.script_keys && !config.keys_from_stdin;
    d.pc_palette = config.palette == PaletteKind::pc;
    the_sink.start_over();
    d.pictured = d.dirty = d.redraw = false;
    d.reader.stop();
    d.decoder.clear();
    d.input_gone = false;
    d.in_fd = -1;
    d.ending = false;
}

ScreenSink &sink() {
    return the_sink;
}

KeySource &keys() {
    return the_keys;
}

} // namespace host::display
