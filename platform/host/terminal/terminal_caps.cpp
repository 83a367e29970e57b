/*
 * Reading the terminal's description from terminfo (ncurses). Everything is worked out here,
 * once, into plain strings, so that drawing never calls into the library: the display draws from
 * a second thread and restores the terminal from signal handlers, where ncurses cannot go.
 */
#include "platform/host/terminal/terminal_caps.h"

#include <cstdlib>
#include <cstring>

#include <term.h>

namespace host::terminal {

namespace {

/* tigetstr answers (char *)-1 for a name that is not a string capability. */
const char *string_cap(const char *name) {
    char *s = tigetstr(name);
    return s == (char *)-1 ? nullptr : s;
}

/* Drops the padding (such as $<5>) that tputs would turn into delays: terminals that
   still need it are long gone, and written out it would show as text. */
std::string without_padding(const char *s) {
    std::string out;
    for (const char *p = s; *p; ++p) {
        if (p[0] == '$' && p[1] == '<') {
            const char *end = p + 2;
            while (*end &&
                   ((*end >= '0' && *end <= '9') || *end == '.' || *end == '*' || *end == '/'))
                ++end;
            if (*end == '>') {
                p = end;
                continue;
            }
        }
        out += *p;
    }
    return out;
}

std::string cap(const char *name) {
    const char *s = string_cap(name);
    return s ? without_padding(s) : "";
}

std::string with_parameters(const char *name, long a, long b = 0) {
    const char *s = string_cap(name);
    if (!s) return "";
    const char *out = tiparm(s, a, b);
    return out ? without_padding(out) : "";
}

/* PC (and old setf) colour order from the terminal's ANSI order: red and blue swap places. */
constexpr int ansi_to_pc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void add_key(TerminalCaps &caps, const char *name, uint16_t word) {
    std::string s = cap(name);
    if (!s.empty()) caps.keys.push_back({s, word});
}

void load_keys(TerminalCaps &caps) {
    struct Named {
        const char *name;
        Key key;
        unsigned modifiers;
    };
    static const Named named[] = {
        {"kcuu1", Key::up, 0},
        {"kcud1", Key::down, 0},
        {"kcub1", Key::left, 0},
        {"kcuf1", Key::right, 0},
        {"khome", Key::home, 0},
        {"kend", Key::end, 0},
        {"kpp", Key::page_up, 0},
        {"knp", Key::page_down, 0},
        {"kich1", Key::insert, 0},
        {"kdch1", Key::del, 0},
        {"kf1", Key::f1, 0},
        {"kf2", Key::f2, 0},
        {"kf3", Key::f3, 0},
        {"kf4", Key::f4, 0},
        {"kf5", Key::f5, 0},
        {"kf6", Key::f6, 0},
        {"kf7", Key::f7, 0},
        {"kf8", Key::f8, 0},
        {"kf9", Key::f9, 0},
        {"kf10", Key::f10, 0},
        {"kLFT5", Key::left, MOD_CTRL},
        {"kRIT5", Key::right, MOD_CTRL},
        {"kUP5", Key::up, MOD_CTRL},
        {"kDN5", Key::down, MOD_CTRL},
        {"kPRV5", Key::page_up, MOD_CTRL},
        {"kNXT5", Key::page_down, MOD_CTRL},
        {"kHOM5", Key::home, MOD_CTRL},
        {"kEND5", Key::end, MOD_CTRL},
    };
    for (const Named &n : named)
        add_key(caps, n.name, key_word(n.key, n.modifiers));
    add_key(caps, "kcbt", key_word(Key::tab_key, MOD_SHIFT));
    add_key(caps, "kent", keypad_key_word(0x0D));
}

bool starts_with(const char *s, const char *prefix) {
    return s && std::strncmp(s, prefix, std::strlen(prefix)) == 0;
}

/* xterm's Alt sets the eighth bit unless its metaSendsEscape is on (DECSET 1036): on for the
   run, and on every way out back to what the user had (the leave string is what the signal
   handlers write). xterm saves the mode and restores it (XTSAVE, XTRESTORE), so a user who
   keeps it on does not lose it; a terminal that knows the mode but not the saving is left
   with it off. */
void add_meta_sends_escape(TerminalCaps &caps) {
    caps.enter += "\x1b[?1036s\x1b[?1036h";
    caps.leave.insert(0, "\x1b[?1036l\x1b[?1036r");
}

/* 24-bit colour: terminfo's RGB (a flag, a number or a string, as ncurses allows) or tmux's
   Tc, or the COLORTERM that terminals set for it. GNU screen passes on the COLORTERM of the
   terminal it runs in, but does not pass on 24-bit colour itself. */
bool says_direct_colour(bool terminfo_loaded, TerminalKind kind) {
    const char *colorterm = kind == TerminalKind::screen ? nullptr : std::getenv("COLORTERM");
    if (colorterm && (!std::strcmp(colorterm, "truecolor") || !std::strcmp(colorterm, "24bit")))
        return true;
    if (!terminfo_loaded) return false;
    return tigetflag("RGB") > 0 || tigetflag("Tc") > 0 || tigetnum("RGB") > 0 ||
           string_cap("RGB") != nullptr;
}

/* Whether Alt with the cursor keys comes as a modifier parameter: so in xterm (its default
   modifyCursorKeys, with metaSendsEscape as we set it), in tmux (which makes its own sequences)
   and where terminfo says so (kDN3, GNOME Terminal and the like); not in GNU screen, which
   passes on whatever the terminal it runs in sends, nor in rxvt or the Linux console. */
bool alt_by_modifier(bool terminfo_loaded, TerminalKind kind) {
    if (kind == TerminalKind::xterm || kind == TerminalKind::tmux) return true;
    if (!terminfo_loaded || kind == TerminalKind::screen) return false;
    return cap("kDN3") == "\x1b[1;3B";
}

} // namespace

TerminalKind terminal_kind(const char *term, const char *colorterm) {
    /* a multiplexer's TERM first: COLORTERM comes along from the terminal it runs in */
    if (starts_with(term, "screen")) return TerminalKind::screen;
    if (starts_with(term, "tmux")) return TerminalKind::tmux;
    if (starts_with(term, "rxvt") || starts_with(colorterm, "rxvt")) return TerminalKind::rxvt;
    if (starts_with(term, "xterm")) return TerminalKind::xterm;
    if (starts_with(term, "linux")) return TerminalKind::linux_console;
    return TerminalKind::other;
}

TerminalCaps ansi_caps(int colours) {
    TerminalCaps caps;
    caps.ansi = true;
    caps.colours = colours;
    caps.bce = true;
    caps.enter = "\x1b[?1049h";
    caps.leave = "\x1b[0m\x1b[?25h\x1b[?1049l";
    caps.clear = "\x1b[H\x1b[2J";
    caps.hide_cursor = "\x1b[?25l";
    caps.show_cursor = "\x1b[?25h";
    caps.reset_attributes = "\x1b[0m";
    return caps;
}

bool load_terminal_caps(int fd, TerminalCaps &caps) {
    /* setupterm allocates a new description on every call; the terminal does not change. */
    static int loaded = -1; /* -1 not tried, 0 unknown terminal, 1 loaded */
    if (loaded < 0) {
        int error = 0;
        loaded = std::getenv("TERM") && setupterm(nullptr, fd, &error) == 0 ? 1 : 0;
    }
    const TerminalKind kind = terminal_kind(std::getenv("TERM"), std::getenv("COLORTERM"));
    if (!loaded) {
        caps = ansi_caps(8);
        caps.kind = kind;
        caps.alt_by_modifier = alt_by_modifier(false, kind);
        caps.direct_colour = says_direct_colour(false, kind);
        if (kind == TerminalKind::xterm) add_meta_sends_escape(caps);
        return true;
    }

    const char *cup = string_cap("cup");
    if (!cup || tigetflag("hc") > 0) return false;

    caps = TerminalCaps();
    caps.kind = kind;
    int colours = tigetnum("colors");
    bool has_setaf = string_cap("setaf") && string_cap("setab");
    bool has_setf = string_cap("setf") && string_cap("setb");
    if (colours < 8 || (!has_setaf && !has_setf))
        colours = 0;
    else if (colours < 16)
        colours = 8;
    else if (colours < 256)
        colours = 16;
    else
        colours = 256;
    caps.colours = colours;

    const bool direct = colours && says_direct_colour(true, kind);
    caps.ansi = with_parameters("cup", 4, 9) == "\x1b[5;10H";
    if (colours) {
        caps.ansi = caps.ansi && has_setaf && with_parameters("setaf", 1) == "\x1b[31m" &&
                    with_parameters("setab", 1) == "\x1b[41m";
        /* a direct-colour description (xterm-direct) gives RGB values for setaf from 8 up */
        if (colours >= 16 && !direct)
            caps.ansi = caps.ansi && with_parameters("setaf", 9) == "\x1b[91m";
        if (colours >= 256 && !direct)
            caps.ansi = caps.ansi && with_parameters("setaf", 200) == "\x1b[38;5;200m";
    }
    caps.direct_colour = direct && caps.ansi;
    caps.bce = tigetflag("bce") > 0;
    caps.can_erase = caps.ansi && string_cap("ech");
    caps.absolute_column = caps.ansi && with_parameters("hpa", 9) == "\x1b[10G";
    /* terminfo has no word for SGR 22 and its kind; the end of underlining stands for them */
    caps.attribute_off = caps.ansi && cap("rmul") == "\x1b[24m";
    caps.auto_margin = tigetflag("am") > 0;
    caps.newline_glitch = tigetflag("xenl") > 0;

    caps.hide_cursor = cap("civis");
    caps.show_cursor = cap("cnorm");
    caps.reset_attributes = cap("sgr0");
    if (caps.ansi) caps.reset_attributes = "\x1b[0m";
    caps.clear = cap("clear");
    if (caps.clear.empty()) caps.clear = with_parameters("cup", 0, 0) + cap("ed");

    std::string smcup = cap("smcup"), rmcup = cap("rmcup");
    /* No smkx and rmkx: the user's keypad mode is the user's, and there is no knowing it to put
       it back on every terminal (tmux answers neither XTSAVE nor DECRQM) */
    caps.enter = smcup;
    caps.leave = caps.reset_attributes + caps.show_cursor;
    /* Without an alternate screen (the Linux console) the program's screen would stay behind
       the shell prompt: clear it instead. */
    caps.leave += rmcup.empty() ? caps.clear : rmcup;
    if (kind == TerminalKind::xterm || cap("smm") == "\x1b[?1034h") add_meta_sends_escape(caps);

    if (!caps.ansi) {
        caps.bold = cap("bold");
        caps.underline = cap("smul");
        caps.blink = cap("blink");
        caps.reverse = cap("rev");
        for (int c = 0; c < colours; ++c) {
            caps.fg_colour.push_back(has_setaf
                                         ? with_parameters("setaf", c)
                                         : with_parameters("setf", c < 8 ? ansi_to_pc[c] : c));
            caps.bg_colour.push_back(has_setaf
                                         ? with_parameters("setab", c)
                                         : with_parameters("setb", c < 8 ? ansi_to_pc[c] : c));
        }
        for (int row = 0; row < 25; ++row)
            for (int column = 0; column < 80; ++column)
                caps.goto_cell.push_back(with_parameters("cup", row, column));
    }
    load_keys(caps);
    caps.alt_by_modifier = alt_by_modifier(true, kind);
    return true;
}

} // namespace host::terminal
