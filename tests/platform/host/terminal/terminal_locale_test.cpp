/*
 * Which locales make the display draw UTF-8 glyphs rather than ASCII stand-ins: the user's
 * locale variables in the C library's order of precedence, installed locales by their
 * codeset, and locales missing on this machine (as a remote login brings them) by their name.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/host/base/user_locale.h"

namespace {

struct LocaleCase {
    const char *name;
    std::optional<std::string> lc_all, lc_ctype, lang;
    bool utf8;
};

void PrintTo(const LocaleCase &c, std::ostream *os) {
    *os << c.name;
}

class LocaleIsUtf8 : public ::testing::TestWithParam<LocaleCase> {
  protected:
    void SetUp() override {
        for (const char *v : {"LC_ALL", "LC_CTYPE", "LANG"}) {
            if (const char *old = std::getenv(v)) saved_.emplace_back(v, old);
            unsetenv(v);
        }
    }
    void TearDown() override {
        for (const char *v : {"LC_ALL", "LC_CTYPE", "LANG"})
            unsetenv(v);
        for (const auto &[name, value] : saved_)
            setenv(name.c_str(), value.c_str(), 1);
    }

  private:
    std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_P(LocaleIsUtf8, FollowsTheUsersLocale) {
    const LocaleCase &c = GetParam();
    if (c.lc_all) setenv("LC_ALL", c.lc_all->c_str(), 1);
    if (c.lc_ctype) setenv("LC_CTYPE", c.lc_ctype->c_str(), 1);
    if (c.lang) setenv("LANG", c.lang->c_str(), 1);
    EXPECT_EQ(host::locale_is_utf8(), c.utf8);
}

/* "qx_QX" is a locale that no machine has installed. */
const LocaleCase locale_cases[] = {
    {"nothing_set", {}, {}, {}, false},
    {"c", {}, {}, "C", false},
    {"c_utf8", {}, {}, "C.UTF-8", true},
    {"c_utf8_lower_case", {}, {}, "C.utf8", true},
    {"missing_utf8", {}, {}, "qx_QX.UTF-8", true},
    {"missing_utf8_other_spelling", {}, {}, "qx_QX.utf8", true},
    {"missing_utf8_with_modifier", {}, {}, "qx_QX.UTF-8@euro", true},
    {"missing_latin1", {}, {}, "qx_QX.ISO-8859-1", false},
    {"missing_without_codeset", {}, {}, "qx_QX", false},
    {"missing_codeset_only_looks_alike", {}, {}, "qx_QX.UTF-88", false},
    {"lc_all_first", "C", "C.UTF-8", "C.UTF-8", false},
    {"lc_all_missing_first", "qx_QX.UTF-8", {}, "C", true},
    {"lc_ctype_before_lang", {}, "qx_QX.UTF-8", "C", true},
    {"empty_lc_all_ignored", "", {}, "qx_QX.UTF-8", true},
};

INSTANTIATE_TEST_SUITE_P(Locales, LocaleIsUtf8, ::testing::ValuesIn(locale_cases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
