/*
 * A model of the 80 x 25 text screen for comparing whole screens with the host PC's snapshot
 * files: cells are filled by small drawing helpers, then rendered in the snapshot format
 * (header line, 25 rows of code page 437 glyphs in UTF-8, an empty line, 25 rows of attributes
 * as hex) and compared row by row.
 */
#ifndef QX_TESTS_SCREEN_MODEL_H
#define QX_TESTS_SCREEN_MODEL_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "support/snapshot_files.h"

namespace qxtest {

enum { ROWS = 25, COLUMNS = 80 };

struct Screen {
    int mode = 3;
    int cursor_row = 0, cursor_col = 0;
    uint16_t shape = 0x2000;
    int columns = COLUMNS; /* 40 in modes 0, 1, 4 and 5 */
    uint8_t ch[ROWS][COLUMNS];
    uint8_t attr[ROWS][COLUMNS];

    /* A screen as the BIOS leaves it after a mode change: blanks in light grey on black. */
    Screen();

    void put(int row, int col, uint8_t c, uint8_t a);
    void text(int row, int col, std::string_view s, uint8_t a);
    void fill(int top, int left, int rows, int cols, uint8_t c, uint8_t a);
    /* A window with a single-line border: interior filled, then the border. */
    void single_box(int row, int col, int height, int width, uint8_t a);
    /* A window with the shadow border: face-coloured panel, shadow right and below, the two
       outer corners half blocks over what the window covers. */
    void shadow_box(int row, int col, int height, int width, uint8_t a);
};

/* The screen as the snapshot file of it would be. */
SnapshotFile render(const Screen &screen);

/* Header, every text row and every attribute row equal; a failure names each row that differs,
   the first differing column, and both versions of the row. */
::testing::AssertionResult same_screen(const SnapshotFile &actual, const Screen &expected);

} // namespace qxtest

#endif
