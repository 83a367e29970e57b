/*
 * The user's terminal device: its input mode, its size, the wait for the rest of a key's
 * sequence. Every function here is safe to call from a signal handler unless it says otherwise,
 * because the terminal must be given back on every way out of the program.
 */
#ifndef QX_HOST_TERMINAL_H
#define QX_HOST_TERMINAL_H

#include <cstddef>
#include <termios.h>

namespace host::terminal {

/* Keys one at a time, no echo, no line editing, no flow control; Ctrl+C, Ctrl+Z and Ctrl+\
   still raise their signals. Keeps the mode found in saved. */
bool enter_key_mode(int fd, termios &saved);
/* The two halves of it, for a caller that must have the mode to give back in hand before the
   terminal changes: the mode now, and the key mode made from it. */
bool read_mode(int fd, termios &mode);
bool set_key_mode(int fd, const termios &from);
void restore_mode(int fd, const termios &saved);

/* Rows and columns; false when the terminal does not say. */
bool window_size(int fd, int &rows, int &columns);

/* How long to wait after an Esc for the rest of a key's sequence, in milliseconds: ESCDELAY
   as curses programs take it, else 25. Not signal safe. */
int escape_delay_ms();

} // namespace host::terminal

#endif
