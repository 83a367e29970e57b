/*
 * The renderer, in process: its output fed into a virtual terminal must always give the
 * picture that the adapter's rules ask for, whatever changed in between (cells, mode, blink,
 * cursor, picture on or off, terminal size) and whatever the terminal can do; and an update
 * costs bytes for what changed only.
 */
#include <gtest/gtest.h>

#include <random>

#include "platform/host/screen/cp437.h"
#include "platform/host/terminal/display_render.h"
#include "screen_model.h"
#include "virtual_terminal.h"

namespace qxtest {
namespace {

using host::Frame;
using host::display::Renderer;
using host::terminal::TerminalCaps;

Snapshot snapshot_of(const Frame &f) {
    Snapshot s;
    s.mode = f.mode;
    s.cursor_row = f.cursor_position >> 8;
    s.cursor_column = f.cursor_position & 0xFF;
    s.shape = f.cursor_shape;
    for (int r = 0; r < 25; ++r) {
        std::vector<std::string> glyphs;
        std::vector<uint8_t> attributes;
        for (int c = 0; c < f.columns; ++c) {
            glyphs.push_back(host::cp437_to_utf8((uint8_t)(f.cell(r, c) & 0xFF)));
            attributes.push_back((uint8_t)(f.cell(r, c) >> 8));
        }
        s.glyphs.push_back(glyphs);
        s.attributes.push_back(attributes);
    }
    return s;
}

Palette palette_of(const TerminalCaps &caps, bool pc_palette) {
    if (pc_palette && caps.colours && caps.direct_colour) return Palette::rgb;
    switch (caps.colours) {
    case 256:
        return pc_palette ? Palette::c256 : Palette::c256_terminal;
    case 16:
        return Palette::c16;
    case 8:
        return Palette::c8;
    default:
        return Palette::none;
    }
}

/* A terminal with the same strings as xterm, but described the terminfo way. */
TerminalCaps terminfo_caps(int colours) {
    TerminalCaps caps = host::terminal::ansi_caps(colours);
    caps.ansi = false;
    caps.can_erase = false;
    caps.bold = "\x1b[1m";
    caps.underline = "\x1b[4m";
    caps.blink = "\x1b[5m";
    caps.reverse = "\x1b[7m";
    for (int c = 0; c < colours; ++c) {
        caps.fg_colour.push_back(c < 8 ? "\x1b[3" + std::to_string(c) + "m"
                                       : "\x1b[38;5;" + std::to_string(c) + "m");
        caps.bg_colour.push_back(c < 8 ? "\x1b[4" + std::to_string(c) + "m"
                                       : "\x1b[48;5;" + std::to_string(c) + "m");
    }
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 80; ++c)
            caps.goto_cell.push_back("\x1b[" + std::to_string(r + 1) + ";" + std::to_string(c + 1) +
                                     "H");
    return caps;
}

struct Terminal {
    const char *name;
    TerminalCaps caps;
    bool utf8 = true;
    bool pc_palette = true;
};

void PrintTo(const Terminal &t, std::ostream *os) {
    *os << t.name;
}

Terminal terminal(const char *name, TerminalCaps caps, bool utf8 = true, bool pc_palette = true) {
    return {name, caps, utf8, pc_palette};
}

TerminalCaps with_direct_colour(TerminalCaps caps) {
    caps.direct_colour = true;
    return caps;
}

TerminalCaps without_bce(TerminalCaps caps) {
    caps.bce = false;
    return caps;
}

TerminalCaps wrapping_at_once(TerminalCaps caps) {
    caps.newline_glitch = false;
    return caps;
}

/* The VT100's share of ECMA-48: no column address, no erasing of characters, and renditions
   that end only all together. */
TerminalCaps vt100_like() {
    TerminalCaps caps = host::terminal::ansi_caps(0);
    caps.bce = false;
    caps.can_erase = false;
    caps.absolute_column = false;
    caps.attribute_off = false;
    return caps;
}

const Terminal terminals[] = {
    terminal("xterm_256", host::terminal::ansi_caps(256)),
    terminal("xterm_256_terminal_palette", host::terminal::ansi_caps(256), true, false),
    terminal("xterm_direct", with_direct_colour(host::terminal::ansi_caps(256))),
    terminal("xterm_direct_terminal_palette", with_direct_colour(host::terminal::ansi_caps(256)),
             true, false),
    terminal("xterm_16", host::terminal::ansi_caps(16)),
    terminal("xterm_8", host::terminal::ansi_caps(8)),
    terminal("no_colour", host::terminal::ansi_caps(0)),
    terminal("no_bce", without_bce(host::terminal::ansi_caps(256))),
    terminal("wraps_at_once", wrapping_at_once(host::terminal::ansi_caps(8))),
    terminal("vt100", vt100_like()),
    terminal("terminfo_strings_256", terminfo_caps(256)),
    terminal("terminfo_strings_8", terminfo_caps(8)),
    terminal("ascii_locale", host::terminal::ansi_caps(256), false),
    terminal("ascii_locale_8", host::terminal::ansi_caps(8), false),
    terminal("ascii_locale_direct", with_direct_colour(host::terminal::ansi_caps(256)), false),
    terminal("ascii_locale_no_colour", host::terminal::ansi_caps(0), false),
};

/* A 25 x 80 virtual terminal that understands what the caps say, and no more. */
VirtualTerminal terminal_like(const TerminalCaps &caps) {
    const bool cha = caps.ansi && caps.absolute_column, ech = caps.ansi && caps.can_erase;
    const bool off = !caps.ansi || caps.attribute_off; /* terminfo's strings are its own */
    return VirtualTerminal(25, 80, caps.bce, caps.auto_margin, caps.newline_glitch, cha, ech, off);
}

class RendererOn : public ::testing::TestWithParam<Terminal> {
  protected:
    void SetUp() override {
        renderer.configure(GetParam().caps, GetParam().utf8, GetParam().pc_palette);
        renderer.resize(rows, columns);
    }

    /* Renders, feeds the terminal, and checks picture and cursor; the output. */
    std::string render_and_check(const std::string &step) {
        std::string out;
        renderer.render(frame, out);
        vt.feed(out);
        EXPECT_TRUE(vt.unexpected().empty()) << step << ": " << vt.unexpected().front();
        if (rows < 25 || columns < frame.columns) return out;
        Expectation e;
        e.palette = palette_of(GetParam().caps, GetParam().pc_palette);
        e.blink_enabled = frame.blink;
        e.picture_on = frame.picture_on && frame.text_mode();
        e.ascii = !GetParam().utf8;
        TermScreen expected = expected_screen(snapshot_of(frame), e, std::min(columns, 80));
        TermScreen shown = vt.screen();
        shown.resize(25);
        for (auto &line : shown)
            line.resize((size_t)std::min(columns, 80));
        if (rows == 25 && columns <= 80 && GetParam().caps.auto_margin &&
            !GetParam().caps.newline_glitch)
            shown[24][(size_t)columns - 1] =
                expected[24][(size_t)columns - 1]; /* never written there */
        EXPECT_EQ(compare_screens(expected, shown), "") << step;
        const int row = frame.cursor_position >> 8, column = frame.cursor_position & 0xFF;
        const bool visible = frame.picture_on && frame.text_mode() &&
                             !(frame.cursor_shape & 0x2000) && row < 25 && column < frame.columns;
        EXPECT_EQ(vt.cursor_visible(), visible) << step;
        if (visible) {
            EXPECT_EQ(std::make_pair(vt.row(), vt.column()), std::make_pair(row, column)) << step;
        }
        return out;
    }

    int rows = 25, columns = 80;
    Renderer renderer;
    Frame frame;
    VirtualTerminal vt = terminal_like(GetParam().caps);
};

TEST_P(RendererOn, EveryUpdateLeavesTheWantedPicture) {
    std::mt19937 random(12345);
    auto pick = [&](int n) { return (int)(random() % (unsigned)n); };
    for (auto &cell : frame.cells)
        cell = 0x0720;
    render_and_check("start");
    const uint8_t modes[] = {3, 3, 3, 2, 7, 1, 0, 6};
    for (int step = 0; step < 400; ++step) {
        std::string what;
        switch (pick(12)) {
        case 0: { /* a new mode: its screen cleared in grey on black */
            frame.mode = modes[pick(8)];
            frame.columns = frame.mode <= 1 ? 40 : 80;
            for (auto &cell : frame.cells)
                cell = 0x0720;
            what = "mode " + std::to_string(frame.mode);
            break;
        }
        case 1:
            frame.blink = !frame.blink;
            what = "blink";
            break;
        case 2:
            frame.picture_on = !frame.picture_on;
            what = "picture";
            break;
        case 3:
            frame.cursor_position = (uint16_t)(pick(26) << 8 | pick(82));
            frame.cursor_shape = pick(3) ? 0x0607 : 0x2000;
            what = "cursor";
            break;
        case 4: { /* a box of one attribute, as windows are drawn */
            const int top = pick(25), left = pick(frame.columns), attribute = pick(256);
            for (int r = top; r < std::min(25, top + 1 + pick(12)); ++r)
                for (int c = left; c < std::min((int)frame.columns, left + 1 + pick(50)); ++c)
                    frame.cells[r * frame.columns + c] =
                        (uint16_t)(attribute << 8 | (pick(4) ? ' ' : 0xC4));
            what = "box";
            break;
        }
        case 5: { /* a resize, sometimes below what the screen needs */
            static const int sizes[][2] = {{25, 80}, {30, 100}, {24, 80},
                                           {25, 79}, {25, 40},  {26, 81}};
            const int *size = sizes[pick(6)];
            rows = size[0];
            columns = size[1];
            vt.resize(rows, columns);
            renderer.resize(rows, columns);
            what = "resize";
            break;
        }
        case 6:
            renderer.invalidate();
            what = "invalidate";
            break;
        default: /* some single cells */
            for (int n = 1 + pick(30); n > 0; --n)
                frame.cells[pick(25 * frame.columns)] = (uint16_t)(pick(256) << 8 | pick(256));
            what = "cells";
            break;
        }
        render_and_check("step " + std::to_string(step) + " (" + what + ")");
        if (HasFailure()) return;
    }
}

TEST_P(RendererOn, NothingChangedWritesNothing) {
    for (int i = 0; i < 2000; ++i)
        frame.cells[i] = (uint16_t)((i * 7 % 256) << 8 | (i % 256));
    render_and_check("first");
    EXPECT_EQ(render_and_check("again"), "");
}

TEST_P(RendererOn, OneChangedCellCostsAMoveARenditionAndAGlyph) {
    for (int i = 0; i < 2000; ++i)
        frame.cells[i] = (uint16_t)(0x1F00 | ('a' + i % 26));
    frame.cursor_shape = 0x2000;
    render_and_check("first");
    frame.cells[12 * 80 + 40] = 0x4E41; /* yellow A on red */
    const std::string out = render_and_check("one cell");
    /* the longest renditions with two colours: 16 colours (CSI 93;41m, or terminfo's strings
       one after the other), 256 (CSI 38;5;227;48;5;124m) and 24-bit (CSI 38;2;255;255;85;
       48;2;170;0;0m, at most three digits a channel) */
    const Palette palette = palette_of(GetParam().caps, GetParam().pc_palette);
    const size_t rendition = palette == Palette::rgb ? 37 : palette == Palette::c256 ? 21 : 13;
    EXPECT_LE(out.size(), 8 + rendition + 3) << out; /* CSI 13;41H, and a glyph in UTF-8 */
    EXPECT_GT(out.size(), 0u);
}

TEST_P(RendererOn, ARowOfOneAttributeHasOneRendition) {
    frame.cursor_shape = 0x2000;
    render_and_check("first");
    for (int c = 0; c < 80; ++c)
        frame.cells[5 * 80 + c] = (uint16_t)(0x1E00 | 'x');
    const std::string out = render_and_check("row");
    const size_t first = out.find('x');
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(out.find('\x1b', first), std::string::npos)
        << "renditions after the first cell: " << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), 'x'), 80);
}

TEST_P(RendererOn, ASmallTerminalGetsTheNoticeAlone) {
    rows = 20;
    columns = 60;
    vt.resize(rows, columns);
    renderer.resize(rows, columns);
    render_and_check("small");
    std::string line;
    for (const TermCell &cell : vt.screen()[0])
        line += cell.glyph;
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    EXPECT_EQ(line, GetParam().utf8 ? "80×25 needed (terminal is 60×20)"
                                    : "80x25 needed (terminal is 60x20)");
    for (size_t r = 1; r < vt.screen().size(); ++r)
        for (const TermCell &cell : vt.screen()[r])
            EXPECT_EQ(cell.glyph, " ");
    EXPECT_FALSE(vt.cursor_visible());
    EXPECT_EQ(render_and_check("again"), ""); /* no repeats until the size changes */
}

INSTANTIATE_TEST_SUITE_P(Terminals, RendererOn, ::testing::ValuesIn(terminals),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(AttributeLooks, MonochromeRules) {
    using host::display::ColourPlan;
    using host::display::look_for;
    using host::display::Pen;
    using host::display::Style;
    constexpr uint32_t D = Pen::DEFAULT_COLOUR;
    /* flags in the terminal's own colours (none, or the theme's wanted); then the colours
       (terminal colour numbers of a 16-colour terminal) and flags as the monochrome monitor
       shows them: light grey or white on black */
    struct Case {
        uint8_t attribute;
        uint8_t flags;
        bool invisible;
        uint32_t fg, bg;
        uint8_t colour_flags;
    };
    const Case cases[] = {
        {0x07, 0, false, 7, 0, 0},
        {0x0F, Pen::BOLD, false, 15, 0, 0},
        {0x01, Pen::UNDERLINE, false, 7, 0, Pen::UNDERLINE},
        {0x09, Pen::BOLD | Pen::UNDERLINE, false, 15, 0, Pen::UNDERLINE},
        {0x70, Pen::REVERSE, false, 0, 7, 0},
        {0x00, 0, true, 7, 0, 0},
        {0x08, 0, true, 7, 0, 0},
        {0x87, Pen::BLINK, false, 7, 0, Pen::BLINK},
        {0xF0, Pen::REVERSE | Pen::BLINK, false, 0, 7, Pen::BLINK},
    };
    for (const Case &c : cases) {
        for (const ColourPlan &plan : {ColourPlan{0}, ColourPlan{256, true, false, true},
                                       ColourPlan{16, false, false, true}}) {
            const auto look = look_for(c.attribute, Style::mono, plan, true);
            EXPECT_EQ(look.pen.flags, c.flags) << std::hex << (int)c.attribute;
            EXPECT_EQ(look.invisible, c.invisible) << std::hex << (int)c.attribute;
            EXPECT_EQ(look.pen.fg, D);
            EXPECT_EQ(look.pen.bg, D);
        }
        auto look = look_for(c.attribute, Style::mono, ColourPlan{16}, true);
        EXPECT_EQ(look.pen.flags, c.colour_flags) << std::hex << (int)c.attribute;
        EXPECT_EQ(look.invisible, c.invisible) << std::hex << (int)c.attribute;
        EXPECT_EQ(look.pen.fg, c.fg) << std::hex << (int)c.attribute;
        EXPECT_EQ(look.pen.bg, c.bg) << std::hex << (int)c.attribute;
        /* 8 colours: white is bold light grey */
        look = look_for(c.attribute, Style::mono, ColourPlan{8}, true);
        EXPECT_EQ(look.pen.fg, c.fg & 7) << std::hex << (int)c.attribute;
        EXPECT_EQ(look.pen.flags, c.colour_flags | (c.fg == 15 ? Pen::BOLD : 0))
            << std::hex << (int)c.attribute;
        /* the PC's own greys */
        look = look_for(c.attribute, Style::mono, ColourPlan{256, true, true}, true);
        EXPECT_EQ(look.pen.fg, Pen::RGB | (c.fg == 15 ? 0xFFFFFFu : c.fg ? 0xAAAAAAu : 0u));
        EXPECT_EQ(look.pen.bg, Pen::RGB | (c.bg ? 0xAAAAAAu : 0u));
    }
}

TEST(AttributeLooks, StylesFollowModeAndColours) {
    using host::display::Style;
    using host::display::style_for;
    EXPECT_EQ(style_for(3, 256), Style::colour);
    EXPECT_EQ(style_for(1, 8), Style::colour);
    EXPECT_EQ(style_for(2, 16), Style::grey);
    EXPECT_EQ(style_for(0, 16), Style::grey);
    EXPECT_EQ(style_for(7, 256), Style::mono);
    EXPECT_EQ(style_for(3, 0), Style::mono);
}

} // namespace
} // namespace qxtest
