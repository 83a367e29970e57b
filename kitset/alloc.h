/*
 * The setup program's only heap use goes through here, so that running out of memory always
 * ends the program the same way: a message and the two counters on the console, exit code 1.
 */
#ifndef QX_KITSET_ALLOC_H
#define QX_KITSET_ALLOC_H

#include <stdint.h>

extern int16_t alloc_count;
extern int16_t free_count;

/* Never gives a null block: when none can be had the program ends here. */
void *alloc_or_exit(uint16_t size);
void counted_free(void *block);
void report_alloc_counts(void);

#endif
