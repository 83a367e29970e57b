/*
 * A small program for the terminal tests: it draws through the PC's own interfaces (video
 * memory, INT 10h, the mode control port) and reads keys through INT 16h, so that a test can run
 * it in a real terminal and compare what the terminal shows with the program's snapshots.
 *
 *   term_probe show MODE [options]   draws the test picture, waits for a key, ends with 0
 *       options: cursor=HHHH (shape)  at=RRCC (cursor row and column, decimal)  noblink  dark
 *                console (writes a line to standard output and one to standard error)
 *                ready=FILE (makes FILE just before the key wait, for a test to wait for)
 *   term_probe keys N FILE           reads N keys and appends each key word to FILE
 *   term_probe read N                reads N keys without touching the screen, printing each
 *   term_probe exit CODE             draws, waits for a key, ends with qx_exit(CODE)
 *   term_probe compute FILE [READY]  draws, then computes until FILE exists, without drawing
 *                                    (reading the tick count, as a computing program does);
 *                                    makes READY first, when given
 *   term_probe wait                  draws, then reads keys for ever
 *   term_probe busy GO N FILE        draws, computes until GO exists (keys typed meanwhile wait),
 *                                    then reads N keys as keys does
 *
 * FILE is a DOS name, of a file in the current directory.
 */
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "platform/bios_data.h"
#include "platform/bios_video.h"
#include "platform/pc.h"
#include "platform/program.h"
#include "platform/runtime.h"

namespace {

uint16_t segment = 0xB800;
int width = 80;

void put(int row, int column, uint8_t ch, uint8_t attribute) {
    pc_pokew(segment, (uint16_t)((row * width + column) * 2), (uint16_t)(attribute << 8 | ch));
}

void text(int row, int column, const char *s, uint8_t attribute) {
    for (; *s; ++s)
        put(row, column++, (uint8_t)*s, attribute);
}

uint16_t read_key() {
    pc_regs r = {};
    r.ax = 0x0000;
    pc_int(0x16, &r);
    return r.ax;
}

void set_mode(uint8_t mode) {
    bios_set_mode(mode);
    segment = mode == 7 ? 0xB000 : 0xB800;
    width = mode <= 1 ? 40 : 80;
}

/* Every character (16 rows of 16 at the left, or 8 rows of 32 in 40 columns) and every attribute (a
   16 x 16 block of letters further right), and a title line. */
void draw_picture() {
    const int per_row = width == 80 ? 16 : 32;
    for (int c = 0; c < 256; ++c)
        put(1 + c / per_row, c % per_row, (uint8_t)c, 0x07);
    if (width == 80) {
        for (int a = 0; a < 256; ++a)
            put(1 + a / 16, 20 + a % 16, (uint8_t)('A' + a % 26), (uint8_t)a);
        text(0, 0, "Terminal probe \xB3 \x10 \xDB\xB0\xB1\xB2 \xC9\xCD\xBB", 0x1F);
        for (int column = 40; column < 80; ++column)
            put(20, column, ' ', 0x17);
        text(22, 40, "blinking", 0x8E);
    } else {
        text(0, 0, "Probe \xB3\x10", 0x1F);
    }
}

void hold(uint16_t *words, int n, const char *file) {
    for (int i = 0; i < n; ++i) {
        words[i] = read_key();
        text_file *f = text_open_append(file);
        if (f) {
            text_printf(f, "%04x\n", words[i]);
            text_close(f);
        }
        char line[40];
        qx_snprintf(line, sizeof line, "%d keys, last %04x  ", i + 1, words[i]);
        text(2, 0, line, 0x07);
    }
}

void make_file(const char *name) {
    text_file *f = text_create(name);
    if (f) text_close(f);
}

} // namespace

int program_main(int argc, char **argv) {
    const char *what = argc > 1 ? argv[1] : "";
    if (!strcmp(what, "show")) {
        set_mode(argc > 2 ? (uint8_t)atoi(argv[2]) : 3);
        draw_picture();
        uint16_t shape = 0x0607, position = 0x1405;
        bool console = false;
        const char *ready = nullptr;
        for (int i = 3; i < argc; ++i) {
            if (!strncmp(argv[i], "cursor=", 7))
                shape = (uint16_t)strtoul(argv[i] + 7, nullptr, 16);
            if (!strncmp(argv[i], "at=", 3)) {
                int rc = atoi(argv[i] + 3);
                position = (uint16_t)((rc / 100) << 8 | (rc % 100));
            }
            if (!strcmp(argv[i], "noblink"))
                pc_out(0x3D8, 0x09); /* 80 x 25 text, video on, no blink */
            if (!strcmp(argv[i], "dark")) pc_out(0x3D8, 0x01); /* video signal off */
            if (!strcmp(argv[i], "console")) console = true;
            if (!strncmp(argv[i], "ready=", 6)) ready = argv[i] + 6;
        }
        bios_set_cursor_shape(shape);
        bios_set_cursor_position(position, 0);
        if (console) {
            con_printf("console line while full screen\n");
            err_printf("error line while full screen\n");
        }
        if (ready) make_file(ready);
        read_key();
        return 0;
    }
    if (!strcmp(what, "keys") && argc > 3) {
        set_mode(3);
        text(0, 0, "Key probe", 0x1F);
        static uint16_t words[256];
        int n = atoi(argv[2]);
        hold(words, n > 256 ? 256 : n, argv[3]);
        return 0;
    }
    if (!strcmp(what, "read") && argc > 2) {
        for (int n = atoi(argv[2]); n > 0; --n)
            con_printf("%04x\n", read_key());
        return 0;
    }
    if (!strcmp(what, "exit") && argc > 2) {
        set_mode(3);
        draw_picture();
        read_key();
        qx_exit(atoi(argv[2]));
    }
    if (!strcmp(what, "compute") && argc > 2) {
        set_mode(3);
        draw_picture();
        text(24, 0, "computing", 0x4F);
        if (argc > 3) make_file(argv[3]);
        for (;;) { /* no screen access and no key wait from here on */
            (void)pc_peekw(BIOS_DATA_SEGMENT, BDA_TICK_COUNT);
            if (file_exists(argv[2])) return 0;
        }
    }
    if (!strcmp(what, "busy") && argc > 4) {
        set_mode(3);
        text(0, 0, "Key probe, busy", 0x1F);
        while (!file_exists(argv[2]))
            (void)pc_peekw(BIOS_DATA_SEGMENT, BDA_TICK_COUNT);
        static uint16_t words[256];
        int n = atoi(argv[3]);
        hold(words, n > 256 ? 256 : n, argv[4]);
        return 0;
    }
    if (!strcmp(what, "wait")) {
        set_mode(3);
        draw_picture();
        for (;;)
            read_key();
    }
    err_printf("term_probe: unknown command\n");
    return 2;
}
