/*
 * Thin wrappers for the BIOS video service (INT 10h), one per function the programs call.
 * Each passes exactly the registers the function takes and gives back what callers rely on.
 */
#ifndef QX_PLATFORM_BIOS_VIDEO_H
#define QX_PLATFORM_BIOS_VIDEO_H

#include <stdint.h>

enum { CURSOR_HIDDEN = 0x2000 };

void bios_set_mode(uint8_t mode);                         /* 00h */
void bios_set_cursor_shape(uint16_t shape);               /* 01h: CH start, CL end line */
void bios_set_cursor_position(uint16_t row_col, uint8_t page); /* 02h: DX = row*256+col */
uint16_t bios_read_cursor_shape(uint8_t page);            /* 03h: CX */
uint16_t bios_read_cursor_position(uint8_t page);         /* 03h: DX */
void bios_select_page(uint8_t page);                      /* 05h */
void bios_write_char_attr(uint8_t ch, uint8_t attr, uint8_t page, uint16_t count); /* 09h */
void bios_write_char(uint8_t ch, uint8_t page, uint16_t count);                    /* 0Ah */
/* 0Fh: gives the mode (AL); *columns receives AH when columns is not null. */
uint8_t bios_read_mode(uint8_t *columns);
/* 12h, BL = 10h: 0 when no EGA answered (BL came back 10h); otherwise 1 and *mono_monitor
   receives BH (1 = monochrome monitor, 0 = colour). */
int bios_ega_info(uint8_t *mono_monitor);

#endif
