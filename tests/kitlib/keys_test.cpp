/*
 * Key codes from the BIOS keyboard service, the waiting-key question, and the saved cursor
 * shape.
 */
#include <gtest/gtest.h>

#include "host_pc.h"
#include "kitlib/keys.h"
#include "kitlib/screen.h"
#include "platform/host/devices/keyboard.h"
#include "platform/host/devices/video.h"
#include "platform/host/machine/key_script.h"
#include "platform/host/machine/pc_keys.h"
#include "support/virtual_pc.h"

using namespace qxtest;

namespace {

const uint16_t saved_shape_at_load = saved_cursor_shape;

struct KeyCase {
    const char *name;
    uint16_t word; /* as the BIOS gives it */
    uint16_t code; /* as read_key gives it */
};

class KeyCodes : public ::testing::TestWithParam<KeyCase> {
  protected:
    void SetUp() override { boot(host::Adapter::ega, 3); }
};

TEST_P(KeyCodes, ReadKeyGivesAsciiOrHundredHexPlusScanCode) {
    host::keyboard::push_key(GetParam().word);
    EXPECT_EQ(read_key(), GetParam().code);
    EXPECT_EQ(host::keyboard::keys_queued(), 0u);
}

TEST_P(KeyCodes, ReadKeyWordGivesTheBiosWord) {
    host::keyboard::push_key(GetParam().word);
    EXPECT_EQ(read_key_word(), GetParam().word);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyCodes,
    ::testing::Values(KeyCase{"Up", 0x4800, KEY_UP}, KeyCase{"a", 0x1E61, 0x61},
                      KeyCase{"CtrlPgUp", 0x8400, KEY_CTRL_PGUP},
                      KeyCase{"CtrlPgDn", 0x7600, KEY_CTRL_PGDN},
                      KeyCase{"CtrlLeft", 0x7300, KEY_CTRL_LEFT},
                      KeyCase{"CtrlRight", 0x7400, KEY_CTRL_RIGHT},
                      KeyCase{"Home", 0x4700, KEY_HOME}, KeyCase{"End", 0x4F00, KEY_END},
                      KeyCase{"Down", 0x5000, KEY_DOWN}, KeyCase{"Ins", 0x5200, KEY_INS},
                      KeyCase{"Del", 0x5300, KEY_DEL}, KeyCase{"Enter", 0x1C0D, KEY_ENTER},
                      KeyCase{"Esc", 0x011B, KEY_ESC}, KeyCase{"Backspace", 0x0E08, KEY_BACKSPACE},
                      KeyCase{"AltX", 0x2D00, 0x12D}, KeyCase{"Ebyte", 0x00E9, 0xE9}),
    [](const auto &info) { return std::string(info.param.name); });

/* The key script names give the words the tests above assume. */
TEST(KeyCodes, ScriptedKeysArriveAsKeyCodes) {
    host::Config config = qxtest::virtual_pc();
    config.script_keys = host::keys_of_script("Up a Ctrl+PgUp Enter");
    host::reset(config);
    EXPECT_EQ(read_key(), KEY_UP);
    EXPECT_EQ(read_key_word(), host::key_word_for_char('a'));
    EXPECT_EQ(read_key(), KEY_CTRL_PGUP);
    EXPECT_EQ(read_key(), KEY_ENTER);
}

TEST(KeyWaiting, ReportsAKeyWithoutTakingIt) {
    boot(host::Adapter::ega, 3);
    EXPECT_EQ(key_waiting(), 0);
    host::keyboard::push_key(0x4800);
    host::keyboard::push_key(0x1E61);
    EXPECT_EQ(key_waiting(), 1);
    EXPECT_EQ(key_waiting(), 1);
    EXPECT_EQ(host::keyboard::keys_queued(), 2u);
    EXPECT_EQ(read_key(), KEY_UP);
    EXPECT_EQ(key_waiting(), 1);
    EXPECT_EQ(read_key(), 0x61);
    EXPECT_EQ(key_waiting(), 0);
}

TEST(CursorShape, SavedShapeIsZeroAtLoad) {
    EXPECT_EQ(saved_shape_at_load, 0);
}

TEST(CursorShape, SaveKeepsTheShapeForShowAfterHide) {
    boot(host::Adapter::ega, 3);
    set_cursor_shape(0x0507);
    EXPECT_EQ(save_cursor_shape(), 0x0507);
    EXPECT_EQ(saved_cursor_shape, 0x0507);
    hide_cursor();
    EXPECT_EQ(host::video::cursor_shape(), CURSOR_HIDDEN);
    show_cursor();
    EXPECT_EQ(host::video::cursor_shape(), 0x0507);
}

TEST(CursorShape, SavesTheShapeTheModeSet) {
    boot(host::Adapter::mda, 7);
    EXPECT_EQ(save_cursor_shape(), host::video::cursor_shape());
    set_display_type(0); /* hides it */
    show_cursor();
    EXPECT_EQ(host::video::cursor_shape(), saved_cursor_shape);
    EXPECT_NE(saved_cursor_shape, CURSOR_HIDDEN);
}

} // namespace
