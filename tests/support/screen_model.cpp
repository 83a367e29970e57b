/*
 * The screen model and the row-by-row comparison with snapshot files.
 */
#include "support/screen_model.h"

#include <cstdio>
#include <sstream>

#include "platform/host/screen/snapshot_format.h"

namespace qxtest {

Screen::Screen() {
    fill(0, 0, ROWS, COLUMNS, ' ', 0x07);
}

void Screen::put(int row, int col, uint8_t c, uint8_t a) {
    ch[row][col] = c;
    attr[row][col] = a;
}

void Screen::text(int row, int col, std::string_view s, uint8_t a) {
    for (size_t i = 0; i < s.size(); ++i)
        put(row, col + (int)i, (uint8_t)s[i], a);
}

void Screen::fill(int top, int left, int rows, int cols, uint8_t c, uint8_t a) {
    for (int r = top; r < top + rows; ++r)
        for (int k = left; k < left + cols; ++k)
            put(r, k, c, a);
}

void Screen::single_box(int row, int col, int height, int width, uint8_t a) {
    int bottom = row + height - 1, right = col + width - 1;
    fill(row + 1, col + 1, height - 2, width - 2, ' ', a);
    put(row, col, 0xDA, a);
    put(row, right, 0xBF, a);
    put(bottom, col, 0xC0, a);
    put(bottom, right, 0xD9, a);
    for (int k = col + 1; k < right; ++k) {
        put(row, k, 0xC4, a);
        put(bottom, k, 0xC4, a);
    }
    for (int r = row + 1; r < bottom; ++r) {
        put(r, col, 0xB3, a);
        put(r, right, 0xB3, a);
    }
}

void Screen::shadow_box(int row, int col, int height, int width, uint8_t a) {
    int bottom = row + height - 1, right = col + width - 1;
    fill(row + 1, col + 1, height - 2, width - 2, ' ', a);
    uint8_t under_bottom_left = attr[bottom][col], under_top_right = attr[row][right];
    put(row, col, ' ', a);
    put(bottom, right, 0xDB, a);
    put(bottom, col, 0xDF, (uint8_t)((under_bottom_left & 0xF0) + (a >> 4)));
    put(row, right, 0xDC, (uint8_t)((under_top_right & 0xF0) | (a & 0x0F)));
    for (int k = col + 1; k < right; ++k) {
        put(row, k, ' ', a);
        put(bottom, k, 0xDC, a);
    }
    for (int r = row + 1; r < bottom; ++r) {
        put(r, col, ' ', a);
        put(r, right, 0xDB, a);
    }
}

SnapshotFile render(const Screen &screen) {
    host::snapshot::Screen s;
    s.mode = screen.mode;
    s.columns = screen.columns;
    s.cursor_row = screen.cursor_row;
    s.cursor_column = screen.cursor_col;
    s.cursor_shape = screen.shape;
    for (int r = 0; r < ROWS; ++r)
        for (int c = 0; c < screen.columns; ++c) {
            s.chars[r][c] = screen.ch[r][c];
            s.attributes[r][c] = screen.attr[r][c];
        }
    return parse_snapshot(host::snapshot::format(s));
}

static int first_difference(const std::vector<std::string> &a, const std::vector<std::string> &b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return (int)i;
    return (int)n;
}

static std::vector<std::string> pairs_of(const std::string &hex_row) {
    std::vector<std::string> cells;
    for (size_t i = 0; i < hex_row.size(); i += 2)
        cells.push_back(hex_row.substr(i, 2));
    return cells;
}

::testing::AssertionResult same_screen(const SnapshotFile &actual, const Screen &expected_screen) {
    SnapshotFile expected = render(expected_screen);
    std::ostringstream why;
    int differences = 0;
    if (actual.header != expected.header) {
        ++differences;
        why << "header:\n  expected " << expected.header << "\n  actual   " << actual.header
            << "\n";
    }
    for (int r = 0; r < ROWS; ++r) {
        std::string got = r < (int)actual.text_rows.size() ? actual.text_rows[r] : "<missing>";
        if (got != expected.text_rows[r]) {
            ++differences;
            why << "text row " << r << ", from column "
                << first_difference(cells_of(got), cells_of(expected.text_rows[r]))
                << ":\n  expected |" << expected.text_rows[r] << "|\n  actual   |" << got << "|\n";
        }
    }
    for (int r = 0; r < ROWS; ++r) {
        std::string got = r < (int)actual.attr_rows.size() ? actual.attr_rows[r] : "<missing>";
        if (got != expected.attr_rows[r]) {
            ++differences;
            why << "attribute row " << r << ", from column "
                << first_difference(pairs_of(got), pairs_of(expected.attr_rows[r]))
                << ":\n  expected " << expected.attr_rows[r] << "\n  actual   " << got << "\n";
        }
    }
    if (differences == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differences << " difference(s)\n" << why.str();
}

} // namespace qxtest
