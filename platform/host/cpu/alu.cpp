/*
 * Results and flags of the host PC processor's arithmetic, after Intel's descriptions of each
 * instruction's operation and flags.
 */
#include "platform/host/cpu/alu.h"

#include "platform/host/cpu/processor.h"

namespace host::cpu {

namespace {

uint16_t mask(bool word) {
    return word ? 0xFFFF : 0x00FF;
}
uint16_t sign(bool word) {
    return word ? 0x8000 : 0x0080;
}
void set(uint16_t &flags, uint16_t flag, bool on) {
    flags = (uint16_t)(on ? flags | flag : flags & ~flag);
}

} // namespace

uint16_t add(bool word, uint16_t a, uint16_t b, bool carry, uint16_t &flags) {
    uint32_t r = (uint32_t)a + b + (carry ? 1 : 0);
    uint16_t res = (uint16_t)(r & mask(word));
    set(flags, CF, r > mask(word));
    set(flags, AF, ((a ^ b ^ r) & 0x10) != 0);
    set(flags, OF, ((a ^ r) & (b ^ r) & sign(word)) != 0);
    set_szp(word, res, flags);
    return res;
}

uint16_t sub(bool word, uint16_t a, uint16_t b, bool borrow, uint16_t &flags) {
    uint32_t r = (uint32_t)a - b - (borrow ? 1 : 0);
    uint16_t res = (uint16_t)(r & mask(word));
    set(flags, CF, (uint32_t)a < (uint32_t)b + (borrow ? 1 : 0));
    set(flags, AF, ((a ^ b ^ r) & 0x10) != 0);
    set(flags, OF, ((a ^ b) & (a ^ r) & sign(word)) != 0);
    set_szp(word, res, flags);
    return res;
}

uint16_t logic(bool word, uint16_t r, uint16_t &flags) {
    r &= mask(word);
    set(flags, CF, false);
    set(flags, OF, false);
    set_szp(word, r, flags);
    return r;
}

uint16_t arith(AluOp op, bool word, uint16_t a, uint16_t b, uint16_t &flags) {
    a &= mask(word);
    b &= mask(word);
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

uint16_t inc(bool word, uint16_t a, uint16_t &flags) {
    uint16_t carry = flags & CF;
    uint16_t r = add(word, a, 1, false, flags);
    flags = (uint16_t)((flags & ~CF) | carry);
    return r;
}

uint16_t dec(bool word, uint16_t a, uint16_t &flags) {
    uint16_t carry = flags & CF;
    uint16_t r = sub(word, a, 1, false, flags);
    flags = (uint16_t)((flags & ~CF) | carry);
    return r;
}

uint16_t shift(ShiftOp op, bool word, uint16_t a, unsigned count, uint16_t &flags) {
    const uint16_t m = mask(word), s = sign(word);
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
    set(flags, CF, cf);
    set(flags, OF, of);
    if (op >= SHL) set_szp(word, a, flags);
    return a;
}

uint16_t daa(uint16_t ax, uint16_t &flags) {
    uint8_t al = (uint8_t)ax;
    if ((al & 0x0F) > 9 || (flags & AF)) {
        al = (uint8_t)(al + 6);
        set(flags, AF, true);
    } else {
        set(flags, AF, false);
    }
    if ((uint8_t)ax > 0x99 || (flags & CF)) {
        al = (uint8_t)(al + 0x60);
        set(flags, CF, true);
    } else {
        set(flags, CF, false);
    }
    set_szp(false, al, flags);
    return (uint16_t)((ax & 0xFF00) | al);
}

uint16_t das(uint16_t ax, uint16_t &flags) {
    uint8_t al = (uint8_t)ax;
    if ((al & 0x0F) > 9 || (flags & AF)) {
        al = (uint8_t)(al - 6);
        set(flags, AF, true);
    } else {
        set(flags, AF, false);
    }
    if ((uint8_t)ax > 0x99 || (flags & CF)) {
        al = (uint8_t)(al - 0x60);
        set(flags, CF, true);
    } else {
        set(flags, CF, false);
    }
    set_szp(false, al, flags);
    return (uint16_t)((ax & 0xFF00) | al);
}

uint16_t aaa(uint16_t ax, uint16_t &flags) {
    uint8_t al = (uint8_t)ax, ah = (uint8_t)(ax >> 8);
    bool adjust = (al & 0x0F) > 9 || (flags & AF);
    if (adjust) {
        al = (uint8_t)(al + 6);
        ah = (uint8_t)(ah + 1);
    }
    set(flags, AF, adjust);
    set(flags, CF, adjust);
    return (uint16_t)((ah << 8) | (al & 0x0F));
}

uint16_t aas(uint16_t ax, uint16_t &flags) {
    uint8_t al = (uint8_t)ax, ah = (uint8_t)(ax >> 8);
    bool adjust = (al & 0x0F) > 9 || (flags & AF);
    if (adjust) {
        al = (uint8_t)(al - 6);
        ah = (uint8_t)(ah - 1);
    }
    set(flags, AF, adjust);
    set(flags, CF, adjust);
    return (uint16_t)((ah << 8) | (al & 0x0F));
}

bool aam(uint16_t &ax, uint8_t divisor, uint16_t &flags) {
    if (divisor == 0) return false;
    uint8_t al = (uint8_t)ax;
    uint8_t q = (uint8_t)(al / divisor), r = (uint8_t)(al % divisor);
    ax = (uint16_t)((q << 8) | r);
    set_szp(false, r, flags);
    return true;
}

uint16_t aad(uint16_t ax, uint8_t factor, uint16_t &flags) {
    uint8_t al = (uint8_t)((uint8_t)ax + (uint8_t)(ax >> 8) * factor);
    set_szp(false, al, flags);
    return al;
}

/* The microcode divides the magnitudes. A high half of the dividend not below the divisor fails
   the first subtraction, as in DIV; a quotient above 7Fh (7FFFh) fails after the loop, with
   the flags of the loop's last subtraction (the remainder before it less the divisor) and CF
   clear. */
bool idiv_refused(bool word, uint32_t dividend, uint16_t divisor, uint16_t &flags) {
    const int bits = word ? 16 : 8;
    const uint32_t m = mask(word);
    uint32_t n = dividend & (word ? 0xFFFFFFFFu : 0xFFFFu);
    if (n >> (2 * bits - 1)) n = (0u - n) & (word ? 0xFFFFFFFFu : 0xFFFFu);
    uint16_t d = (uint16_t)(divisor & m);
    if (d & sign(word)) d = (uint16_t)((0u - d) & m);
    uint16_t high = (uint16_t)(n >> bits);
    if (high >= d) {
        sub(word, high, d, false, flags);
        return true;
    }
    uint32_t q = n / d, r = n % d;
    if (q <= (m >> 1)) return false;
    sub(word, (uint16_t)(q & 1 ? r + d : r), d, false, flags);
    set(flags, CF, false);
    return true;
}

} // namespace host::cpu
