/*
 * The code page 437 tables: the glyphs the adapter's character generator draws, and ASCII
 * stand-ins that keep a screen readable.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/host/cp437.h"

namespace {

using host::cp437_to_ascii;
using host::cp437_to_utf8;

TEST(Cp437, GlyphsOfThePictureCharactersBoxesAndBlocks) {
    const std::pair<uint8_t, const char *> glyphs[] = {
        {0x00, " "}, {0x01, "☺"}, {0x02, "☻"}, {0x03, "♥"}, {0x04, "♦"},      {0x07, "•"},
        {0x0D, "♪"}, {0x10, "►"}, {0x11, "◄"}, {0x18, "↑"}, {0x19, "↓"},      {0x1A, "→"},
        {0x1B, "←"}, {0x1F, "▼"}, {0x20, " "}, {0x41, "A"}, {0x7E, "~"},      {0x7F, "⌂"},
        {0x80, "Ç"}, {0x82, "é"}, {0x9E, "₧"}, {0xA8, "¿"}, {0xB0, "░"},      {0xB1, "▒"},
        {0xB2, "▓"}, {0xB3, "│"}, {0xBA, "║"}, {0xBF, "┐"}, {0xC0, "└"},      {0xC4, "─"},
        {0xC5, "┼"}, {0xC9, "╔"}, {0xCD, "═"}, {0xD9, "┘"}, {0xDA, "┌"},      {0xDB, "█"},
        {0xDC, "▄"}, {0xDF, "▀"}, {0xE0, "α"}, {0xE1, "ß"}, {0xE6, "µ"},      {0xEC, "∞"},
        {0xF8, "°"}, {0xFB, "√"}, {0xFD, "²"}, {0xFE, "■"}, {0xFF, "\u00a0"},
    };
    for (auto [b, glyph] : glyphs)
        EXPECT_STREQ(cp437_to_utf8(b), glyph) << std::hex << (int)b;
}

TEST(Cp437, EveryByteIsOneDistinctCharacter) {
    std::set<std::string> seen;
    for (int b = 1; b < 256; ++b) {
        const std::string g = cp437_to_utf8((uint8_t)b);
        ASSERT_FALSE(g.empty());
        const auto lead = (unsigned char)g[0];
        const size_t length = lead < 0x80 ? 1 : lead >= 0xE0 ? 3 : 2;
        EXPECT_EQ(g.size(), length) << std::hex << b;
        for (size_t i = 1; i < g.size(); ++i)
            EXPECT_EQ((unsigned char)g[i] & 0xC0, 0x80) << std::hex << b;
        if (b >= 0x20 && b < 0x7F) {
            EXPECT_EQ(g, std::string(1, (char)b));
        }
        EXPECT_TRUE(seen.insert(g).second) << std::hex << b << " repeats " << g;
    }
}

TEST(Cp437, AsciiStandIns) {
    const std::pair<uint8_t, char> stand_ins[] = {
        {0x00, ' '}, {0x04, '*'}, {0x10, '>'}, {0x11, '<'}, {0x18, '^'}, {0x19, 'v'},
        {0xB3, '|'}, {0xBA, '|'}, {0xC4, '-'}, {0xCD, '-'}, {0xDA, '+'}, {0xBF, '+'},
        {0xC0, '+'}, {0xD9, '+'}, {0xC9, '+'}, {0xBB, '+'}, {0xC8, '+'}, {0xBC, '+'},
        {0xC5, '+'}, {0xCE, '+'}, {0xB0, '#'}, {0xB1, '#'}, {0xB2, '#'}, {0xDB, '#'},
        {0xDC, '#'}, {0xDF, '#'}, {0x82, 'e'}, {0x80, 'C'}, {0xFF, ' '},
    };
    for (auto [b, c] : stand_ins)
        EXPECT_EQ(cp437_to_ascii(b), c) << std::hex << (int)b;
    for (int b = 0; b < 256; ++b) {
        const char c = cp437_to_ascii((uint8_t)b);
        EXPECT_TRUE(c >= 0x20 && c < 0x7F) << std::hex << b;
        if (b >= 0x20 && b < 0x7F) {
            EXPECT_EQ(c, (char)b);
        }
    }
}

} // namespace
