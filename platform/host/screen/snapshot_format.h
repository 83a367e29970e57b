/*
 * The snapshot file format, the one place it is written down: the line
 * "mode=MM cursor=R,C shape=SSSS" (hex in lowercase, the cursor's row and column in decimal),
 * the 25 rows of the shown text buffer as code page 437 glyphs in UTF-8, an empty line, and the
 * 25 rows of attributes, two lowercase hex digits a cell; every line ends in a line feed. The
 * snapshot writer, qxshot, the DOS edition's runner, the benchmarks and the tests' screen
 * models all read and write it here.
 */
#ifndef QX_HOST_SNAPSHOT_FORMAT_H
#define QX_HOST_SNAPSHOT_FORMAT_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/host/screen/frame.h"

namespace host::snapshot {

/* The text screen's size (frame.h). */
using host::MAX_COLUMNS;
using host::ROWS;

/* The text columns of a video mode: 40 in modes 0, 1, 4 and 5, 80 in the others. */
int columns_of_mode(int mode);

struct Screen {
    int mode = 3;
    int columns = 80; /* columns_of_mode(mode) */
    int cursor_row = 0, cursor_column = 0;
    uint16_t cursor_shape = 0; /* start line in the high byte, end line in the low byte */
    uint8_t chars[ROWS][MAX_COLUMNS] = {};
    uint8_t attributes[ROWS][MAX_COLUMNS] = {};
};

/* A picture of the screen (frame.h) as a snapshot holds it. Async-signal-safe. */
void screen_of_frame(const Frame &frame, Screen &screen);

/* The longest text of a snapshot: the first line, 25 rows of at most three UTF-8 bytes a cell,
   the empty line and 25 rows of attributes, with their line feeds. */
constexpr std::size_t MAX_TEXT =
    64 + ROWS * (MAX_COLUMNS * 3 + 1) + 1 + ROWS * (MAX_COLUMNS * 2 + 1);

/* The text of a snapshot of screen into out (room for MAX_TEXT bytes); gives its length.
   Async-signal-safe: no heap, no stdio. */
std::size_t format_into(const Screen &screen, char *out);
std::string format(const Screen &screen);

/* Reads the text of a snapshot file. Anything but a snapshot is refused with the line it was
   found on in error ("line 3: ..."), so that no screen is ever misread. */
bool parse(const std::string &text, Screen &screen, std::string &error);

} // namespace host::snapshot

#endif
