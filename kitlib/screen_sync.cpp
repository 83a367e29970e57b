/*
 * Retrace timing for the colour adapter. The adapter and the processor share the text buffer;
 * an access while the adapter is fetching characters shows as a streak of snow. Short accesses
 * go into a horizontal retrace, caught at its very beginning with interrupts off so that no
 * handler can push the access past its end; longer transfers go into a vertical retrace, which
 * is long enough to run with interrupts on.
 */
#include "kitlib/screen_sync.h"

#include "kitlib/screen.h"
#include "kitlib/settings.h"
#include "platform/pc.h"

bool retrace_sync_wanted(void) {
    return kit_settings.no_snow != 0 && screen_state.colour_adapter != 0;
}

void wait_vertical_retrace(void) {
    /* Let a retrace already in progress end first, so that the transfer gets a whole one. */
    while (pc_in(STATUS_PORT) & STATUS_VERTICAL) {
    }
    while (!(pc_in(STATUS_PORT) & STATUS_VERTICAL)) {
    }
}

/* Returns with interrupts disabled and a horizontal retrace just begun. Waiting for the
   displaying phase first matters: a retrace seen already in progress may be nearly over. */
static void catch_horizontal_retrace(void) {
    while (pc_in(STATUS_PORT) & STATUS_RETRACE) {
    }
    pc_cli();
    while (!(pc_in(STATUS_PORT) & STATUS_RETRACE)) {
    }
}

void store_in_horizontal_retrace(uint16_t segment, uint16_t offset, uint16_t word) {
    catch_horizontal_retrace();
    pc_pokew(segment, offset, word);
    pc_sti();
}

uint16_t load_in_horizontal_retrace(uint16_t segment, uint16_t offset) {
    catch_horizontal_retrace();
    uint16_t word = pc_peekw(segment, offset);
    pc_sti();
    return word;
}
