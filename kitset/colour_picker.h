/*
 * The colour picker: a pop-up of colour bars with a pointer moved by the cursor keys. It only
 * gives the choice back; the caller stores it.
 */
#ifndef QX_KITSET_COLOUR_PICKER_H
#define QX_KITSET_COLOUR_PICKER_H

#include <stdint.h>

/* The chosen colour number 0 to last, or -1 when the user cancels with Esc. */
int16_t pick_colour(int16_t current, int16_t last, const char *title);
/* Foreground colours 0 to 15: the chosen colour, or -1. */
int16_t pick_foreground(int16_t current, const char *title);
/* Background colours 0 to 7, given and given back in the held form (colour * 16), or -1. */
int16_t pick_background(int16_t current_held, const char *title);

#endif
