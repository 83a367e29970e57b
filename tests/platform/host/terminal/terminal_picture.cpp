/*
 * terminal_picture: a picture of a screen snapshot as xterm shows it in its default setting
 * (TERM=xterm, so 8 colours, and no UTF-8), for the README. The snapshot goes through the
 * display's own renderer, configured from xterm's terminfo description, into the test
 * terminal, whose cells are drawn in xterm's default colours: bold in the bright one of its
 * colour, as xterm's boldColors has it, and reverse video as swapped colours.
 * Usage: terminal_picture [--font FONT] SNAPSHOT.txt -o PICTURE.png
 */
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>

#include "platform/host/screen/snapshot_format.h"
#include "platform/host/terminal/display_render.h"
#include "platform/host/terminal/terminal_caps.h"
#include "tools/qxshot/png_file.h"
#include "tools/qxshot/psf_font.h"
#include "tools/qxshot/screen_image.h"
#include "virtual_terminal.h"

namespace {

/* xterm's sixteen ANSI colours as it ships them (XTerm's colour0 to colour15 resources). */
constexpr uint32_t XTERM_COLOURS[16] = {
    0x000000, 0xCD0000, 0x00CD00, 0xCDCD00, 0x0000EE, 0xCD00CD, 0x00CDCD, 0xE5E5E5,
    0x7F7F7F, 0xFF0000, 0x00FF00, 0xFFFF00, 0x5C5CFF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

qxshot::Rgb xterm_rgb(int colour) {
    const uint32_t c = XTERM_COLOURS[colour & 15];
    return {(uint8_t)(c >> 16), (uint8_t)(c >> 8), (uint8_t)c};
}

/* The colours xterm gives a cell; false for what an 8-colour xterm without UTF-8 is never
   sent (a glyph beyond ASCII, a colour beyond 7, text in the default colours), so that a
   wrong rendering gives no picture. A blank may come without a foreground: it shows only its
   background. */
bool look_of_cell(const qxtest::TermCell &cell, qxshot::LookedCell &out) {
    const bool blank = cell.glyph == " " && !cell.underline && !cell.reverse;
    if (cell.glyph.size() != 1 || (unsigned char)cell.glyph[0] < 0x20 ||
        (unsigned char)cell.glyph[0] > 0x7E || cell.fg > 7 || cell.bg > 7 || cell.bg < 0 ||
        (cell.fg < 0 && !blank))
        return false;
    int fg = cell.fg < 0 ? cell.bg : cell.fg;
    if (cell.bold) fg += 8;
    out.glyph = (uint8_t)cell.glyph[0];
    out.look.foreground = xterm_rgb(fg);
    out.look.background = xterm_rgb(cell.bg);
    out.look.underline = cell.underline;
    if (cell.reverse) std::swap(out.look.foreground, out.look.background);
    return true;
}

bool read_text(const std::string &path, std::string &text) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return (bool)in;
}

int fail(const std::string &why) {
    std::fprintf(stderr, "terminal_picture: %s\n", why.c_str());
    return 1;
}

int usage() {
    std::fputs("Usage: terminal_picture [--font FONT] SNAPSHOT.txt -o PICTURE.png\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char **argv) {
    std::string snapshot_path, picture_path, font_path = qxshot::DEFAULT_FONT;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "-o" || arg == "--font") && i + 1 < argc)
            (arg == "-o" ? picture_path : font_path) = argv[++i];
        else if (!arg.empty() && arg[0] != '-' && snapshot_path.empty())
            snapshot_path = arg;
        else
            return usage();
    }
    if (snapshot_path.empty() || picture_path.empty()) return usage();

    std::string text, error;
    host::snapshot::Screen screen;
    if (!read_text(snapshot_path, text)) return fail(snapshot_path + ": cannot read");
    if (!host::snapshot::parse(text, screen, error)) return fail(snapshot_path + ": " + error);
    host::Frame frame;
    host::snapshot::frame_of_screen(screen, frame);

    /* xterm's default setting, whatever terminal this runs in. */
    setenv("TERM", "xterm", 1);
    unsetenv("COLORTERM");
    const int fd = open("/dev/null", O_RDWR);
    host::terminal::TerminalCaps caps;
    const bool known = host::terminal::load_terminal_caps(fd, caps);
    if (fd >= 0) close(fd);
    if (!known || caps.colours != 8) return fail("terminfo does not describe xterm with 8 colours");

    host::display::Renderer renderer;
    renderer.configure(caps, false);
    renderer.resize(25, 80);
    std::string bytes;
    renderer.render(frame, bytes);
    qxtest::VirtualTerminal terminal(25, 80, caps.bce, caps.auto_margin, caps.newline_glitch,
                                     caps.absolute_column, caps.can_erase, caps.attribute_off);
    terminal.feed(bytes);
    if (!terminal.unexpected().empty())
        return fail("the display sent what xterm does not know: " + terminal.unexpected()[0]);

    qxshot::LookedScreen looked(25, std::vector<qxshot::LookedCell>(80));
    for (int row = 0; row < 25; ++row)
        for (int column = 0; column < 80; ++column)
            if (!look_of_cell(terminal.screen()[row][column], looked[row][column]))
                return fail("row " + std::to_string(row) + " column " + std::to_string(column) +
                            ": not what an 8-colour xterm without UTF-8 is sent");

    qxshot::Font font;
    if (!qxshot::load_font(font_path, font, error)) return fail(error);
    if (!qxshot::write_png(picture_path, qxshot::draw_looked_screen(looked, font), error))
        return fail(error);
    return 0;
}
