/*
 * The CMOS clock tool: the pieces of RTCLOCK that its entry point puts together. The tool
 * reaches the battery-backed clock only through the BIOS time-of-day service and the DOS clock
 * only through DOS, so it works on any AT compatible whatever its clock chip.
 */
#ifndef QX_RTCLOCK_RTCLOCK_H
#define QX_RTCLOCK_RTCLOCK_H

#include <stdint.h>

/* Processor classes: 4 the 80286, 5 the 80386 or later, below 4 the processors before them. */
enum { CPU_BEFORE_286 = 0, CPU_286 = 4, CPU_386 = 5 };

int processor_class(void);

/* Reads the clock and prints its date and time; ends the program with exit code 1 when the
   clock cannot be read. */
void show_clock(void);
/* Copies the DOS date and time into the clock, then shows the clock as it now reads; ends the
   program with exit code 1 when the clock cannot be set. */
void set_clock(void);

/* The packed BCD byte of a value from 0 to 99. */
uint8_t to_bcd(int value);

#endif
