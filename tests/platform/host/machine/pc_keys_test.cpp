/*
 * The PC keyboard's key words against the BIOS's tables: a key with each shift state, the
 * characters' keys, Alt and Ctrl with a character's key, and the numeric keypad.
 */
#include <gtest/gtest.h>

#include "platform/host/machine/pc_keys.h"

namespace {

using host::Key;
using host::MOD_ALT;
using host::MOD_CTRL;
using host::MOD_SHIFT;

struct KeyCase {
    Key key;
    unsigned modifiers;
    uint16_t word;
};

TEST(PcKeys, EveryKeyHasTheWordOfItsShiftState) {
    const KeyCase cases[] = {
        {Key::up, 0, 0x4800},
        {Key::down, MOD_SHIFT, 0x5000},
        {Key::left, MOD_CTRL, 0x7300},
        {Key::right, MOD_ALT, 0x9D00},
        {Key::page_down, MOD_CTRL, 0x7600},
        {Key::del, MOD_ALT, 0xA300},
        {Key::f1, 0, 0x3B00},
        {Key::f10, 0, 0x4400},
        {Key::f1, MOD_SHIFT, 0x5400},
        {Key::f10, MOD_CTRL, 0x6700},
        {Key::f10, MOD_ALT, 0x7100},
        {Key::enter, MOD_CTRL, 0x1C0A},
        {Key::enter, MOD_ALT, 0x1C00},
        {Key::tab_key, MOD_SHIFT, 0x0F00},
        {Key::tab_key, MOD_CTRL, 0x9400},
        {Key::escape, MOD_CTRL, 0x011B},
        {Key::escape, MOD_ALT, 0x0100},
        {Key::backspace, MOD_CTRL, 0x0E7F},
        /* Alt counts first, then Ctrl, then Shift */
        {Key::home, MOD_ALT | MOD_CTRL | MOD_SHIFT, 0x9700},
        {Key::f2, MOD_CTRL | MOD_SHIFT, 0x5F00},
    };
    for (const KeyCase &c : cases)
        EXPECT_EQ(host::key_word(c.key, c.modifiers), c.word)
            << (int)c.key << " with " << c.modifiers;
}

TEST(PcKeys, CharactersHaveTheWordsOfTheirKeys) {
    const struct {
        uint8_t ch;
        uint16_t word, alt, ctrl;
    } cases[] = {
        {'a', 0x1E61, 0x1E00, 0x1E61},
        {'A', 0x1E41, 0x1E00, 0x1E41},
        {'!', 0x0221, 0x7800, 0x0221},
        {'=', 0x0D3D, 0x8300, 0x0D3D},
        {'?', 0x353F, 0x3500, 0x353F},
        {' ', 0x3920, 0x3920, 0x3920},
        {0x0D, 0x1C0D, 0, 0x1C0D},
        {0x1B, 0x011B, 0, 0x011B},
        {0x01, 0x1E01, 0, 0x1E01},
        {0x00, 0, 0, 0x0300},
        {0x1C, 0, 0, 0x2B1C},
        {0x1F, 0, 0, 0x0C1F},
        {0x7F, 0, 0, 0},
        {0xE9, 0, 0, 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(host::key_word_for_char(c.ch), c.word) << (int)c.ch;
        EXPECT_EQ(host::alt_key_word(c.ch), c.alt) << (int)c.ch;
        EXPECT_EQ(host::ctrl_key_word(c.ch), c.ctrl) << (int)c.ch;
    }
}

TEST(PcKeys, TheKeypadHasItsOwnScanCodes) {
    const struct {
        uint8_t ch;
        uint16_t word;
    } cases[] = {{'0', 0x5230},  {'5', 0x4C35}, {'9', 0x4939}, {'.', 0x532E},
                 {'+', 0x4E2B},  {'-', 0x4A2D}, {'*', 0x372A}, {'/', 0x352F},
                 {0x0D, 0x1C0D}, {',', 0},      {'=', 0},      {'a', 0}};
    for (const auto &c : cases)
        EXPECT_EQ(host::keypad_key_word(c.ch), c.word) << c.ch;
}

} // namespace
