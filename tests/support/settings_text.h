/*
 * The kit's settings record as text, every field by name, for comparing two records and for
 * saying how they differ.
 */
#ifndef QX_TESTS_SETTINGS_TEXT_H
#define QX_TESTS_SETTINGS_TEXT_H

#include <cstdio>
#include <string>

#include "kitlib/settings.h"

namespace qxtest {

/* "display_type=1 no_snow=0 ... attr_menu_hilite=07", every field. */
inline std::string describe(const kit_settings_record &s) {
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

#endif
