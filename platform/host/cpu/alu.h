/*
 * The arithmetic of the host PC's processor: results and flags of the 8086's add, subtract,
 * logic, shift and rotate, multiply, divide and decimal-adjust operations on bytes and words.
 * Flags that Intel defines are set as the 8086 sets them; flags that Intel leaves undefined
 * after an operation (AF after logic and shifts; SF, ZF, AF, PF after MUL, IMUL, DIV, IDIV;
 * OF after the decimal adjustments) are left as they were.
 */
#ifndef QX_HOST_CPU_ALU_H
#define QX_HOST_CPU_ALU_H

#include <cstdint>

#include "platform/host/cpu/processor.h"

namespace host::cpu {

/* The eight operations of the 00h to 3Fh block and group 1, by the number the encodings give
   them (bits 3 to 5 of the opcode, or the ModR/M byte's reg field). */
enum AluOp : uint8_t { ADD, OR, ADC, SBB, AND, SUB, XOR, CMP };
/* Group 2's, the same way; 6 is no operation the manuals name. */
enum ShiftOp : uint8_t { ROL, ROR, RCL, RCR, SHL, SHR, SHIFT_6, SAR };

/* CMP gives back a unchanged. */
uint16_t arith(AluOp op, bool word, uint16_t a, uint16_t b, uint16_t &flags);
uint16_t add(bool word, uint16_t a, uint16_t b, bool carry, uint16_t &flags);
uint16_t sub(bool word, uint16_t a, uint16_t b, bool borrow, uint16_t &flags);
/* Sets SF, ZF and PF by r and clears CF and OF (AND, OR, XOR, TEST). */
uint16_t logic(bool word, uint16_t r, uint16_t &flags);
uint16_t inc(bool word, uint16_t a, uint16_t &flags);
uint16_t dec(bool word, uint16_t a, uint16_t &flags);
/* SF, ZF and PF by r (PF: an even number of ones in its low byte); inline, as nearly every
   operation ends in it. */
inline void set_szp(bool word, uint16_t r, uint16_t &flags) {
    if (!word) r &= 0xFF;
    uint16_t f = (uint16_t)(flags & ~(ZF | SF | PF));
    if (r == 0) f |= ZF;
    if (r & (word ? 0x8000 : 0x0080)) f |= SF;
    if (!__builtin_parity(r & 0xFF)) f |= PF;
    flags = f;
}

/* A shift or rotate, count times (0: no change, flags included). */
uint16_t shift(ShiftOp op, bool word, uint16_t a, unsigned count, uint16_t &flags);

/* Decimal adjustments of AX; AAM gives false for a divisor of 0 (a divide error). */
uint16_t daa(uint16_t ax, uint16_t &flags);
uint16_t das(uint16_t ax, uint16_t &flags);
uint16_t aaa(uint16_t ax, uint16_t &flags);
uint16_t aas(uint16_t ax, uint16_t &flags);
bool aam(uint16_t &ax, uint8_t divisor, uint16_t &flags);
uint16_t aad(uint16_t ax, uint8_t factor, uint16_t &flags);

/* IDIV on the 8086: whether its microcode refuses the division (a divide error), and then the
   flags it leaves. */
bool idiv_refused(bool word, uint32_t dividend, uint16_t divisor, uint16_t &flags);

} // namespace host::cpu

#endif
