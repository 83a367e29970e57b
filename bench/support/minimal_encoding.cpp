/*
 * Counting the minimal encoding.
 */
#include "bench/support/minimal_encoding.h"

#include <cstring>
#include <string>

#include "platform/host/screen/cp437.h"

namespace qxbench {

namespace {

constexpr uint16_t BLANK = 0x0720;

std::size_t digits(int n) {
    return n >= 100 ? 3 : n >= 10 ? 2 : 1;
}

/* A cell as the terminal shows it: the glyph, and the attribute (00h shows as a space). */
uint16_t shown(uint16_t cell) {
    return (cell & 0xFF) ? cell : (uint16_t)(cell | ' ');
}

/* The SGR parameters that change the colours (and blink) of from into to. */
std::size_t sgr_bytes(int from, uint8_t to) {
    std::size_t codes = 0, length = 0;
    auto add = [&](std::size_t n) {
        ++codes;
        length += n;
    };
    if (from < 0 || (from & 0x0F) != (to & 0x0F)) add(2); /* 30-37, 90-97 */
    if (from < 0 || (from & 0x70) != (to & 0x70)) add(2); /* 40-47 */
    if (from < 0 ? (to & 0x80) : (from & 0x80) != (to & 0x80)) add(to & 0x80 ? 1 : 2); /* 5, 25 */
    return codes ? 3 + length + codes - 1 : 0;
}

} // namespace

std::size_t minimal_bytes(const host::Frame *from, const host::Frame &to) {
    std::size_t bytes = from ? 0 : std::strlen("\x1b[H\x1b[2J");
    int pen = -1; /* unknown */
    int cursor_row = -1, cursor_column = -1;
    for (int r = 0; r < host::ROWS; ++r) {
        for (int c = 0; c < to.columns; ++c) {
            const uint16_t want = shown(to.cell(r, c));
            const uint16_t have = from ? shown(from->cell(r, c)) : BLANK;
            if (want == have) continue;
            if (r != cursor_row || c != cursor_column)
                bytes += 4 + digits(r + 1) + digits(c + 1); /* CSI r ; c H */
            const uint8_t attribute = (uint8_t)(want >> 8);
            if (pen != attribute) bytes += sgr_bytes(pen, attribute);
            pen = attribute;
            bytes += std::strlen(host::cp437_to_utf8((uint8_t)want));
            cursor_row = r;
            cursor_column = c + 1;
        }
    }
    return bytes;
}

} // namespace qxbench
