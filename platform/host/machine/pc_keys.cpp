/*
 * The PC keyboard's key words.
 */
#include "platform/host/machine/pc_keys.h"

#include <cstring>

namespace host {

namespace {

/* none, shift, ctrl, alt, by Key up to del and from enter on; the enhanced keyboard's words
   for the grey keys. */
constexpr uint16_t key_words[][4] = {
    {0x4800, 0x4800, 0x8D00, 0x9800}, /* up */
    {0x5000, 0x5000, 0x9100, 0xA000}, /* down */
    {0x4B00, 0x4B00, 0x7300, 0x9B00}, /* left */
    {0x4D00, 0x4D00, 0x7400, 0x9D00}, /* right */
    {0x4700, 0x4700, 0x7700, 0x9700}, /* home */
    {0x4F00, 0x4F00, 0x7500, 0x9F00}, /* end */
    {0x4900, 0x4900, 0x8400, 0x9900}, /* page up */
    {0x5100, 0x5100, 0x7600, 0xA100}, /* page down */
    {0x5200, 0x5200, 0x9200, 0xA200}, /* insert */
    {0x5300, 0x5300, 0x9300, 0xA300}, /* delete */
    {0x1C0D, 0x1C0D, 0x1C0A, 0x1C00}, /* enter */
    {0x0F09, 0x0F00, 0x9400, 0xA500}, /* tab */
    {0x011B, 0x011B, 0x011B, 0x0100}, /* escape */
    {0x0E08, 0x0E08, 0x0E7F, 0x0E00}, /* backspace */
};

/* F1 with none, shift, ctrl, alt; F2 to F10 follow, one scan code each. */
constexpr uint16_t f1_words[] = {0x3B00, 0x5400, 0x5E00, 0x6800};

/* Scan codes of the US layout for the printable characters 20h to 7Eh: unshifted and shifted
   keys share a scan code. */
uint8_t scan_code_for_printable(uint8_t ch) {
    static const char *const rows[] = {
        /* scan 02h.. */ "1!2@3#4$5%6^7&8*9(0)-_=+",
        /* scan 10h.. */ "qQwWeErRtTyYuUiIoOpP[{]}",
        /* scan 1Eh.. */ "aAsSdDfFgGhHjJkKlL;:'\"`~",
        /* scan 2Bh.. */ "\\|zZxXcCvVbBnNmM,<.>/?",
    };
    static const uint8_t first_scan[] = {0x02, 0x10, 0x1E, 0x2B};
    if (ch == ' ') return 0x39;
    for (int row = 0; row < 4; ++row) {
        const char *p = std::strchr(rows[row], ch);
        if (p && ch) return (uint8_t)(first_scan[row] + (p - rows[row]) / 2);
    }
    return 0;
}

} // namespace

uint16_t key_word(Key key, unsigned modifiers) {
    int column = (modifiers & MOD_ALT)     ? 3
                 : (modifiers & MOD_CTRL)  ? 2
                 : (modifiers & MOD_SHIFT) ? 1
                                           : 0;
    if (key >= Key::f1 && key <= Key::f10)
        return (uint16_t)(f1_words[column] + (((int)key - (int)Key::f1) << 8));
    const int row = key < Key::f1 ? (int)key : (int)key - ((int)Key::f10 - (int)Key::f1 + 1);
    return key_words[row][column];
}

uint16_t key_word_for_char(uint8_t ch) {
    switch (ch) {
    case 0x0D:
        return key_word(Key::enter, 0);
    case 0x1B:
        return key_word(Key::escape, 0);
    case 0x08:
        return key_word(Key::backspace, 0);
    case 0x09:
        return key_word(Key::tab_key, 0);
    default:
        break;
    }
    if (ch >= 0x20 && ch < 0x7F) {
        uint8_t scan = scan_code_for_printable(ch);
        if (scan) return (uint16_t)(scan << 8 | ch);
    }
    if (ch >= 1 && ch <= 26) { /* Ctrl+letter */
        uint8_t scan = scan_code_for_printable((uint8_t)('a' + ch - 1));
        return (uint16_t)(scan << 8 | ch);
    }
    return 0;
}

uint16_t alt_key_word(uint8_t ch) {
    if (ch == ' ') return 0x3920;
    if (ch < 0x20 || ch > 0x7E) return 0;
    /* By the key, not the character: Alt with Shift+1 (!) is Alt+1. The top row from 1 to =
       (scan codes 02h to 0Dh) has Alt words of its own, 78h to 83h. */
    const int scan = key_word_for_char(ch) >> 8;
    if (scan >= 0x02 && scan <= 0x0D) return (uint16_t)((scan + 0x76) << 8);
    return (uint16_t)(scan << 8);
}

uint16_t ctrl_key_word(uint8_t ch) {
    switch (ch) {
    case 0x00:
        return 0x0300; /* Ctrl+2 */
    case 0x1C:
        return 0x2B1C;
    case 0x1D:
        return 0x1B1D;
    case 0x1E:
        return 0x071E;
    case 0x1F:
        return 0x0C1F;
    default:
        return key_word_for_char(ch);
    }
}

uint16_t keypad_key_word(uint8_t ch) {
    static const char keys[] = "*+-./0123456789";
    static const uint16_t words[] = {0x372A, 0x4E2B, 0x4A2D, 0x532E, 0x352F, 0x5230, 0x4F31, 0x5032,
                                     0x5133, 0x4B34, 0x4C35, 0x4D36, 0x4737, 0x4838, 0x4939};
    if (ch == 0x0D) return key_word(Key::enter, 0);
    for (int i = 0; keys[i]; ++i)
        if ((uint8_t)keys[i] == ch) return words[i];
    return 0;
}

} // namespace host
