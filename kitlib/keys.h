/*
 * Keyboard and cursor: one 16-bit key code per keystroke (the ASCII code, or 100h + the scan
 * code for keys without one), and the saved cursor shape for text entry.
 */
#ifndef QX_KITLIB_KEYS_H
#define QX_KITLIB_KEYS_H

#include <stdint.h>

enum {
    KEY_BACKSPACE = 0x08,
    KEY_ENTER = 0x0D,
    KEY_ESC = 0x1B,
    KEY_HOME = 0x147,
    KEY_UP = 0x148,
    KEY_END = 0x14F,
    KEY_DOWN = 0x150,
    KEY_INS = 0x152,
    KEY_DEL = 0x153,
    KEY_CTRL_LEFT = 0x173,
    KEY_CTRL_RIGHT = 0x174,
    KEY_CTRL_PGDN = 0x176,
    KEY_CTRL_PGUP = 0x184,
};

extern uint16_t saved_cursor_shape;

uint16_t read_key(void);
uint16_t read_key_word(void);
int16_t key_waiting(void);
uint16_t save_cursor_shape(void);
void show_cursor(void);
void hide_cursor(void);

#endif
