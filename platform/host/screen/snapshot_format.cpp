/*
 * Writing and reading snapshot text. The writer works in the caller's buffer alone, as the
 * last snapshot is written from a signal handler. The reader takes the header line, 25 lines
 * of glyphs turned back into code page 437 bytes (a space stands for both 00h and 20h, which
 * look alike), an empty line, and 25 lines of attributes in hex, and refuses anything else
 * with the line it was found on.
 */
#include "platform/host/screen/snapshot_format.h"

#include <cstdio>
#include <vector>

#include "platform/host/screen/cp437.h"

namespace host::snapshot {

namespace {

const char hex_digits[] = "0123456789abcdef";

class Out {
  public:
    explicit Out(char *bytes) : bytes_(bytes) {}
    void put(char c) {
        if (length_ < MAX_TEXT) bytes_[length_++] = c;
    }
    void put(const char *s) {
        while (*s)
            put(*s++);
    }
    void hex(unsigned value, int digits) {
        for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
            put(hex_digits[(value >> shift) & 0x0F]);
    }
    void decimal(unsigned value) {
        char digits[12];
        int n = 0;
        do {
            digits[n++] = (char)('0' + value % 10);
            value /= 10;
        } while (value);
        while (n)
            put(digits[--n]);
    }
    std::size_t length() const { return length_; }

  private:
    char *bytes_;
    std::size_t length_ = 0;
};

std::vector<std::string> split_lines(const std::string &text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool fail(std::string &error, int line, const std::string &why) {
    error = "line " + std::to_string(line) + ": " + why;
    return false;
}

bool parse_header(const std::string &line, Screen &s, std::string &error) {
    unsigned mode, shape;
    int row, column, end = 0;
    if (std::sscanf(line.c_str(), "mode=%2x cursor=%d,%d shape=%4x%n", &mode, &row, &column, &shape,
                    &end) != 4 ||
        (size_t)end != line.size())
        return fail(error, 1, "not \"mode=MM cursor=R,C shape=SSSS\"");
    if (mode > 0x7F) return fail(error, 1, "no such video mode");
    s.mode = (int)mode;
    s.columns = columns_of_mode(s.mode);
    s.cursor_row = row;
    s.cursor_column = column;
    s.cursor_shape = (uint16_t)shape;
    return true;
}

bool parse_glyphs(const std::string &line, int number, int row, Screen &s, std::string &error) {
    size_t i = 0;
    for (int column = 0; column < s.columns; ++column) {
        if (i >= line.size())
            return fail(error, number, "fewer than " + std::to_string(s.columns) + " glyphs");
        size_t length = (uint8_t)line[i] < 0x80    ? 1
                        : (line[i] & 0xE0) == 0xC0 ? 2
                        : (line[i] & 0xF0) == 0xE0 ? 3
                                                   : 4;
        const int byte = cp437_from_utf8(std::string_view(line).substr(i, length));
        if (byte < 0)
            return fail(error, number,
                        "column " + std::to_string(column + 1) + " is no code page 437 glyph");
        s.chars[row][column] = (uint8_t)byte;
        i += length;
    }
    if (i != line.size())
        return fail(error, number, "more than " + std::to_string(s.columns) + " glyphs");
    return true;
}

bool parse_attributes(const std::string &line, int number, int row, Screen &s, std::string &error) {
    if (line.size() != (size_t)s.columns * 2)
        return fail(error, number, "not " + std::to_string(s.columns * 2) + " hex digits");
    for (int column = 0; column < s.columns; ++column) {
        int high = hex_digit(line[(size_t)column * 2]),
            low = hex_digit(line[(size_t)column * 2 + 1]);
        if (high < 0 || low < 0) return fail(error, number, "not lowercase hex digits");
        s.attributes[row][column] = (uint8_t)(high << 4 | low);
    }
    return true;
}

} // namespace

int columns_of_mode(int mode) {
    return mode == 0 || mode == 1 || mode == 4 || mode == 5 ? 40 : 80;
}

void screen_of_frame(const Frame &frame, Screen &screen) {
    screen.mode = frame.mode;
    screen.columns = frame.columns > MAX_COLUMNS ? MAX_COLUMNS : frame.columns;
    screen.cursor_row = frame.cursor_position >> 8;
    screen.cursor_column = frame.cursor_position & 0xFF;
    screen.cursor_shape = frame.cursor_shape;
    for (int row = 0; row < ROWS; ++row)
        for (int column = 0; column < screen.columns; ++column) {
            const uint16_t cell = frame.cell(row, column);
            screen.chars[row][column] = (uint8_t)cell;
            screen.attributes[row][column] = (uint8_t)(cell >> 8);
        }
}

std::size_t format_into(const Screen &s, char *bytes) {
    Out out(bytes);
    const int columns = s.columns < 0 ? 0 : s.columns > MAX_COLUMNS ? MAX_COLUMNS : s.columns;
    out.put("mode=");
    out.hex((unsigned)s.mode & 0xFF, 2);
    out.put(" cursor=");
    out.decimal((unsigned)s.cursor_row);
    out.put(',');
    out.decimal((unsigned)s.cursor_column);
    out.put(" shape=");
    out.hex(s.cursor_shape, 4);
    out.put('\n');
    for (int row = 0; row < ROWS; ++row) {
        for (int column = 0; column < columns; ++column)
            out.put(cp437_to_utf8(s.chars[row][column]));
        out.put('\n');
    }
    out.put('\n');
    for (int row = 0; row < ROWS; ++row) {
        for (int column = 0; column < columns; ++column)
            out.hex(s.attributes[row][column], 2);
        out.put('\n');
    }
    return out.length();
}

std::string format(const Screen &screen) {
    std::string text(MAX_TEXT, '\0');
    text.resize(format_into(screen, text.data()));
    return text;
}

bool parse(const std::string &text, Screen &screen, std::string &error) {
    const std::vector<std::string> lines = split_lines(text);
    if (lines.size() != 2 * ROWS + 2)
        return fail(error, (int)lines.size(),
                    "a snapshot has 52 lines, this has " + std::to_string(lines.size()));
    Screen s;
    if (!parse_header(lines[0], s, error)) return false;
    for (int row = 0; row < ROWS; ++row)
        if (!parse_glyphs(lines[(size_t)row + 1], row + 2, row, s, error)) return false;
    if (!lines[ROWS + 1].empty()) return fail(error, ROWS + 2, "not empty");
    for (int row = 0; row < ROWS; ++row)
        if (!parse_attributes(lines[(size_t)row + ROWS + 2], row + ROWS + 3, row, s, error))
            return false;
    screen = s;
    return true;
}

} // namespace host::snapshot
