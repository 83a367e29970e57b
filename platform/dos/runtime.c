/*
 * The program runtime of the DOS edition (C for bcc): console output through DOS (handles 1
 * and 2, so that redirection works, each line feed as CR LF), the heap between the end of the
 * program and its stack (with the host's QX_MEMORY limit when the environment sets it), the
 * program end, and the start that turns off DOS's break checking and splits the command tail
 * into words.
 *
 * Ctrl+C and Ctrl+Break must never end a program part-way (a save half done, the screen left
 * blue). The programs install no interrupt handlers of their own, so instead DOS's own checks
 * are kept from running: with break checking off (INT 21h 33h), DOS looks for Ctrl+C only in
 * its character functions 01h to 0Ch, and the programs read keys through the BIOS or with 07h,
 * which does not look. The user's setting is put back at every end, all of which come through
 * qx_exit.
 */
#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>

#include "platform/pc.h"
#include "platform/program.h"
#include "platform/runtime.h"

/* The end of .bss, from the linker: the heap starts there. */
extern char _end[];
/* DS, which the start-up left as the PSP's segment (pc.s). */
uint16_t dos_data_segment(void);

static void dos_write(uint16_t handle, const char *bytes, uint16_t n) {
    pc_regs r;
    pc_regs_clear(&r);
    r.ax = 0x4000;
    r.bx = handle;
    r.cx = n;
    r.dx = (uint16_t)bytes;
    r.ds = dos_data_segment();
    r.es = r.ds;
    pc_int(0x21, &r);
}

/* Writes text with each line feed as CR LF, in pieces of a small buffer. */
static void console_write(uint16_t handle, const char *text, size_t n) {
    static char out[128];
    uint16_t used = 0;
    size_t i;
    for (i = 0; i < n; ++i) {
        if (used + 2 > sizeof out) {
            dos_write(handle, out, used);
            used = 0;
        }
        if (text[i] == '\n') out[used++] = '\r';
        out[used++] = text[i];
    }
    if (used) dos_write(handle, out, used);
}

void qx_console_vprintf(int handle, const char *fmt, va_list ap) {
    static char text[512];
    int n = qx_vsnprintf(text, sizeof text, fmt, ap);
    if (n < 0) return;
    console_write((uint16_t)handle, text, (size_t)n < sizeof text ? (size_t)n : sizeof text - 1);
}

/* The heap: blocks from the end of the program up to STACK_RESERVE below the top of the
   segment, each with a header of its size (free blocks marked in the low bit). */
enum { STACK_RESERVE = 2048 };
typedef struct block {
    uint16_t size_and_free; /* bytes after the header, even; bit 0: free */
    uint16_t requested;     /* the size asked for, for the count of bytes in use */
} block;
static block *heap_first;
static char *heap_end;

/* QX_MEMORY in the environment, as the host PC reads it: the bytes of heap the program may
   have in use at once, so that running out can be tried on DOS as on the host. */
static uint32_t heap_limit = 0xFFFFFFFFUL;
static uint32_t heap_in_use = 0;

static void read_memory_limit(uint16_t psp) {
    static const char name[] = "QX_MEMORY=";
    uint16_t env = pc_peekw(psp, 0x2C);
    uint16_t at = 0;
    if (!env) return;
    while (at < 0x7FFF && pc_peek(env, at)) {
        uint16_t i = 0;
        while (name[i] && pc_peek(env, (uint16_t)(at + i)) == (uint8_t)name[i])
            ++i;
        if (!name[i]) {
            uint32_t value = 0;
            uint16_t d;
            uint8_t c;
            for (d = (uint16_t)(at + i); (c = pc_peek(env, d)) >= '0' && c <= '9'; ++d) {
                uint32_t digit = (uint32_t)(c - '0');
                value = value > (0xFFFFFFFFUL - digit) / 10 ? 0xFFFFFFFFUL : value * 10 + digit;
            }
            heap_limit = value;
            return;
        }
        while (pc_peek(env, at))
            ++at;
        ++at;
    }
}

/* top: the offset just past the program's segment, 0 for a whole 64 KB. */
static void heap_init(uint16_t top) {
    uint16_t start = ((uint16_t)_end + 1) & ~1u;
    uint16_t end = (uint16_t)(top - STACK_RESERVE);
    heap_first = (block *)start;
    heap_end = (char *)end;
    heap_first->size_and_free = 1; /* free, empty */
    if (end > start + sizeof(block))
        heap_first->size_and_free = (uint16_t)((end - start - sizeof(block)) | 1);
}

static block *next_block(block *b) {
    return (block *)((char *)(b + 1) + (b->size_and_free & ~1u));
}

void *qx_alloc(size_t size) {
    uint16_t want;
    block *b;
    if ((uint32_t)size > heap_limit || heap_in_use > heap_limit - size) return 0;
    if (size > 0xF000u) return 0;
    want = (uint16_t)(size == 0 ? 2 : (size + 1) & ~1u);
    for (b = heap_first; (char *)b < heap_end; b = next_block(b)) {
        block *n;
        uint16_t have;
        if (!(b->size_and_free & 1)) continue;
        /* join the free blocks that follow */
        for (n = next_block(b); (char *)n < heap_end && (n->size_and_free & 1); n = next_block(b))
            b->size_and_free =
                (uint16_t)(b->size_and_free + sizeof(block) + (n->size_and_free & ~1u));
        have = (uint16_t)(b->size_and_free & ~1u);
        if (have < want) continue;
        if (have >= want + sizeof(block) + 2) {
            block *rest = (block *)((char *)(b + 1) + want);
            rest->size_and_free = (uint16_t)((have - want - sizeof(block)) | 1);
            b->size_and_free = want;
        } else {
            b->size_and_free = have;
        }
        b->requested = (uint16_t)size;
        heap_in_use += size;
        return b + 1;
    }
    return 0;
}

void qx_free(void *p) {
    block *b;
    if (!p) return;
    b = (block *)p - 1;
    heap_in_use -= b->requested;
    b->size_and_free |= 1;
}

/* DOS's break checking (INT 21h 33h): the user's setting, and turning it off for the run. */
static uint8_t users_break_setting;

static uint8_t break_checking(uint8_t set, uint8_t value) {
    pc_regs r;
    pc_regs_clear(&r);
    r.ax = reg_pair(0x33, set);
    r.dx = value;
    pc_int(0x21, &r);
    return reg_lo(r.dx);
}

void qx_exit(int code) {
    pc_regs r;
    break_checking(1, users_break_setting);
    pc_regs_clear(&r);
    r.ax = (uint16_t)(0x4C00 | (code & 0xFF));
    pc_int(0x21, &r);
    for (;;) {
    }
}

/* DOS's rename refuses a name that is there. */
int file_rename_replaces(void) {
    return 0;
}

/* The command tail: at most 127 bytes at PSP:81h, and so at most 64 words, one byte each with
   a blank between; argv holds the program name, every word and a null. */
enum { TAIL_SIZE = 128, MAX_WORDS = TAIL_SIZE / 2 };
static char tail[TAIL_SIZE];
static char *argv_words[MAX_WORDS + 2];
static char program_name[] = "";

static int is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

/* Words end at blanks, but not inside double quotes, which stay out of the word: so "A B" is
   one word and "" an empty one, as a shell hands them to the host edition. */
static int split_tail(uint16_t psp) {
    int argc = 0;
    uint8_t length = pc_peek(psp, 0x80);
    uint8_t i;
    char *p;
    if (length > TAIL_SIZE - 1) length = TAIL_SIZE - 1;
    for (i = 0; i < length; ++i)
        tail[i] = (char)pc_peek(psp, (uint16_t)(0x81 + i));
    tail[length] = 0;
    argv_words[argc++] = program_name;
    for (p = tail; *p && argc <= MAX_WORDS;) {
        char *word;
        int quoted = 0;
        while (is_blank(*p))
            ++p;
        if (!*p) break;
        argv_words[argc++] = p;
        word = p;
        for (; *p && (quoted || !is_blank(*p)); ++p) {
            if (*p == '"')
                quoted = !quoted;
            else
                *word++ = *p;
        }
        if (*p) ++p;
        *word = 0;
    }
    argv_words[argc] = 0;
    return argc;
}

/* Called by the start-up code once the memory, stack and .bss are in order; top is the offset
   just past the program's segment (0 for a whole 64 KB). */
void dos_start(uint16_t top) {
    uint16_t psp = dos_data_segment();
    int argc;
    heap_init(top);
    read_memory_limit(psp);
    users_break_setting = break_checking(0, 0);
    break_checking(1, 0);
    argc = split_tail(psp);
    qx_exit(program_main(argc, argv_words));
}
