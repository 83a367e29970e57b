/*
 * Drawing frames of the PC screen on a terminal with as few bytes as will do: the renderer
 * remembers what the terminal shows and writes only the cells that differ, changes graphic
 * renditions only where they change, and picks the shortest way to move the cursor. How a PC
 * attribute looks depends on the mode (colour, grey shades in modes 0 and 2, the monochrome
 * adapter's rules in mode 7) and on what the terminal can do (24-bit, 256, 16, 8 or no
 * colours); the PC's colours are its own RGB where the terminal can show that, or the
 * terminal's palette where the user asks for it.
 */
#ifndef QX_HOST_DISPLAY_RENDER_H
#define QX_HOST_DISPLAY_RENDER_H

#include <cstdint>
#include <string>

#include "platform/host/screen/frame.h"
#include "platform/host/terminal/terminal_caps.h"

namespace host::display {

/* A terminal rendition: colours (terminal colour numbers, RGB | 0xRRGGBB, or DEFAULT_COLOUR)
   and attributes. */
struct Pen {
    static constexpr uint32_t RGB = 0x1000000;
    static constexpr uint32_t DEFAULT_COLOUR = 0x2000000;
    enum : uint8_t { BOLD = 1, UNDERLINE = 2, BLINK = 4, REVERSE = 8 };
    uint32_t fg = DEFAULT_COLOUR, bg = DEFAULT_COLOUR;
    uint8_t flags = 0;
    bool operator==(const Pen &) const = default;
};

/* How the adapter shows an attribute, and whether the character is shown at all. */
struct Look {
    Pen pen;
    bool invisible = false;
};

enum class Style { colour, grey, mono };

/* How PC colours become terminal colours. */
struct ColourPlan {
    int colours = 8;     /* the terminal's palette: 0, 8, 16 or 256 entries */
    bool pc_rgb = false; /* by the PC's RGB: the nearest of entries 16-255 (not the theme's 0-15) */
    bool direct = false; /* ... or that RGB itself, in 24-bit colour */
    bool theme = false;  /* the user wants the terminal's own colours, even for the monochrome
                            screen (its default foreground and background) */
};

/* The plan for a terminal; pc_palette false keeps the terminal's own palette. */
ColourPlan colour_plan(const terminal::TerminalCaps &caps, bool pc_palette);

/* The style in which a mode shows on a terminal with so many colours. */
Style style_for(uint8_t mode, int colours);
/* The look of an attribute byte in that style. */
Look look_for(uint8_t attribute, Style style, const ColourPlan &plan, bool blink_enabled);

class Renderer {
  public:
    Renderer();
    void configure(const terminal::TerminalCaps &caps, bool utf8, bool pc_palette = true);
    /* The terminal's size in rows and columns. */
    void resize(int rows, int columns);
    /* What the terminal shows is not known (just taken, resumed, resized): clear and redraw. */
    void invalidate() { invalid_ = true; }
    /* Appends to out what brings the terminal to the frame. */
    void render(const Frame &frame, std::string &out);
    /* The last render showed the notice that the terminal is too small, not the frame. */
    bool notice_shown() const { return notice_shown_; }

  private:
    /* What one terminal cell shows; spaces that show only a background compare by it alone. */
    struct Cell {
        uint8_t glyph = ' ';
        Pen pen;
        bool operator==(const Cell &) const = default;
    };
    enum class CursorState { unknown, hidden, shown };

    static Cell make_cell(uint8_t glyph, const Pen &pen);
    bool same_look(const Frame &frame) const;
    void clear_all(std::string &out);
    void render_notice(const Frame &frame, std::string &out);
    void move_to(int row, int column, std::string &out);
    void set_pen(const Pen &pen, std::string &out);
    /* The pen for a blank (a space that shows only its background) of background bg. */
    Pen blank_pen(uint32_t bg) const;
    void put_glyph(uint8_t glyph, std::string &out);
    std::size_t glyph_length(uint8_t glyph) const;
    void sgr_ansi(const Pen &to, std::string &out) const;
    void sgr_terminfo(const Pen &to, std::string &out) const;

    terminal::TerminalCaps caps_;
    ColourPlan plan_;
    bool utf8_ = true;
    int rows_ = 25, columns_ = 80;
    bool invalid_ = true;
    bool notice_shown_ = false;
    int notice_rows_ = 0, notice_columns_ = 0;
    Cell shown_[ROWS][MAX_COLUMNS];
    Pen pen_;
    int pen_row_ = 0, pen_column_ = 0;
    bool pen_column_known_ = false; /* false after the last column (pending wrap) */
    bool pen_row_known_ = false;
    CursorState cursor_ = CursorState::unknown;

    /* The frame drawn last, while shown_ still holds all of it (no clear, notice or resize
       since), so that unchanged rows cost a comparison of their cells. */
    Frame drawn_;
    bool drawn_valid_ = false;
    /* The looks of the 256 attributes in the style and blink setting they were made for. */
    Look looks_[256];
    bool looks_valid_ = false;
    Style looks_style_ = Style::colour;
    bool looks_blink_ = true;
};

} // namespace host::display

#endif
