/*
 * What qxkitset's screens should look like, drawn on the screen model from the settings they
 * show: the setup screen, the banner, the main menu with its markers and marks, the message
 * boxes and the colour picker.
 */
#ifndef QX_TESTS_KITSET_KITSET_SCREENS_H
#define QX_TESTS_KITSET_KITSET_SCREENS_H

#include <array>
#include <string>

#include "support/screen_model.h"

namespace qxtest {

/* The settings as colour numbers (backgrounds unshifted). */
struct Colours {
    int type;
    int no_snow;
    int title_fore, title_back;
    int text_fore, text_back, text_hilite;
    int menu_fore, menu_back;

    uint8_t attr_title() const { return (uint8_t)(title_back * 16 + title_fore); }
    uint8_t attr_text() const { return (uint8_t)(text_back * 16 + text_fore); }
    uint8_t attr_text_hilite() const { return (uint8_t)(text_back * 16 + text_hilite); }
    uint8_t attr_menu() const { return (uint8_t)(menu_back * 16 + menu_fore); }
    uint8_t attr_menu_hilite() const { return (uint8_t)(menu_back | ((menu_fore << 4) & 0xFF)); }
};

/* The default colours, written out: a monochrome display's, and a colour display's, which
   every other type has too (of_type). */
constexpr Colours MONO_DEFAULTS = {0, 0, 0, 7, 7, 0, 15, 0, 7};
constexpr Colours COLOUR_DEFAULTS = {1, 0, 0, 7, 7, 1, 15, 0, 7};

/* The colours c with the display type set to type. */
constexpr Colours of_type(Colours c, int type) {
    c.type = type;
    return c;
}

/* The video mode that the screen set-up chooses for a display type. */
int mode_for_type(int type);

/* The banner's two notice lines. */
extern const char *const notice_of_rights;
extern const char *const terms_of_use;

/* The title line, body and sample box, in the mode of the colours' display type. */
Screen setup_screen(const Colours &c);
void draw_banner(Screen &s, const Colours &c);

/* The main menu at row 2, column 2 with markers and marks worked out from the settings and
   `changed`; entry `current` highlighted. */
void draw_main_menu(Screen &s, const Colours &c, bool changed, int current = 1);
/* The setup screen with the main menu over it, as the main loop shows it. */
Screen menu_screen(const Colours &c, bool changed, int current = 1);

using BoxLines = std::array<std::string, 4>;
void draw_message_box(Screen &s, const Colours &c, int kind, const BoxLines &lines);

/* The colour picker for colours 0 to last with its pointer on interior row pointer_row. */
void draw_picker(Screen &s, const Colours &c, int last, const std::string &title, int pointer_row);

} // namespace qxtest

#endif
