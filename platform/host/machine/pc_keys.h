/*
 * The PC keyboard's key words, the one place they are written down: what the BIOS keyboard
 * service gives (scan code * 256 + ASCII) for a key of the US layout with the shift keys held,
 * on the enhanced keyboard. Whatever makes keys for the PC takes its words from here: the key
 * script, and a front end's decoder of its own keys (the terminal's).
 */
#ifndef QX_HOST_PC_KEYS_H
#define QX_HOST_PC_KEYS_H

#include <cstdint>

namespace host {

/* The PC keys that have several key words, one per shift state. */
enum class Key : uint8_t {
    up,
    down,
    left,
    right,
    home,
    end,
    page_up,
    page_down,
    insert,
    del,
    f1,
    f2,
    f3,
    f4,
    f5,
    f6,
    f7,
    f8,
    f9,
    f10,
    enter,
    tab_key, /* not tab, which terminfo's term.h takes for a macro */
    escape,
    backspace,
};

/* Shift keys held, as bits: the order xterm counts them in (its modifier parameter minus one). */
enum : unsigned { MOD_SHIFT = 1, MOD_ALT = 2, MOD_CTRL = 4 };

/* The key word of a key with modifiers, or 0 when the PC keyboard gives none. With several
   held, Alt counts first, then Ctrl, then Shift, as the BIOS takes them. */
uint16_t key_word(Key key, unsigned modifiers);

/* The key word for an ASCII character: the key that types it (Enter, Esc, Backspace and Tab
   for 0Dh, 1Bh, 08h and 09h, Ctrl and a letter for 01h to 1Ah), or 0 when no single key gives
   it. */
uint16_t key_word_for_char(uint8_t ch);

/* The key word for Alt with an ASCII character (scan code, ASCII 0), or 0. */
uint16_t alt_key_word(uint8_t ch);

/* The key word for Ctrl with the key of a control character (00h to 1Fh): Ctrl+2 for 00h,
   Ctrl+\, Ctrl+], Ctrl+6 and Ctrl+- for 1Ch to 1Fh, else as key_word_for_char. */
uint16_t ctrl_key_word(uint8_t ch);

/* The key word of the numeric keypad's key for a character with NumLock on ('0' to '9', '.',
   '+', '-', '*', '/', and Enter for 0Dh), or 0 when the keypad has none. */
uint16_t keypad_key_word(uint8_t ch);

} // namespace host

#endif
