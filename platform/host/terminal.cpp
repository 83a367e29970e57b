/*
 * Terminal device helpers.
 */
#include "platform/host/terminal.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <strings.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace host::terminal {

bool enter_key_mode(int fd, termios &saved) {
    if (tcgetattr(fd, &saved) != 0) return false;
    termios raw = saved;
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

bool write_all(int fd, const char *data, std::size_t length) {
    while (length > 0) {
        ssize_t n = write(fd, data, length);
        if (n > 0) {
            data += n;
            length -= (std::size_t)n;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            pollfd p = {fd, POLLOUT, 0};
            poll(&p, 1, 100);
        } else {
            return false;
        }
    }
    return true;
}

bool window_size(int fd, int &rows, int &columns) {
    winsize ws = {};
    if (ioctl(fd, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return false;
    rows = ws.ws_row;
    columns = ws.ws_col;
    return true;
}

bool locale_is_utf8() {
    locale_t user = newlocale(LC_CTYPE_MASK, "", (locale_t)0);
    if (user == (locale_t)0) return false;
    const char *codeset = nl_langinfo_l(CODESET, user);
    bool utf8 = codeset && (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "utf8") == 0);
    freelocale(user);
    return utf8;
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
