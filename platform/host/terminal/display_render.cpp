/*
 * The renderer. It keeps a model of every terminal cell it has drawn (glyph and rendition) and
 * compares the wanted picture against that model, so an update costs bytes in proportion to
 * what changed, not to the screen size. Spaces that show no foreground (no underline, not
 * reversed) are compared by their background alone: recolouring the text of an empty area
 * costs nothing.
 */
#include "platform/host/terminal/display_render.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "platform/host/screen/cp437.h"
#include "platform/host/screen/pc_colours.h"

namespace host::display {

namespace {

/* The terminal's ANSI colour numbers for the PC's colours 0-7 (blue is 1 on the PC, red on
   the terminal). */
constexpr uint16_t pc_to_ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

/* Brightness of the sixteen PC colours as the colour adapter's RGBI outputs give them
   (0-255, ITU-R 601 weights); a monochrome monitor in mode 2 shows these as greys. */
constexpr int luma[16] = {0, 19, 99, 119, 50, 70, 100, 170, 85, 104, 185, 204, 135, 155, 235, 255};

/* Nearest of the four CGA greys (black, dark grey, light grey, white). */
int grey_level(int colour) {
    const int l = luma[colour & 15];
    return l < 43 ? 0 : l < 128 ? 1 : l < 213 ? 2 : 3;
}

/* Nearest grey of the 256-colour palette: 16 (black), 232-255 (8 + 10 * i), 231 (white). */
uint16_t grey_256(int colour) {
    const int l = luma[colour & 15];
    if (l < 4) return 16;
    if (l > 243) return 231;
    int i = (l - 8 + 5) / 10;
    return (uint16_t)(232 + std::clamp(i, 0, 23));
}

/* The RGB of entry 16-255 of the 256-colour palette as xterm defines it: a 6 x 6 x 6 cube
   of levels 0, 95, 135, 175, 215, 255, then 24 greys from 8 in steps of 10. */
uint32_t rgb_of_256(int entry) {
    if (entry >= 232) {
        const uint32_t g = (uint32_t)(8 + 10 * (entry - 232));
        return g << 16 | g << 8 | g;
    }
    auto level = [](int i) { return (uint32_t)(i ? 55 + 40 * i : 0); };
    const int i = entry - 16;
    return level(i / 36) << 16 | level(i / 6 % 6) << 8 | level(i % 6);
}

/* The entry from 16 up nearest each PC colour: 0-15 are the terminal theme's, whatever it
   made of them. */
const uint16_t *nearest_256() {
    static const auto table = [] {
        std::array<uint16_t, 16> t{};
        for (int c = 0; c < 16; ++c) {
            long best = -1;
            for (int e = 16; e < 256; ++e) {
                const uint32_t a = PC_RGB[c], b = rgb_of_256(e);
                long d = 0;
                for (int shift : {16, 8, 0}) {
                    const long diff = (long)(a >> shift & 0xFF) - (long)(b >> shift & 0xFF);
                    d += diff * diff;
                }
                if (best < 0 || d < best) {
                    best = d;
                    t[(size_t)c] = (uint16_t)e;
                }
            }
        }
        return t;
    }();
    return table.data();
}

constexpr uint32_t ANY_COLOUR = Pen::DEFAULT_COLOUR + 1; /* a blank's foreground: any */

void append_number(std::string &out, int n) {
    char buf[12];
    int len = std::snprintf(buf, sizeof buf, "%d", n);
    out.append(buf, (std::size_t)len);
}

void append_colour(std::string &codes, uint32_t colour, bool background) {
    if (!codes.empty()) codes += ';';
    if (colour == Pen::DEFAULT_COLOUR) {
        codes += background ? "49" : "39";
    } else if (colour & Pen::RGB) {
        codes += background ? "48;2;" : "38;2;";
        append_number(codes, (int)(colour >> 16 & 0xFF));
        codes += ';';
        append_number(codes, (int)(colour >> 8 & 0xFF));
        codes += ';';
        append_number(codes, (int)(colour & 0xFF));
    } else if (colour < 8) {
        append_number(codes, (background ? 40 : 30) + (int)colour);
    } else if (colour < 16) {
        append_number(codes, (background ? 100 : 90) + (int)colour - 8);
    } else {
        codes += background ? "48;5;" : "38;5;";
        append_number(codes, (int)colour);
    }
}

/* Without UTF-8 the blocks have no glyph, but with colours a block is still its colour: a
   space on that background. A half block takes the colour of its lower or its right half, so
   that a drop shadow (the lower halves along a window's bottom row, starting one column in)
   keeps its shape. A bright colour that only bold shows (8 colours) cannot be a background: a
   full block of it is a bold # on its dark colour, so that the colour picker's sixteen bars
   still differ. */
void block_as_colour(uint8_t &glyph, Pen &pen) {
    switch (glyph) {
    case 0xDB: /* full */
        pen.bg = pen.fg;
        if (pen.flags & Pen::BOLD) {
            glyph = '#';
            return;
        }
        break;
    case 0xDC: /* lower half */
    case 0xDE: /* right half */
        pen.bg = pen.fg;
        break;
    case 0xDF: /* upper half */
    case 0xDD: /* left half */
        break;
    default:
        return;
    }
    glyph = ' ';
}

/* The pen of PC colours fg and bg (0-15) in the plan: the PC's RGB, its nearest palette
   entries, the terminal's sixteen, or its eight with bright foregrounds as bold. */
void colour_pen(int fg, int bg, const ColourPlan &plan, Pen &pen) {
    if (plan.direct) {
        pen.fg = Pen::RGB | PC_RGB[fg];
        pen.bg = Pen::RGB | PC_RGB[bg];
    } else if (plan.pc_rgb) {
        pen.fg = nearest_256()[fg];
        pen.bg = nearest_256()[bg];
    } else if (plan.colours >= 16) {
        pen.fg = (uint16_t)(pc_to_ansi[fg & 7] + (fg & 8));
        pen.bg = (uint16_t)(pc_to_ansi[bg & 7] + (bg & 8));
    } else {
        pen.fg = pc_to_ansi[fg & 7];
        if (fg & 8) pen.flags |= Pen::BOLD;
        pen.bg = pc_to_ansi[bg & 7];
    }
}

void append_code(std::string &codes, const char *code) {
    if (!codes.empty()) codes += ';';
    codes += code;
}

} // namespace

Style style_for(uint8_t mode, int colours) {
    if (colours == 0 || mode == 7) return Style::mono;
    if (mode == 0 || mode == 2) return Style::grey;
    return Style::colour;
}

ColourPlan colour_plan(const terminal::TerminalCaps &caps, bool pc_palette) {
    ColourPlan plan;
    plan.colours = caps.colours;
    plan.pc_rgb = pc_palette && caps.colours && (caps.colours >= 256 || caps.direct_colour);
    plan.direct = plan.pc_rgb && caps.direct_colour;
    plan.theme = !pc_palette;
    return plan;
}

Look look_for(uint8_t attribute, Style style, const ColourPlan &plan, bool blink_enabled) {
    const int colours = plan.colours;
    Look look;
    const bool blink = blink_enabled && (attribute & 0x80);
    if (blink) look.pen.flags |= Pen::BLINK;
    const int fg = attribute & 15;
    const int bg = ((attribute >> 4) & 7) | (!blink_enabled && (attribute & 0x80) ? 8 : 0);

    switch (style) {
    case Style::mono: {
        /* The monochrome adapter knows only these: black on black shows nothing, black on
           white is reverse video, foreground 1 is underlined, bit 3 is intense. Its monitor
           shows them light on black, whatever the terminal's own colours: so where there are
           colours (the theme's default ones if the user wants the terminal's), as light grey
           (bright: white) on black, and reverse video as black on light grey. */
        const int fg3 = attribute & 7, bg3 = (attribute >> 4) & 7;
        const bool coloured = colours && !plan.theme;
        look.pen = Pen();
        if (blink) look.pen.flags |= Pen::BLINK;
        if (fg3 == 0 && bg3 == 0) {
            look.invisible = true;
            look.pen.flags = 0;
            if (coloured) colour_pen(7, 0, plan, look.pen);
        } else if (fg3 == 0 && bg3 == 7) {
            if (coloured)
                colour_pen(0, 7, plan, look.pen);
            else
                look.pen.flags |= Pen::REVERSE;
        } else {
            if (fg3 == 1) look.pen.flags |= Pen::UNDERLINE;
            if (coloured)
                colour_pen(attribute & 8 ? 15 : 7, 0, plan, look.pen);
            else if (attribute & 8)
                look.pen.flags |= Pen::BOLD;
        }
        break;
    }
    case Style::grey:
        if (plan.direct) {
            auto grey = [](int c) {
                const auto l = (uint32_t)luma[c & 15];
                return Pen::RGB | l << 16 | l << 8 | l;
            };
            look.pen.fg = grey(fg);
            look.pen.bg = grey(bg);
        } else if (colours >= 256) {
            look.pen.fg = grey_256(fg);
            look.pen.bg = grey_256(bg);
        } else if (colours >= 16) {
            static const uint16_t greys[4] = {0, 8, 7, 15};
            look.pen.fg = greys[grey_level(fg)];
            look.pen.bg = greys[grey_level(bg)];
        } else {
            const int f = grey_level(fg), b = grey_level(bg);
            look.pen.fg = f >= 2 ? 7 : 0;
            if (f == 1 || f == 3) look.pen.flags |= Pen::BOLD;
            look.pen.bg = b >= 2 ? 7 : 0;
        }
        break;
    case Style::colour:
        colour_pen(fg, bg, plan, look.pen);
        break;
    }
    return look;
}

Renderer::Renderer() {
    configure(terminal::ansi_caps(8), true);
}

void Renderer::configure(const terminal::TerminalCaps &caps, bool utf8, bool pc_palette) {
    caps_ = caps;
    plan_ = colour_plan(caps, pc_palette);
    utf8_ = utf8;
    invalid_ = true;
    looks_valid_ = false;
}

void Renderer::resize(int rows, int columns) {
    if (rows == rows_ && columns == columns_) return;
    rows_ = rows;
    columns_ = columns;
    invalid_ = true; /* terminals keep, cut or reflow the old content as they please */
}

Renderer::Cell Renderer::make_cell(uint8_t glyph, const Pen &pen) {
    Cell cell;
    cell.glyph = glyph ? glyph : ' ';
    cell.pen = pen;
    if (cell.glyph == ' ' && !(pen.flags & (Pen::UNDERLINE | Pen::REVERSE))) {
        cell.pen.fg = ANY_COLOUR;
        cell.pen.flags = 0;
    }
    return cell;
}

void Renderer::clear_all(std::string &out) {
    out += caps_.reset_attributes;
    out += caps_.clear;
    pen_ = Pen();
    pen_row_ = pen_column_ = 0;
    pen_row_known_ = pen_column_known_ = true;
    const Cell blank = make_cell(' ', Pen());
    for (auto &row : shown_)
        for (auto &cell : row)
            cell = blank;
    invalid_ = false;
    notice_shown_ = false;
    cursor_ = CursorState::unknown;
}

void Renderer::render_notice(const Frame &frame, std::string &out) {
    if (notice_shown_ && notice_rows_ == rows_ && notice_columns_ == columns_ && !invalid_) return;
    out += caps_.reset_attributes;
    out += caps_.clear;
    out += caps_.hide_cursor;
    char text[96];
    std::snprintf(text, sizeof text, "%dx%d needed (terminal is %dx%d)", frame.columns, ROWS,
                  columns_, rows_);
    const std::size_t fit = std::min(std::strlen(text), (std::size_t)std::max(columns_ - 1, 0));
    for (std::size_t i = 0; i < fit; ++i) {
        if (text[i] == 'x' && utf8_)
            out += "\xc3\x97"; /* the multiplication sign */
        else
            out += text[i];
    }
    notice_shown_ = true; /* the next full picture starts from a cleared screen */
    notice_rows_ = rows_;
    notice_columns_ = columns_;
    invalid_ = false;
    cursor_ = CursorState::hidden;
}

std::size_t Renderer::glyph_length(uint8_t glyph) const {
    return utf8_ ? std::strlen(cp437_to_utf8(glyph)) : 1;
}

void Renderer::put_glyph(uint8_t glyph, std::string &out) {
    if (utf8_)
        out += cp437_to_utf8(glyph);
    else
        out += cp437_to_ascii(glyph);
    ++pen_column_;
    if (pen_column_ >= columns_) {
        /* At the last column the terminal waits to wrap (xenl) or has wrapped already. */
        pen_column_known_ = false;
        if (!(caps_.auto_margin && caps_.newline_glitch) && caps_.auto_margin)
            pen_row_known_ = false;
        if (!caps_.auto_margin) {
            pen_column_ = columns_ - 1;
            pen_column_known_ = true;
        }
    }
}

void Renderer::move_to(int row, int column, std::string &out) {
    if (pen_row_known_ && pen_column_known_ && pen_row_ == row && pen_column_ == column) return;

    std::string best;
    if (caps_.ansi) {
        best = "\x1b[";
        if (row || column) append_number(best, row + 1);
        if (column) {
            best += ';';
            append_number(best, column + 1);
        }
        best += 'H';
    } else {
        best = caps_.goto_cell[(std::size_t)(row * MAX_COLUMNS + column)];
    }
    auto consider = [&best](std::string candidate) {
        if (candidate.size() < best.size()) best = std::move(candidate);
    };
    auto forward = [](int n) {
        std::string s = "\x1b[";
        if (n > 1) append_number(s, n);
        return s + 'C';
    };

    bool rewrite = false;
    if (pen_row_known_ && pen_row_ == row) {
        if (column == 0) consider("\r");
        if (caps_.ansi && caps_.absolute_column) {
            std::string cha = "\x1b[";
            if (column) append_number(cha, column + 1);
            consider(cha + 'G');
        }
        if (caps_.ansi && pen_column_known_ && column > pen_column_)
            consider(forward(column - pen_column_));
        /* Writing the cells in between again is often shortest, if they look the same in the
           current pen. */
        if (pen_column_known_ && column > pen_column_ && column - pen_column_ <= 4) {
            std::size_t bytes = 0;
            bool same = true;
            for (int c = pen_column_; c < column && same; ++c) {
                const Cell &cell = shown_[row][c];
                same = make_cell(cell.glyph, pen_) == cell;
                bytes += glyph_length(cell.glyph);
            }
            if (same && bytes < best.size()) rewrite = true;
        }
    } else if (pen_row_known_ && row == pen_row_ + 1) {
        consider(column == 0 ? std::string("\r\n") : caps_.ansi ? "\r\n" + forward(column) : best);
    }

    if (rewrite) {
        for (int c = pen_column_; c < column; ++c)
            put_glyph(shown_[row][c].glyph, out);
    } else {
        out += best;
    }
    pen_row_ = row;
    pen_column_ = column;
    pen_row_known_ = pen_column_known_ = true;
}

void Renderer::sgr_ansi(const Pen &to, std::string &out) const {
    struct Flag {
        uint8_t bit;
        const char *on, *off;
    };
    static const Flag flags[] = {{Pen::BOLD, "1", "22"},
                                 {Pen::UNDERLINE, "4", "24"},
                                 {Pen::BLINK, "5", "25"},
                                 {Pen::REVERSE, "7", "27"}};
    std::string step, fresh = "0";
    bool step_possible = true;
    for (const Flag &f : flags) {
        const bool want = to.flags & f.bit, have = pen_.flags & f.bit;
        if (want != have) append_code(step, want ? f.on : f.off);
        if (have && !want && !caps_.attribute_off) step_possible = false;
        if (want) append_code(fresh, f.on);
    }
    if (to.fg != pen_.fg) append_colour(step, to.fg, false);
    if (to.bg != pen_.bg) append_colour(step, to.bg, true);
    if (to.fg != Pen::DEFAULT_COLOUR) append_colour(fresh, to.fg, false);
    if (to.bg != Pen::DEFAULT_COLOUR) append_colour(fresh, to.bg, true);
    if (fresh == "0") fresh.clear(); /* CSI m alone resets */
    out += "\x1b[";
    out += step_possible && step.size() <= fresh.size() ? step : fresh;
    out += 'm';
}

void Renderer::sgr_terminfo(const Pen &to, std::string &out) const {
    Pen from = pen_;
    const bool lose_flag = (from.flags & ~to.flags) != 0;
    const bool lose_colour = (from.fg != to.fg && to.fg == Pen::DEFAULT_COLOUR) ||
                             (from.bg != to.bg && to.bg == Pen::DEFAULT_COLOUR);
    if (lose_flag || lose_colour) {
        out += caps_.reset_attributes;
        from = Pen();
    }
    if ((to.flags & Pen::BOLD) && !(from.flags & Pen::BOLD)) out += caps_.bold;
    if ((to.flags & Pen::UNDERLINE) && !(from.flags & Pen::UNDERLINE)) out += caps_.underline;
    if ((to.flags & Pen::BLINK) && !(from.flags & Pen::BLINK)) out += caps_.blink;
    if ((to.flags & Pen::REVERSE) && !(from.flags & Pen::REVERSE)) out += caps_.reverse;
    if (to.fg != from.fg && to.fg < caps_.fg_colour.size()) out += caps_.fg_colour[to.fg];
    if (to.bg != from.bg && to.bg < caps_.bg_colour.size()) out += caps_.bg_colour[to.bg];
}

Pen Renderer::blank_pen(uint32_t bg) const {
    /* Only the background of a blank shows: keep the rest of the pen, to change less. */
    Pen pen = pen_;
    pen.bg = bg;
    pen.flags &= (uint8_t) ~(Pen::UNDERLINE | Pen::REVERSE);
    return pen;
}

void Renderer::set_pen(const Pen &pen, std::string &out) {
    if (pen == pen_) return;
    if (caps_.ansi)
        sgr_ansi(pen, out);
    else
        sgr_terminfo(pen, out);
    pen_ = pen;
}

/* The same frame, as far as the rows of cells go, as the one drawn last: only rows whose
   cells differ from it need to be looked at. */
bool Renderer::same_look(const Frame &frame) const {
    return drawn_valid_ && frame.mode == drawn_.mode && frame.columns == drawn_.columns &&
           frame.picture_on == drawn_.picture_on && frame.blink == drawn_.blink;
}

void Renderer::render(const Frame &frame, std::string &out) {
    if (rows_ < ROWS || columns_ < frame.columns) {
        drawn_valid_ = false;
        render_notice(frame, out);
        return;
    }
    if (invalid_ || notice_shown_) {
        clear_all(out);
        drawn_valid_ = false;
    }
    const bool rows_known = same_look(frame);

    const Style style = style_for(frame.mode, caps_.colours);
    if (!looks_valid_ || style != looks_style_ || frame.blink != looks_blink_) {
        for (int a = 0; a < 256; ++a)
            looks_[a] = look_for((uint8_t)a, style, plan_, frame.blink);
        looks_valid_ = true;
        looks_style_ = style;
        looks_blink_ = frame.blink;
    }
    const Look *looks = looks_;
    const bool blocks_as_colour = !utf8_ && plan_.colours && (style != Style::mono || !plan_.theme);
    const bool picture = frame.text_mode() && frame.picture_on;
    /* A dark screen is black on the PC (the default background where the monochrome screen
       keeps the terminal's colours). */
    const Cell dark = make_cell(' ', looks[0x07].pen);
    const Cell outside = make_cell(' ', Pen());
    auto wanted = [&](int row, int column) {
        if (column >= frame.columns) return outside;
        if (!picture) return dark;
        const uint16_t word = frame.cell(row, column);
        const Look &look = looks[word >> 8];
        uint8_t glyph = look.invisible ? (uint8_t)' ' : (uint8_t)(word & 0xFF);
        Pen pen = look.pen;
        if (blocks_as_colour) block_as_colour(glyph, pen);
        return make_cell(glyph, pen);
    };

    const int width = std::min(columns_, MAX_COLUMNS);
    /* Writing the bottom right cell of a terminal that wraps at once would scroll it. */
    const bool spare_corner =
        rows_ == ROWS && columns_ <= MAX_COLUMNS && caps_.auto_margin && !caps_.newline_glitch;
    const std::size_t row_bytes = (std::size_t)frame.columns * sizeof frame.cells[0];
    for (int row = 0; row < ROWS; ++row) {
        if (rows_known && std::memcmp(&frame.cells[row * frame.columns],
                                      &drawn_.cells[row * frame.columns], row_bytes) == 0)
            continue;
        for (int column = 0; column < width; ++column) {
            const Cell cell = wanted(row, column);
            if (shown_[row][column] == cell) continue;
            if (spare_corner && row == ROWS - 1 && column == width - 1) continue;

            const bool blank = cell.glyph == ' ' && cell.pen.fg == ANY_COLOUR;
            if (blank && caps_.can_erase && (caps_.bce || cell.pen.bg == Pen::DEFAULT_COLOUR)) {
                /* A run of blanks: erase it in one go, up to its last cell that differs. */
                int end = column, last_changed = column;
                while (end < width && wanted(row, end) == cell) {
                    if (!(shown_[row][end] == cell)) last_changed = end;
                    ++end;
                }
                const int run = last_changed - column + 1;
                if (run >= 6) {
                    move_to(row, column, out);
                    set_pen(blank_pen(cell.pen.bg), out);
                    out += "\x1b[";
                    append_number(out, run);
                    out += 'X';
                    for (int c = column; c < column + run; ++c)
                        shown_[row][c] = cell;
                    column += run - 1;
                    continue;
                }
            }

            move_to(row, column, out);
            set_pen(blank ? blank_pen(cell.pen.bg) : cell.pen, out);
            put_glyph(cell.glyph, out);
            shown_[row][column] = cell;
        }
    }

    drawn_ = frame;
    drawn_valid_ = true;

    const int cursor_row = frame.cursor_position >> 8, cursor_column = frame.cursor_position & 0xFF;
    const bool cursor_visible = picture && !(frame.cursor_shape & CURSOR_HIDDEN) &&
                                cursor_row < ROWS && cursor_column < frame.columns;
    if (cursor_visible) {
        move_to(cursor_row, cursor_column, out);
        if (cursor_ != CursorState::shown) out += caps_.show_cursor;
        cursor_ = CursorState::shown;
    } else if (cursor_ != CursorState::hidden) {
        out += caps_.hide_cursor;
        cursor_ = CursorState::hidden;
    }
}

} // namespace host::display
