/*
 * Standard output and error of the programs. While the front end holds the terminal (a
 * full-screen picture of the PC's screen), what a program writes to the console is held in order
 * and written once the terminal is back, so that no message is lost behind the alternate screen.
 * Lines end in plain line feeds, as Linux tools write them.
 *
 * On a terminal the bytes show as the PC's console would show them: every byte but CR, LF,
 * TAB, BS and BEL as its code page 437 glyph (in UTF-8, or as its ASCII stand-in where the
 * locale is not UTF-8), so that an ESC from a file or an argument shows as its glyph and never
 * starts an escape sequence. Into a file or a pipe the bytes go as they are.
 *
 * Output goes straight to the file descriptors, with no stdio buffer in between: what was
 * written has left the process when a signal ends it, and the held output can be written from
 * the signal handler with write() alone. The held list changes only with the ending signals held
 * back, so that the handler always finds it whole.
 */
#include "platform/host/devices/console.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/host/base/quote.h"
#include "platform/host/base/signals.h"
#include "platform/host/base/user_locale.h"
#include "platform/host/base/write_all.h"
#include "platform/host/machine/device.h"
#include "platform/host/machine/front_end.h"
#include "platform/host/machine/machine.h"
#include "platform/host/screen/cp437.h"

namespace host {

namespace console {

namespace {

std::vector<std::pair<int, std::string>> held;
int output_errno = 0;          /* the first failure to write standard output */
bool host_output_lost = false; /* a WAV recording or a snapshot could not be written */

/* What the other steps of a shutdown from a signal have to say on standard error, after the
   held output. */
char signal_notes[1024];
size_t signal_notes_length = 0;

/* Everything, or the errno of the failure. Async-signal-safe. */
int write_fully(int fd, const char *text, std::size_t length) {
    return write_all(fd, text, length) ? 0 : errno;
}

/* Standard output and error: whether each is a terminal, and whether its locale speaks UTF-8;
   looked at once, at reset, so that the handler need not. */
bool to_terminal[3] = {false, false, false};
bool terminal_utf8 = false;

bool passes_as_control(unsigned char c) {
    return c == '\r' || c == '\n' || c == '\t' || c == '\b' || c == '\a';
}

/* The bytes as a terminal is to get them, a piece at a time. Async-signal-safe. */
int write_to_terminal(int fd, const char *text, std::size_t length) {
    char piece[1024];
    std::size_t used = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned char c = (unsigned char)text[i];
        char ascii[2] = {(char)c, '\0'};
        if (!passes_as_control(c)) ascii[0] = cp437_to_ascii(c);
        const char *glyph = passes_as_control(c) || !terminal_utf8 ? ascii : cp437_to_utf8(c);
        const std::size_t n = std::strlen(glyph);
        if (used + n > sizeof piece) {
            if (const int err = write_fully(fd, piece, used)) return err;
            used = 0;
        }
        std::memcpy(piece + used, glyph, n);
        used += n;
    }
    return write_fully(fd, piece, used);
}

/* Async-signal-safe. */
void write_out(int fd, const char *text, std::size_t length) {
    const bool terminal = fd >= 0 && fd < 3 && to_terminal[fd];
    const int err = terminal ? write_to_terminal(fd, text, length) : write_fully(fd, text, length);
    if (err && fd == 1 && !output_errno) output_errno = err;
}

} // namespace

void write(int fd, const char *text, std::size_t length) {
    if (front_end_holds_terminal()) {
        EndingSignalsHeld hold;
        if (!held.empty() && held.back().first == fd)
            held.back().second.append(text, length);
        else
            held.emplace_back(fd, std::string(text, length));
        return;
    }
    write_out(fd, text, length);
}

void note_from_signal(const char *text) {
    const size_t length = std::strlen(text);
    if (length > sizeof signal_notes - signal_notes_length) return;
    std::memcpy(signal_notes + signal_notes_length, text, length);
    signal_notes_length += length;
}

void note_from_signal_quoted(const char *text) {
    char quoted_text[512];
    quote_into(quoted_text, sizeof quoted_text, text);
    note_from_signal(quoted_text);
}

int output_error() {
    return output_errno;
}

void host_output_failed() {
    host_output_lost = true;
}

bool host_output_was_lost() {
    return host_output_lost;
}

namespace {

void reset(const Config &) {
    EndingSignalsHeld hold;
    held.clear();
    output_errno = 0;
    host_output_lost = false;
    signal_notes_length = 0;
    to_terminal[1] = isatty(1) == 1;
    to_terminal[2] = isatty(2) == 1;
    terminal_utf8 = (to_terminal[1] || to_terminal[2]) && locale_is_utf8();
}

void flush_held() {
    std::vector<std::pair<int, std::string>> pending;
    {
        EndingSignalsHeld hold;
        pending.swap(held);
    }
    for (auto &[fd, text] : pending)
        write_out(fd, text.data(), text.size());
}

void flush_held_from_signal() {
    for (const auto &[fd, text] : held)
        write_out(fd, text.data(), text.size());
    write_out(2, signal_notes, signal_notes_length);
}

/* The held output goes out once the front end has given the terminal back. */
const DeviceRegistration console_device({
    .name = "console",
    .reset = {reset},
    .shutdown = {flush_held, order::after_front_end, flush_held_from_signal},
});

} // namespace

} // namespace console

} // namespace host
