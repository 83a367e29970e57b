/*
 * Drawing the screen. The cursor is a block of the cell's foreground colour over the lines
 * its shape names, counted in the character cell of the adapter that shows the mode (8 lines
 * on the colour adapter, 14 on the monochrome one) and stretched to the 16 lines drawn here; a
 * start line above the end line gives the colour adapter's two-part cursor, and bit 5 of the
 * start line hides it.
 */
#include "tools/qxshot/screen_image.h"

#include "platform/host/screen/pc_colours.h"

namespace qxshot {

Rgb pc_colour(int number) {
    const uint32_t c = host::PC_RGB[number & 15];
    return {(uint8_t)(c >> 16), (uint8_t)(c >> 8), (uint8_t)c};
}

namespace {

constexpr int CELL_HEIGHT = 16;

/* A colour's brightness as a grey (ITU-R 601 weights). */
Rgb grey_of(Rgb c) {
    uint8_t l = (uint8_t)((299 * c.r + 587 * c.g + 114 * c.b + 500) / 1000);
    return {l, l, l};
}

void draw_cursor(const Screen &s, int cell_width, Image &image) {
    if (s.cursor_row < 0 || s.cursor_row >= ROWS || s.cursor_column < 0 ||
        s.cursor_column >= s.columns)
        return;
    const int start = (s.cursor_shape >> 8) & 0x1F, end = s.cursor_shape & 0x1F;
    if (s.cursor_shape & host::CURSOR_HIDDEN) return;
    const int lines = s.mode == 7 ? 14 : 8; /* the adapter's own character cell */
    if (start >= lines) return;
    auto lit = [&](int line) {
        return start <= end ? line >= start && line <= end : line >= start || line <= end;
    };
    const Rgb colour = look_of(s.mode, s.attributes[s.cursor_row][s.cursor_column]).foreground;
    const int x0 = s.cursor_column * cell_width, y0 = s.cursor_row * CELL_HEIGHT;
    for (int y = 0; y < CELL_HEIGHT; ++y) {
        if (!lit(y * lines / CELL_HEIGHT)) continue;
        for (int x = 0; x < cell_width; ++x)
            image.at(x0 + x, y0 + y) = colour;
    }
}

} // namespace

CellLook look_of(int mode, uint8_t attribute) {
    CellLook look;
    if (mode == 7) {
        const Rgb black = pc_colour(0), normal = pc_colour(7), intense = pc_colour(15);
        const int fg = attribute & 7, bg = (attribute >> 4) & 7;
        look.background = black;
        if (fg == 0 && bg == 0) {
            look.foreground = black;
        } else if (fg == 0 && bg == 7) {
            look.foreground = black;
            look.background = normal;
        } else {
            look.foreground = (attribute & 8) ? intense : normal;
            look.underline = fg == 1;
        }
        return look;
    }
    look.foreground = pc_colour(attribute & 15);
    look.background = pc_colour((attribute >> 4) & 7);
    if (mode == 0 || mode == 2) {
        look.foreground = grey_of(look.foreground);
        look.background = grey_of(look.background);
    }
    return look;
}

namespace {

/* One cell of cell_width dots (8, or 16 with each dot doubled) at row and column. */
void draw_cell(int row, int column, int cell_width, uint8_t c, const CellLook &look,
               const Font &font, Image &image) {
    const int dot_width = cell_width / 8;
    for (int y = 0; y < CELL_HEIGHT; ++y) {
        for (int x = 0; x < cell_width; ++x) {
            bool lit = font.dot(c, x / dot_width, y) || (look.underline && y == CELL_HEIGHT - 2);
            image.at(column * cell_width + x, row * CELL_HEIGHT + y) =
                lit ? look.foreground : look.background;
        }
    }
}

} // namespace

Image draw_screen(const Screen &s, const Font &font) {
    Image image;
    const int cell_width = IMAGE_WIDTH / s.columns;
    for (int row = 0; row < ROWS; ++row)
        for (int column = 0; column < s.columns; ++column)
            draw_cell(row, column, cell_width, s.chars[row][column],
                      look_of(s.mode, s.attributes[row][column]), font, image);
    draw_cursor(s, cell_width, image);
    return image;
}

Image draw_looked_screen(const LookedScreen &screen, const Font &font) {
    Image image;
    for (int row = 0; row < ROWS && row < (int)screen.size(); ++row)
        for (int column = 0; column < 80 && column < (int)screen[row].size(); ++column)
            draw_cell(row, column, IMAGE_WIDTH / 80, screen[row][column].glyph,
                      screen[row][column].look, font, image);
    return image;
}

} // namespace qxshot
