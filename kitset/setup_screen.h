/*
 * The setup program's main screen (title line, body, sample box) and its start-up banner.
 */
#ifndef QX_KITSET_SETUP_SCREEN_H
#define QX_KITSET_SETUP_SCREEN_H

void draw_setup_screen(void);
void show_banner(void);

#endif
