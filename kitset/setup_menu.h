/*
 * The setup program's main menu: its table, the numbers of its entries, and the rewrite of
 * the markers and marks that show what can be chosen now and what is in force.
 */
#ifndef QX_KITSET_SETUP_MENU_H
#define QX_KITSET_SETUP_MENU_H

#include "kitlib/menu.h"

enum {
    ENTRY_MONO = 1,
    ENTRY_COLOUR = 2,
    ENTRY_CGA_MONO = 3,
    ENTRY_SNOW = 4,
    ENTRY_TITLE_FORE = 6,
    ENTRY_TITLE_BACK = 7,
    ENTRY_TEXT_FORE = 8,
    ENTRY_TEXT_BACK = 9,
    ENTRY_TEXT_HILITE = 10,
    ENTRY_MENU_BACK = 11,
    ENTRY_MENU_FORE = 12,
    ENTRY_REVERT = 14,
    ENTRY_DEFAULTS = 15,
    ENTRY_SAVE = 16,
    ENTRY_QUIT = 17,
    MAIN_MENU_ENTRIES = 17,
};

enum { MAIN_MENU_ROW = 2, MAIN_MENU_COL = 2 };

extern menu_item main_menu[MAIN_MENU_ENTRIES + 2]; /* title, entries, terminator */

/* Brings the markers and marks up to date with the kit settings and settings_changed. */
void update_main_menu(void);

#endif
