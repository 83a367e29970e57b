/*
 * One picture of the PC's text screen, for any front end that draws it: the shown text buffer
 * with the state of the adapter that decides how it looks. The program thread takes these
 * pictures (drawing/frame_capture.h); a front end draws from them, never from the machine's
 * memory, so that it can draw while the program goes on.
 */
#ifndef QX_HOST_FRAME_H
#define QX_HOST_FRAME_H

#include <cstdint>

namespace host {

/* The text screen's size: 25 rows of 40 or 80 columns. */
constexpr int ROWS = 25;
constexpr int MAX_COLUMNS = 80;

/* In a cursor shape (start line * 256 + end line): bit 5 of the start line hides the cursor. */
constexpr uint16_t CURSOR_HIDDEN = 0x2000;

struct Frame {
    uint8_t mode = 3;
    uint8_t columns = 80; /* 40 in modes 0, 1, 4 and 5 */
    bool picture_on = true;
    bool blink = true; /* attribute bit 7 blinks; otherwise it brightens the background */
    uint16_t cursor_position = 0; /* row * 256 + column */
    uint16_t cursor_shape = 0x0607;
    uint16_t cells[ROWS * MAX_COLUMNS] =
        {}; /* attribute * 256 + character, row * columns + column */

    bool text_mode() const { return mode <= 3 || mode == 7; }
    uint16_t cell(int row, int column) const { return cells[row * columns + column]; }
};

} // namespace host

#endif
