/*
 * Terminal device helpers.
 */
#include "platform/host/terminal/terminal.h"

#include <cstdlib>
#include <cstring>
#include <sys/ioctl.h>
#include <unistd.h>

namespace host::terminal {

bool enter_key_mode(int fd, termios &saved) {
    return read_mode(fd, saved) && set_key_mode(fd, saved);
}

bool read_mode(int fd, termios &mode) {
    return tcgetattr(fd, &mode) == 0;
}

bool set_key_mode(int fd, const termios &from) {
    termios raw = from;
    raw.c_iflag &= (tcflag_t) ~(ICRNL | INLCR | IGNCR | IXON | IXOFF | ISTRIP);
    raw.c_lflag &= (tcflag_t) ~(ICANON | ECHO | ECHONL | IEXTEN);
    raw.c_lflag |= ISIG;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    return tcsetattr(fd, TCSANOW, &raw) == 0;
}

void restore_mode(int fd, const termios &saved) {
    tcsetattr(fd, TCSANOW, &saved);
}

bool window_size(int fd, int &rows, int &columns) {
    winsize ws = {};
    if (ioctl(fd, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return false;
    rows = ws.ws_row;
    columns = ws.ws_col;
    return true;
}

int escape_delay_ms() {
    if (const char *v = std::getenv("ESCDELAY")) {
        char *end = nullptr;
        long ms = std::strtol(v, &end, 10);
        if (end != v && *end == '\0' && ms >= 0 && ms <= 10000) return (int)ms;
    }
    return 25;
}

} // namespace host::terminal
