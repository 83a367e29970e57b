/*
 * The arithmetic of the host PC's processor: results and flags of the 8086's add, subtract,
 * logic, shift and rotate, multiply, divide and decimal-adjust operations on bytes and words.
 * Flags that Intel defines are set as the 8086 sets them; flags that Intel leaves undefined
 * after an operation (AF after logic and shifts; SF, ZF, AF, PF after MUL, IMUL, DIV, IDIV;
 * OF after the decimal adjustments) are left as they were.
 */
#ifndef QX_HOST_CPU_ALU_H
#define QX_HOST_CPU_ALU_H

#include <array>
#include <cstdint>

#include "platform/host/cpu/processor.h"

namespace host::cpu {

/* The eight operations of the 00h to 3Fh block and group 1, by the number the encodings give
   them (bits 3 to 5 of the opcode, or the ModR/M byte's reg field). */
enum AluOp : uint8_t { ADD, OR, ADC, SBB, AND, SUB, XOR, CMP };
/* Group 2's, the same way; 6 is no operation the manuals name. */
enum ShiftOp : uint8_t { ROL, ROR, RCL, RCR, SHL, SHR, SHIFT_6, SAR };

/* SF, ZF and PF of each byte value (PF: an even number of ones). */
inline constexpr std::array<uint8_t, 256> byte_szp = [] {
    std::array<uint8_t, 256> t{};
    for (unsigned r = 0; r < 256; ++r) {
        unsigned ones = 0;
        for (unsigned v = r; v; v >>= 1)
            ones += v & 1;
        t[r] = (uint8_t)((r == 0 ? ZF : 0) | (r & 0x80 ? SF : 0) | (ones % 2 ? 0 : PF));
    }
    return t;
}();

/* SF, ZF and PF by r (PF by its low byte); inline, as nearly every operation ends in it. The
   flags are looked up, not branched to: what results make of them follows no pattern a branch
   predictor could learn. */
static_assert(SF == 0x80, "a word's sign bit is SF a byte up");
inline void set_szp(bool word, uint16_t r, uint16_t &flags) {
    uint16_t f = (uint16_t)(flags & ~(ZF | SF | PF));
    if (word)
        f = (uint16_t)(f | (byte_szp[r & 0xFF] & PF) | (r == 0 ? ZF : 0) | ((r >> 8) & SF));
    else
        f = (uint16_t)(f | byte_szp[r & 0xFF]);
    flags = f;
}

/* The operand width's mask and sign bit, and one flag set or cleared. */
namespace alu_bits {

inline uint16_t mask(bool word) {
    return word ? 0xFFFF : 0x00FF;
}
inline uint16_t sign(bool word) {
    return word ? 0x8000 : 0x0080;
}
inline void set(uint16_t &flags, uint16_t flag, bool on) {
    flags = (uint16_t)((flags & ~flag) | (-(uint16_t)on & flag));
}

} // namespace alu_bits

/* The operations every arithmetic instruction runs, inline in their handlers. */

inline uint16_t add(bool word, uint16_t a, uint16_t b, bool carry, uint16_t &flags) {
    uint32_t r = (uint32_t)a + b + (carry ? 1 : 0);
    uint16_t res = (uint16_t)(r & alu_bits::mask(word));
    alu_bits::set(flags, CF, r > alu_bits::mask(word));
    alu_bits::set(flags, AF, ((a ^ b ^ r) & 0x10) != 0);
    alu_bits::set(flags, OF, ((a ^ r) & (b ^ r) & alu_bits::sign(word)) != 0);
    set_szp(word, res, flags);
    return res;
}

inline uint16_t sub(bool word, uint16_t a, uint16_t b, bool borrow, uint16_t &flags) {
    uint32_t r = (uint32_t)a - b - (borrow ? 1 : 0);
    uint16_t res = (uint16_t)(r & alu_bits::mask(word));
    alu_bits::set(flags, CF, (uint32_t)a < (uint32_t)b + (borrow ? 1 : 0));
    alu_bits::set(flags, AF, ((a ^ b ^ r) & 0x10) != 0);
    alu_bits::set(flags, OF, ((a ^ b) & (a ^ r) & alu_bits::sign(word)) != 0);
    set_szp(word, res, flags);
    return res;
}

/* Sets SF, ZF and PF by r and clears CF and OF (AND, OR, XOR, TEST). */
inline uint16_t logic(bool word, uint16_t r, uint16_t &flags) {
    r &= alu_bits::mask(word);
    alu_bits::set(flags, CF, false);
    alu_bits::set(flags, OF, false);
    set_szp(word, r, flags);
    return r;
}

/* CMP gives back a unchanged. */
inline uint16_t arith(AluOp op, bool word, uint16_t a, uint16_t b, uint16_t &flags) {
    a &= alu_bits::mask(word);
    b &= alu_bits::mask(word);
    switch (op) {
    case ADD:
        return add(word, a, b, false, flags);
    case OR:
        return logic(word, a | b, flags);
    case ADC:
        return add(word, a, b, flags & CF, flags);
    case SBB:
        return sub(word, a, b, flags & CF, flags);
    case AND:
        return logic(word, a & b, flags);
    case SUB:
        return sub(word, a, b, false, flags);
    case XOR:
        return logic(word, a ^ b, flags);
    case CMP:
    default:
        sub(word, a, b, false, flags);
        return a;
    }
}

inline uint16_t inc(bool word, uint16_t a, uint16_t &flags) {
    uint16_t carry = flags & CF;
    uint16_t r = add(word, a, 1, false, flags);
    flags = (uint16_t)((flags & ~CF) | carry);
    return r;
}

inline uint16_t dec(bool word, uint16_t a, uint16_t &flags) {
    uint16_t carry = flags & CF;
    uint16_t r = sub(word, a, 1, false, flags);
    flags = (uint16_t)((flags & ~CF) | carry);
    return r;
}

/* A shift or rotate, count times (0: no change, flags included). */
__attribute__((always_inline)) inline uint16_t shift(ShiftOp op, bool word, uint16_t a,
                                                     unsigned count, uint16_t &flags) {
    const uint16_t m = alu_bits::mask(word), s = alu_bits::sign(word);
    const int top = word ? 15 : 7;
    a &= m;
    if (count == 0) return a;
    bool cf = flags & CF, of = flags & OF;
    /* The operation chosen once, each repeated count times. */
    switch (op) {
    case ROL:
        for (unsigned i = 0; i < count; ++i) {
            cf = a & s;
            a = (uint16_t)(((a << 1) | (cf ? 1 : 0)) & m);
            of = ((a & s) != 0) != cf;
        }
        break;
    case ROR:
        for (unsigned i = 0; i < count; ++i) {
            cf = a & 1;
            a = (uint16_t)((a >> 1) | (cf ? s : 0));
            of = ((a & s) != 0) != ((a >> (top - 1) & 1) != 0);
        }
        break;
    case RCL:
        for (unsigned i = 0; i < count; ++i) {
            bool out = a & s;
            a = (uint16_t)(((a << 1) | (cf ? 1 : 0)) & m);
            cf = out;
            of = ((a & s) != 0) != cf;
        }
        break;
    case RCR:
        for (unsigned i = 0; i < count; ++i) {
            of = ((a & s) != 0) != cf;
            bool out = a & 1;
            a = (uint16_t)((a >> 1) | (cf ? s : 0));
            cf = out;
        }
        break;
    case SHL:
        for (unsigned i = 0; i < count; ++i) {
            cf = a & s;
            a = (uint16_t)((a << 1) & m);
            of = ((a & s) != 0) != cf;
        }
        break;
    case SHR:
        for (unsigned i = 0; i < count; ++i) {
            of = a & s;
            cf = a & 1;
            a = (uint16_t)(a >> 1);
        }
        break;
    default: /* SAR */
        for (unsigned i = 0; i < count; ++i) {
            of = false;
            cf = a & 1;
            a = (uint16_t)((a >> 1) | (a & s));
        }
        break;
    }
    alu_bits::set(flags, CF, cf);
    alu_bits::set(flags, OF, of);
    if (op >= SHL) set_szp(word, a, flags);
    return a;
}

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
