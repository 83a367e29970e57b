/*
 * The settings file test directory, and records to compare with.
 */
#include "settings_dir.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

#include "support/files.h"

namespace qxtest {

void SettingsDir::SetUp() {
    KitScreen::SetUp();
    old_cwd_ = std::filesystem::current_path().string();
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
}

void SettingsDir::TearDown() {
    EXPECT_EQ(chdir(old_cwd_.c_str()), 0);
    KitScreen::TearDown();
}

void SettingsDir::write_file(const std::string &name, const std::string &bytes) {
    ASSERT_TRUE(qxtest::write_file(dir.file(name), bytes)) << name;
}

std::optional<std::string> SettingsDir::read_file(const std::string &name) {
    /* Only a plain file: a link to /dev/full would read for ever. */
    std::error_code ec;
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(dir.file(name), ec)))
        return std::nullopt;
    if (access(dir.file(name).c_str(), R_OK) != 0) return std::nullopt;
    return qxtest::read_file(dir.file(name));
}

std::vector<std::string> SettingsDir::names() {
    std::vector<std::string> v;
    for (const auto &e : std::filesystem::directory_iterator(dir.path()))
        v.push_back(e.path().filename().string());
    std::sort(v.begin(), v.end());
    return v;
}

const std::string COLOUR_DEFAULTS_FILE =
    "VELMORA=0\r\nVidType=1\r\nNoSnow=0\r\nTitleForeCol=0\r\nTitleBackCol=7\r\n"
    "TextForeCol=7\r\nTextBackCol=1\r\nTextHiliteCol=15\r\nMenuForeCol=0\r\nMenuBackCol=7\r\n";

std::string describe(const kit_settings_record &s) {
    char text[256];
    std::snprintf(text, sizeof text,
                  "display_type=%d no_snow=%d title_fore_col=%d title_back_col=%02x "
                  "text_fore_col=%d text_back_col=%02x text_hilite_col=%d menu_fore_col=%d "
                  "menu_back_col=%02x attr_title=%02x attr_text=%02x attr_text_hilite=%02x "
                  "attr_menu=%02x attr_menu_hilite=%02x",
                  s.display_type, s.no_snow, s.title_fore_col, s.title_back_col, s.text_fore_col,
                  s.text_back_col, s.text_hilite_col, s.menu_fore_col, s.menu_back_col,
                  s.attr_title, s.attr_text, s.attr_text_hilite, s.attr_menu, s.attr_menu_hilite);
    return text;
}

} // namespace qxtest
