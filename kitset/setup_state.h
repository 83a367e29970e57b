/*
 * What the setup program knows beyond the library's kit settings: the settings as last read or
 * saved (for Revert), and whether anything has been changed since.
 */
#ifndef QX_KITSET_SETUP_STATE_H
#define QX_KITSET_SETUP_STATE_H

#include <stdint.h>

#include "kitlib/settings.h"

extern kit_settings_record saved_settings;
extern int16_t settings_changed; /* 1: changed since start-up, the last Revert or Save */

void remember_saved_settings(void);

#endif
