/*
 * A text screen drawn as the PC's display shows it: each cell's glyph from the character
 * generator in its foreground colour on its background colour, 640 by 400 dots (8 by 16 a
 * cell in 80 columns; in 40 columns each dot twice as wide), and the cursor where the
 * snapshot has it.
 */
#ifndef QX_QXSHOT_SCREEN_IMAGE_H
#define QX_QXSHOT_SCREEN_IMAGE_H

#include <cstdint>
#include <vector>

#include "platform/host/screen/snapshot_format.h"
#include "tools/qxshot/psf_font.h"

namespace qxshot {

using host::snapshot::MAX_COLUMNS;
using host::snapshot::ROWS;
using host::snapshot::Screen;

constexpr int IMAGE_WIDTH = 640, IMAGE_HEIGHT = 400;

struct Rgb {
    uint8_t r, g, b;
    bool operator==(const Rgb &) const = default;
};

/* One of the sixteen colours of the PC's colour adapter, by colour number (attribute nibble). */
Rgb pc_colour(int number);

struct Image {
    std::vector<Rgb> dots = std::vector<Rgb>((size_t)IMAGE_WIDTH * IMAGE_HEIGHT);
    Rgb &at(int x, int y) { return dots[(size_t)y * IMAGE_WIDTH + (size_t)x]; }
    const Rgb &at(int x, int y) const { return dots[(size_t)y * IMAGE_WIDTH + (size_t)x]; }
};

/* The colours a cell's attribute gives in a video mode. Colour modes use the sixteen colours,
   bit 7 blinking (the adapter's default), so the background is one of the first eight and a
   blinking cell is drawn in its visible phase. Modes 0 and 2 show greys, as a colour adapter's
   composite output with the colour burst off; mode 7 is the monochrome adapter's: intense,
   underlined (foreground 1), reverse (black on white) or invisible (black on black). */
struct CellLook {
    Rgb foreground, background;
    bool underline = false;
};
CellLook look_of(int mode, uint8_t attribute);

Image draw_screen(const Screen &screen, const Font &font);

/* A text screen whose cells carry their colours themselves (as a terminal shows them): 25 rows
   of 80 cells, each a code page 437 glyph in its look, without a cursor. */
struct LookedCell {
    uint8_t glyph = ' ';
    CellLook look;
};
using LookedScreen = std::vector<std::vector<LookedCell>>;
Image draw_looked_screen(const LookedScreen &screen, const Font &font);

} // namespace qxshot

#endif
