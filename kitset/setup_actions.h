/*
 * What each entry of the main menu does.
 */
#ifndef QX_KITSET_SETUP_ACTIONS_H
#define QX_KITSET_SETUP_ACTIONS_H

#include <stdint.h>

/* Runs the action of main menu entry `entry`; Quit does not return. */
void do_setup_action(int16_t entry);
void report_save_failure(void);

#endif
