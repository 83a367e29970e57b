/*
 * The settings file test directory, and records to compare with.
 */
#include "settings_dir.h"

#include <algorithm>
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

} // namespace qxtest
