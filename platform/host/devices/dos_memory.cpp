/*
 * DOS memory allocation (INT 21h 48h allocate, 49h free, 4Ah resize) over the free paragraphs of
 * the host PC, from 1000h up to the processor core's call stack at 9000h, kept as DOS keeps them: a
 * chain of memory control blocks in PC memory itself. Each block is preceded by a paragraph that
 * says whether another block follows ('M') or it is the last ('Z'), who owns it (0: free; the
 * program's PSP) and how many paragraphs it has. Allocation takes the first free block that is
 * large enough, joining free neighbours on the way and splitting off what is left over, as DOS
 * does by default; freeing marks the block free. A chain that a program has written over is
 * reported, not followed. Errors come back as DOS gives them: the carry flag set and the error
 * code in AX.
 */
#include "platform/host/devices/dos_memory.h"

#include "platform/host/cpu/far_call.h"
#include "platform/host/devices/dos_psp.h"
#include "platform/host/machine/device.h"
#include "platform/host/machine/machine.h"

namespace host {
namespace dos_memory {

namespace {

constexpr uint16_t FIRST_BLOCK = 0x0FFF; /* the control block of the first paragraph, 1000h */
/* Above the arena, 9000h:0000h to FFFFh hold the stack on which machine code runs. */
constexpr uint16_t ARENA_END = cpu::CALL_STACK_SEGMENT;

constexpr uint16_t ERROR_ARENA_TRASHED = 7;
constexpr uint16_t ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr uint16_t ERROR_INVALID_BLOCK = 9;

constexpr uint8_t MORE = 'M', LAST = 'Z';

struct Block {
    uint16_t at; /* the control block's paragraph */
    uint8_t kind;
    uint16_t owner;
    uint16_t size;
};

uint32_t base(uint16_t at) {
    return (uint32_t)at << 4;
}

/* False when at holds no control block, or one whose block runs past the arena. */
bool read_block(uint16_t at, Block &b) {
    if (at >= ARENA_END) return false;
    b.at = at;
    b.kind = *memory_at(base(at));
    b.owner = read_word(base(at) + 1);
    b.size = read_word(base(at) + 3);
    if (b.kind != MORE && b.kind != LAST) return false;
    uint32_t end = (uint32_t)at + 1 + b.size;
    return b.kind == LAST ? end <= ARENA_END : end < ARENA_END;
}

void write_block(const Block &b) {
    *memory_at(base(b.at)) = b.kind;
    write_word(base(b.at) + 1, b.owner);
    write_word(base(b.at) + 3, b.size);
}

uint16_t next_of(const Block &b) {
    return (uint16_t)(b.at + 1 + b.size);
}

void fail(pc_regs &r, uint16_t code) {
    r.ax = code;
    r.flags |= PC_CARRY;
}

void succeed(pc_regs &r) {
    r.flags &= (uint16_t)~PC_CARRY;
}

/* 48h: BX paragraphs; AX = the block's segment, or the error with BX = the largest free. */
void allocate(pc_regs &r) {
    uint16_t wanted = r.bx;
    uint16_t largest = 0;
    Block b;
    for (uint16_t at = FIRST_BLOCK;; at = next_of(b)) {
        if (!read_block(at, b)) return fail(r, ERROR_ARENA_TRASHED);
        if (b.owner == 0) {
            Block next;
            while (b.kind == MORE) {
                if (!read_block(next_of(b), next)) return fail(r, ERROR_ARENA_TRASHED);
                if (next.owner != 0) break;
                b.size = (uint16_t)(b.size + 1 + next.size);
                b.kind = next.kind;
            }
            write_block(b);
            if (b.size >= wanted) {
                if (b.size > wanted) {
                    write_block({(uint16_t)(b.at + 1 + wanted), b.kind, 0,
                                 (uint16_t)(b.size - wanted - 1)});
                    b.kind = MORE;
                    b.size = wanted;
                }
                b.owner = psp_segment();
                write_block(b);
                r.ax = (uint16_t)(b.at + 1);
                return succeed(r);
            }
            if (b.size > largest) largest = b.size;
        }
        if (b.kind == LAST) break;
    }
    r.bx = largest;
    fail(r, ERROR_NOT_ENOUGH_MEMORY);
}

/* The control block of the block at segment: 0 when found, else the error. */
uint16_t find_block(uint16_t segment, Block &b) {
    uint16_t wanted = (uint16_t)(segment - 1);
    for (uint16_t at = FIRST_BLOCK;; at = next_of(b)) {
        if (!read_block(at, b)) return ERROR_ARENA_TRASHED;
        if (b.at == wanted) return 0;
        if (b.at > wanted || b.kind == LAST) return ERROR_INVALID_BLOCK;
    }
}

/* 49h: frees the block at ES. */
void free_block(pc_regs &r) {
    Block b;
    if (uint16_t error = find_block(r.es, b)) return fail(r, error);
    b.owner = 0;
    write_block(b);
    succeed(r);
}

/* 4Ah: the block at ES to BX paragraphs, growing into the free blocks after it; what is left
   over becomes a free block. Too large: the error, with BX = the most it could have, and the
   chain as it was. */
void resize(pc_regs &r) {
    Block b;
    if (uint16_t error = find_block(r.es, b)) return fail(r, error);
    uint32_t room = b.size;
    uint8_t kind = b.kind;
    Block next;
    for (uint16_t at = next_of(b); kind == MORE; at = next_of(next)) {
        if (!read_block(at, next)) return fail(r, ERROR_ARENA_TRASHED);
        if (next.owner != 0) break;
        room += 1u + next.size;
        kind = next.kind;
    }
    if (r.bx > room) {
        r.bx = (uint16_t)room;
        return fail(r, ERROR_NOT_ENOUGH_MEMORY);
    }
    b.kind = kind;
    if (room > r.bx) {
        write_block({(uint16_t)(b.at + 1 + r.bx), kind, 0, (uint16_t)(room - r.bx - 1)});
        b.kind = MORE;
    }
    b.size = r.bx;
    write_block(b);
    succeed(r);
}

/* One free block over the whole arena, on memory the reset has cleared. */
void reset(const Config &) {
    write_block({FIRST_BLOCK, LAST, 0, (uint16_t)(ARENA_END - FIRST_BLOCK - 1)});
}

const DeviceRegistration dos_memory_device({
    .name = "dos memory",
    .services = {{0x21, 0x48, allocate}, {0x21, 0x49, free_block}, {0x21, 0x4A, resize}},
    .reset = {reset},
});

} // namespace

ProgramBlocks give_program(uint16_t environment_paragraphs) {
    const uint16_t environment = (uint16_t)(FIRST_BLOCK + 1);
    const uint16_t psp = (uint16_t)(environment + environment_paragraphs + 1);
    write_block({FIRST_BLOCK, MORE, psp, environment_paragraphs});
    write_block({(uint16_t)(psp - 1), LAST, psp, (uint16_t)(ARENA_END - psp)});
    set_psp_segment(psp);
    return {environment, psp, ARENA_END};
}

} // namespace dos_memory
} // namespace host
