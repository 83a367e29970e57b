/*
 * Results and flags of the host PC processor's decimal adjustments and of IDIV's refusal, after
 * Intel's descriptions of each instruction's operation and flags (the operations that every
 * arithmetic instruction runs are inline in alu.h).
 */
#include "platform/host/cpu/alu.h"

#include "platform/host/cpu/processor.h"

namespace host::cpu {

using namespace alu_bits;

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
