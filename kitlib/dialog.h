/*
 * Message boxes (press a key, or continue/cancel) at their fixed place, and one-line text
 * input inside a window.
 */
#ifndef QX_KITLIB_DIALOG_H
#define QX_KITLIB_DIALOG_H

#include <stdint.h>

#include "kitlib/window.h"

enum { BOX_PRESS_A_KEY = 0, BOX_CONFIRM = 1 };

int16_t message_box(int16_t kind, const char *line1, const char *line2, const char *line3,
                    const char *line4);
int16_t line_input(const window *w, int16_t row, int16_t col, uint8_t attr, int16_t max_length,
                   char *buffer, const char *initial);

#endif
