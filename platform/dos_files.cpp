/*
 * The DOS file handle services over INT 21h: register set-up, and names and data moved through
 * the disk transfer area with byte accesses to the PC's memory.
 */
#include "platform/dos_files.h"

#include <string.h>

#include "platform/bios_data.h"
#include "platform/bool.h"
#include "platform/pc.h"

/* Passed by its address: bcc miscompiles a structure passed by value (the copy goes to DS:0004
   and the callee gets whatever the stack held). */
typedef struct far_area {
    uint16_t seg, off;
} far_area;

/* 2Fh: where the disk transfer area is. Asked for at each call rather than kept, so that
   nothing here outlives a machine that was reset. (Records go by pointer, never by value: bcc
   copies a record argument to the wrong place.) */
static void transfer_area(far_area *a) {
    pc_regs r;
    pc_regs_clear(&r);
    r.ax = 0x2F00;
    pc_int(0x21, &r);
    a->seg = r.es;
    a->off = r.bx;
}

static void put_bytes(const far_area *a, uint16_t at, const void *src, uint16_t n) {
    const uint8_t *p = (const uint8_t *)src;
    uint16_t i;
    for (i = 0; i < n; ++i)
        pc_poke(a->seg, (uint16_t)(a->off + at + i), p[i]);
}

static void get_bytes(const far_area *a, void *dst, uint16_t n) {
    uint8_t *p = (uint8_t *)dst;
    uint16_t i;
    for (i = 0; i < n; ++i)
        p[i] = pc_peek(a->seg, (uint16_t)(a->off + i));
}

static qx_bool put_name(const far_area *a, uint16_t at, const char *name) {
    size_t length = strlen(name);
    if (length >= DOS_NAME_SIZE) return false;
    put_bytes(a, at, name, (uint16_t)(length + 1));
    return true;
}

/* The service's error code: AX when it came back with the carry flag set. */
static int call(pc_regs *r) {
    pc_int(0x21, r);
    return (r->flags & PC_CARRY) ? (int)r->ax : (int)DOS_OK;
}

/* A function that takes a name at DS:DX, with AL and CX as given. */
static int name_call(uint8_t function, uint8_t al, uint16_t cx, const char *name, pc_regs *r) {
    far_area a;
    transfer_area(&a);
    pc_regs_clear(r);
    if (!put_name(&a, 0, name)) return DOS_PATH_NOT_FOUND;
    r->ax = reg_pair(function, al);
    r->cx = cx;
    r->ds = a.seg;
    r->dx = a.off;
    return call(r);
}

static int handle_call(uint8_t function, const char *name, uint8_t al, uint16_t *handle) {
    pc_regs r;
    int err = name_call(function, al, 0, name, &r);
    if (err == DOS_OK) *handle = r.ax;
    return err;
}

/* The two functions that move a file's bytes. */
enum { DOS_READ_HANDLE = 0x3F, DOS_WRITE_HANDLE = 0x40 };

static uint16_t smaller(uint16_t a, uint16_t b) {
    return a < b ? a : b;
}

/* DOS 2 does not know 5Ah and 5Bh: it clears AL and leaves the rest, so AX comes back as the
   function number with AL 0, which no handle is. */
static qx_bool unknown_function(const pc_regs *r, uint8_t function) {
    return r->ax == reg_pair(function, 0);
}

/* Where DOS cannot make up a name, one is made here as DOS does it: eight hex digits, from the
   BIOS tick count, then counted on until a name is free. */
enum { MADE_UP_NAME_TRIES = 64 };

static void hex_name(uint32_t value, char *name) {
    static const char digits[] = "0123456789ABCDEF";
    int i;
    for (i = 7; i >= 0; --i) {
        name[i] = digits[value & 0x0F];
        value >>= 4;
    }
    name[8] = '\0';
}

static int create_made_up_name(char *name, uint16_t *handle) {
    uint32_t value = ((uint32_t)pc_peekw(BIOS_DATA_SEGMENT, BDA_TICK_COUNT + 2) << 16) |
                     pc_peekw(BIOS_DATA_SEGMENT, BDA_TICK_COUNT);
    int err = DOS_FILE_EXISTS;
    int tries;
    for (tries = 0; tries < MADE_UP_NAME_TRIES && err == DOS_FILE_EXISTS; ++tries, ++value) {
        hex_name(value, name);
        err = dos_create_new(name, handle);
    }
    if (err != DOS_OK) name[0] = '\0';
    return err;
}

int dos_create(const char *name, uint16_t *handle) {
    return handle_call(0x3C, name, 0, handle);
}

int dos_create_new(const char *name, uint16_t *handle) {
    pc_regs r;
    int err = name_call(0x5B, 0, 0, name, &r);
    if (unknown_function(&r, 0x5B)) {
        uint16_t attrs;
        err = dos_get_attributes(name, &attrs);
        if (err == DOS_OK) return DOS_FILE_EXISTS;
        return err == DOS_FILE_NOT_FOUND ? dos_create(name, handle) : err;
    }
    if (err == DOS_OK) *handle = r.ax;
    return err;
}

int dos_create_unique(char *name, uint16_t *handle) {
    pc_regs r;
    far_area a;
    uint8_t made[DOS_UNIQUE_NAME_SIZE];
    size_t length = 0;
    int err = name_call(0x5A, 0, 0, "", &r); /* "": the current directory, the name after it */
    if (unknown_function(&r, 0x5A)) return create_made_up_name(name, handle);
    if (err != DOS_OK) return err;
    transfer_area(&a);
    get_bytes(&a, made, sizeof made);
    while (length < sizeof made - 1 && made[length]) {
        name[length] = (char)made[length];
        ++length;
    }
    name[length] = '\0';
    *handle = r.ax;
    return DOS_OK;
}

int dos_open(const char *name, uint8_t access, uint16_t *handle) {
    return handle_call(0x3D, name, access, handle);
}

int dos_close(uint16_t handle) {
    pc_regs r;
    pc_regs_clear(&r);
    r.ax = 0x3E00;
    r.bx = handle;
    return call(&r);
}

/* 3Fh reads or 40h writes size bytes of the program's memory at p, through the disk transfer
   area in pieces that fit it: a write's piece is copied in before its call, a read's out after
   it. A piece that moves less than asked for ends the transfer (the end of the file, a full
   disk); *done is what moved. */
static int transfer(uint8_t function, uint16_t handle, uint8_t *p, uint16_t size, uint16_t *done) {
    far_area a;
    uint16_t total = 0;
    int err = DOS_OK;
    qx_bool writing = function == DOS_WRITE_HANDLE;
    qx_bool once = writing; /* a write of nothing is made all the same: it cuts the file */
    transfer_area(&a);
    while (total < size || once) {
        uint16_t chunk = smaller((uint16_t)(size - total), DOS_TRANSFER_SIZE);
        uint16_t moved;
        pc_regs r;
        once = false;
        if (writing) put_bytes(&a, 0, p + total, chunk);
        pc_regs_clear(&r);
        r.ax = reg_pair(function, 0);
        r.bx = handle;
        r.cx = chunk;
        r.ds = a.seg;
        r.dx = a.off;
        err = call(&r);
        if (err != DOS_OK) break;
        moved = smaller(r.ax, chunk);
        if (!writing) get_bytes(&a, p + total, moved);
        total = (uint16_t)(total + moved);
        if (moved < chunk) break;
    }
    *done = total;
    return err;
}

int dos_read(uint16_t handle, void *buf, uint16_t size, uint16_t *done) {
    return transfer(DOS_READ_HANDLE, handle, (uint8_t *)buf, size, done);
}

int dos_write(uint16_t handle, const void *buf, uint16_t size, uint16_t *done) {
    return transfer(DOS_WRITE_HANDLE, handle, (uint8_t *)buf, size, done);
}

int dos_seek(uint16_t handle, uint8_t origin, int32_t offset, uint32_t *position) {
    pc_regs r;
    int err;
    pc_regs_clear(&r);
    r.ax = reg_pair(0x42, origin);
    r.bx = handle;
    r.cx = (uint16_t)((uint32_t)offset >> 16);
    r.dx = (uint16_t)offset;
    err = call(&r);
    if (err == DOS_OK && position) *position = (uint32_t)r.dx << 16 | r.ax;
    return err;
}

int dos_delete(const char *name) {
    pc_regs r;
    return name_call(0x41, 0, 0, name, &r);
}

int dos_get_attributes(const char *name, uint16_t *attrs) {
    pc_regs r;
    int err = name_call(0x43, 0, 0, name, &r);
    if (err == DOS_OK) *attrs = r.cx;
    return err;
}

int dos_rename(const char *from, const char *to) {
    far_area a;
    pc_regs r;
    transfer_area(&a);
    if (!put_name(&a, 0, from) || !put_name(&a, DOS_NAME_SIZE, to)) return DOS_PATH_NOT_FOUND;
    pc_regs_clear(&r);
    r.ax = 0x5600;
    r.ds = a.seg;
    r.dx = a.off;
    r.es = a.seg;
    r.di = (uint16_t)(a.off + DOS_NAME_SIZE);
    return call(&r);
}
