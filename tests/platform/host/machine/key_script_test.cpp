/*
 * Key scripts: characters, quoted text, key names and raw words become the BIOS key words of a
 * US keyboard.
 */
#include <gtest/gtest.h>

#include "platform/host/machine/key_script.h"

namespace {

std::vector<uint16_t> keys_of(const std::string &script) {
    std::vector<uint16_t> keys;
    std::string error;
    EXPECT_TRUE(host::parse_key_script(script, keys, error)) << script << ": " << error;
    return keys;
}

} // namespace

TEST(KeyScript, TokensBecomeBiosKeyWords) {
    struct Case {
        const char *script;
        std::vector<uint16_t> words;
    } cases[] = {
        {"a A 1 !", {0x1E61, 0x1E41, 0x0231, 0x0221}},
        {"\"ab c\"", {0x1E61, 0x3062, 0x3920, 0x2E63}},
        {"Enter esc TAB Backspace Space", {0x1C0D, 0x011B, 0x0F09, 0x0E08, 0x3920}},
        {"Up Down Left Right Home End PgUp PgDn",
         {0x4800, 0x5000, 0x4B00, 0x4D00, 0x4700, 0x4F00, 0x4900, 0x5100}},
        {"Ins Del F1 F10", {0x5200, 0x5300, 0x3B00, 0x4400}},
        {"Ctrl+Left Ctrl+Right Ctrl+PgUp ctrl+pgdn", {0x7300, 0x7400, 0x8400, 0x7600}},
        {"0x1234 0xabcd", {0x1234, 0xABCD}},
        {"/ ? \\ ` ~ =", {0x352F, 0x353F, 0x2B5C, 0x2960, 0x297E, 0x0D3D}},
        {"  \n ", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(keys_of(c.script), c.words) << c.script;
}

TEST(KeyScript, BadTokensAreRefused) {
    for (const char *script : {"Bogus", "F11", "0x12", "0x12345", "\"unclosed", "Enter Ctrl+Up"}) {
        std::vector<uint16_t> keys;
        std::string error;
        EXPECT_FALSE(host::parse_key_script(script, keys, error)) << script;
        EXPECT_FALSE(error.empty());
    }
}
