/*
 * The copy of the kit settings as they were after start-up or the last successful Save, and
 * the flag that makes Revert and Save available.
 */
#include "kitset/setup_state.h"

kit_settings_record saved_settings;
int16_t settings_changed;

void remember_saved_settings(void) {
    /* The whole record, derived attributes included, so that Revert needs no recomputation. */
    saved_settings = kit_settings;
}
