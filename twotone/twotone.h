/*
 * twotone: a short alert on the PC speaker, 20 tones alternating between 1200 Hz and 600 Hz,
 * each lasting until the next BIOS timer tick. Timer counter 2 sets the pitch, the two speaker
 * bits of port 61h switch the sound, and the BIOS tick count measures the tones.
 */
#ifndef QX_TWOTONE_H
#define QX_TWOTONE_H

#include <stdint.h>

/* The tick count returned by the last read_ticks, 0 at the start. */
extern int32_t last_ticks;

void sound_alert(void);
void play_tone(uint16_t frequency, int32_t ticks);
void wait_ticks(int32_t ticks);
int32_t read_ticks(void);

#endif
