/*
 * The processor's moves and arithmetic: MOV in all its forms, the stack's pushes and pops, the
 * exchanges and address loads, the eight ALU operations (00h to 3Fh and group 1), shifts and
 * rotates (group 2), multiply and divide (group 3), increments, the decimal adjustments, the
 * flag operations, and the 80186's additions among them (PUSHA, POPA, PUSH and IMUL with an
 * immediate, ENTER, LEAVE).
 */
#include "platform/host/cpu/alu.h"
#include "platform/host/cpu/flags.h"
#include "platform/host/cpu/processor.h"

namespace host::cpu {

/* 00h to 3Fh: the eight operations between r/m and register, and on the accumulator. */
void Processor::alu_block(uint8_t op) {
    AluOp operation = (AluOp)(op >> 3);
    bool cmp = operation == CMP;
    switch (op & 7) {
    case 0:
    case 1:
    case 2:
    case 3: {
        bool w = op & 1, to_reg = op & 2;
        uint8_t m = fetch8();
        int r = (m >> 3) & 7;
        with_operand(
            m, [ =, this ](const Operand &o) __attribute__((always_inline)) {
                uint16_t regv = w ? reg[r] : reg8(r);
                uint16_t rmv = w ? get16(o) : get8(o);
                uint16_t result = to_reg ? arith(operation, w, regv, rmv, flags)
                                         : arith(operation, w, rmv, regv, flags);
                if (!cmp) {
                    if (to_reg) {
                        if (w)
                            reg[r] = result;
                        else
                            set_reg8(r, (uint8_t)result);
                    } else if (w) {
                        put16(o, result);
                    } else {
                        put8(o, (uint8_t)result);
                    }
                }
                if (!o.memory)
                    step_.form = cmp ? Form::cmp_rr : Form::alu_rr;
                else if (to_reg)
                    step_.form = cmp ? Form::cmp_rm : Form::alu_rm;
                else
                    step_.form = cmp ? Form::cmp_mr : Form::alu_mr;
            });
        return;
    }
    case 4: {
        uint16_t r = arith(operation, false, reg[AX], fetch8(), flags);
        if (!cmp) set_reg8(AL, (uint8_t)r);
        step_.form = cmp ? Form::cmp_ai : Form::alu_ai;
        return;
    }
    default: {
        uint16_t r = arith(operation, true, reg[AX], fetch16(), flags);
        if (!cmp) reg[AX] = r;
        step_.form = cmp ? Form::cmp_ai : Form::alu_ai;
        return;
    }
    }
}

/* PUSH ES, CS, SS, DS. */
void Processor::push_segment(uint8_t op) {
    step_.form = Form::push_s;
    push(sreg[op >> 3]);
}

/* POP ES, SS, DS; after POP SS, interrupts wait an instruction (for the SP that follows). */
void Processor::pop_segment(uint8_t op) {
    step_.form = Form::pop_s;
    sreg[op >> 3] = pop();
    if (op == 0x17) hold_next_ = true;
}

/* DAA, DAS, AAA, AAS. */
void Processor::decimal_adjust(uint8_t op) {
    switch (op) {
    case 0x27:
        step_.form = Form::daa;
        reg[AX] = daa(reg[AX], flags);
        return;
    case 0x2F:
        step_.form = Form::das;
        reg[AX] = das(reg[AX], flags);
        return;
    case 0x37:
        step_.form = Form::aaa;
        step_.taken = (reg[AX] & 0x0F) > 9 || (flags & AF); /* it adjusts */
        reg[AX] = aaa(reg[AX], flags);
        return;
    default:
        step_.form = Form::aas;
        step_.taken = (reg[AX] & 0x0F) > 9 || (flags & AF); /* it adjusts */
        reg[AX] = aas(reg[AX], flags);
        return;
    }
}

/* INC and DEC of a word register, 40h to 4Fh. */
void Processor::inc_dec_register(uint8_t op) {
    step_.form = Form::inc_r16;
    int r = op & 7;
    reg[r] = op < 0x48 ? inc(true, reg[r], flags) : dec(true, reg[r], flags);
}

void Processor::push_register(uint8_t op) {
    step_.form = Form::push_r;
    int r = op & 7;
    /* PUSH SP: the 8086 to 80188 store the pointer already decremented. */
    if (r == SP && !cpu::push_sp_decrements(cpu_))
        push(reg[SP]);
    else if (r == SP) {
        reg[SP] = (uint16_t)(reg[SP] - 2);
        write16(sreg[SS], reg[SP], reg[SP]);
    } else
        push(reg[r]);
}

void Processor::pop_register(uint8_t op) {
    step_.form = Form::pop_r;
    uint16_t v = pop();
    reg[op & 7] = v;
}

void Processor::push_all(uint8_t) {
    step_.form = Form::pusha;
    uint16_t sp = reg[SP];
    for (int r = AX; r <= DI; ++r)
        push(r == SP ? sp : reg[r]);
}

void Processor::pop_all(uint8_t) {
    step_.form = Form::popa;
    for (int r = DI; r >= AX; --r) {
        uint16_t v = pop();
        if (r != SP) reg[r] = v;
    }
}

/* PUSH of a word (68h) or of a sign-extended byte (6Ah). */
void Processor::push_immediate(uint8_t op) {
    step_.form = Form::push_i;
    push(op == 0x68 ? fetch16() : (uint16_t)(int8_t)fetch8());
}

/* IMUL r, r/m, immediate word (69h) or sign-extended byte (6Bh). */
void Processor::multiply_immediate(uint8_t op) {
    uint8_t m = fetch8();
    Operand o = modrm(m);
    int16_t a = (int16_t)get16(o);
    int16_t b = op == 0x69 ? (int16_t)fetch16() : (int16_t)(int8_t)fetch8();
    int32_t p = (int32_t)a * b;
    reg[(m >> 3) & 7] = (uint16_t)p;
    bool wide = p != (int16_t)p;
    flags = (uint16_t)(wide ? flags | CF | OF : flags & ~(CF | OF));
    step_.form = o.memory ? Form::imul_mi : Form::imul_ri;
    step_.n = (uint16_t)(b < 0 ? -b : b);
}

/* 80h to 83h: the eight operations between r/m and an immediate. */
void Processor::group1(uint8_t op) {
    uint8_t m = fetch8();
    AluOp operation = (AluOp)((m >> 3) & 7);
    bool w = op & 1;
    with_operand(
        m, [ =, this ](const Operand &o) __attribute__((always_inline)) {
            uint16_t a = w ? get16(o) : get8(o);
            uint16_t b = op == 0x81   ? fetch16()
                         : op == 0x83 ? (uint16_t)(int8_t)(fetch8())
                                      : fetch8();
            uint16_t r = arith(operation, w, a, b, flags);
            bool cmp = operation == CMP;
            if (!cmp) {
                if (w)
                    put16(o, r);
                else
                    put8(o, (uint8_t)r);
            }
            if (o.memory)
                step_.form = cmp ? Form::cmp_mi : Form::alu_mi;
            else
                step_.form = cmp ? Form::cmp_ri : Form::alu_ri;
        });
}

/* TEST r/m, r. */
void Processor::test_rm(uint8_t op) {
    uint8_t m = fetch8();
    Operand o = modrm(m);
    bool w = op & 1;
    uint16_t a = w ? get16(o) : get8(o);
    uint16_t b = w ? reg[(m >> 3) & 7] : reg8((m >> 3) & 7);
    logic(w, a & b, flags);
    step_.form = o.memory ? Form::test_rm : Form::test_rr;
}

/* XCHG r/m, r. */
void Processor::exchange_rm(uint8_t op) {
    uint8_t m = fetch8();
    Operand o = modrm(m);
    int r = (m >> 3) & 7;
    if (op & 1) {
        uint16_t t = get16(o);
        put16(o, reg[r]);
        reg[r] = t;
    } else {
        uint8_t t = get8(o);
        put8(o, reg8(r));
        set_reg8(r, t);
    }
    step_.form = o.memory ? Form::xchg_rm : Form::xchg_rr;
}

/* MOV between r/m and a register, 88h to 8Bh: a copy for each. */
template <uint8_t OP> void Processor::move_rm(uint8_t) {
    uint8_t m = fetch8();
    int r = (m >> 3) & 7;
    with_operand(
        m, [ =, this ](const Operand &o) __attribute__((always_inline)) {
            switch (OP) {
            case 0x88:
                put8(o, reg8(r));
                break;
            case 0x89:
                put16(o, reg[r]);
                break;
            case 0x8A:
                set_reg8(r, get8(o));
                break;
            default:
                reg[r] = get16(o);
                break;
            }
            step_.form = !o.memory ? Form::mov_rr : (OP & 2) ? Form::mov_rm : Form::mov_mr;
        });
}

template void Processor::move_rm<0x88>(uint8_t);
template void Processor::move_rm<0x89>(uint8_t);
template void Processor::move_rm<0x8A>(uint8_t);
template void Processor::move_rm<0x8B>(uint8_t);

/* MOV r/m, segment register. */
void Processor::move_from_segment(uint8_t op) {
    uint8_t m = fetch8();
    int s = (m >> 3) & (at_least(Cpu::i186) ? 7 : 3); /* the 8086 decodes two bits */
    if (s > 3) unknown(op, s);
    Operand o = modrm(m);
    put16(o, sreg[s]);
    step_.form = o.memory ? Form::mov_ms : Form::mov_rs;
}

/* LEA: the offset of a memory operand. */
void Processor::load_address(uint8_t op) {
    uint8_t m = fetch8();
    Operand o = modrm(m);
    if (!o.memory) unknown(op);
    reg[(m >> 3) & 7] = o.off;
    step_.form = Form::lea;
}

/* MOV segment register, r/m; after MOV SS, interrupts wait an instruction. */
void Processor::move_to_segment(uint8_t op) {
    uint8_t m = fetch8();
    int s = (m >> 3) & (at_least(Cpu::i186) ? 7 : 3); /* the 8086 decodes two bits */
    if (s > 3 || s == CS) unknown(op, s);
    Operand o = modrm(m);
    sreg[s] = get16(o);
    if (s == SS) hold_next_ = true;
    step_.form = o.memory ? Form::mov_sm : Form::mov_sr;
}

/* POP r/m. */
void Processor::pop_rm(uint8_t op) {
    uint8_t m = fetch8();
    if ((m >> 3) & 7) unknown(op, (m >> 3) & 7);
    uint16_t v = pop();
    Operand o = modrm(m);
    put16(o, v);
    step_.form = o.memory ? Form::pop_m : Form::pop_r;
}

/* XCHG AX, r; 90h (XCHG AX, AX) is NOP. */
void Processor::exchange_accumulator(uint8_t op) {
    if (op == 0x90) {
        step_.form = Form::nop;
        return;
    }
    step_.form = Form::xchg_ar;
    uint16_t t = reg[AX];
    reg[AX] = reg[op & 7];
    reg[op & 7] = t;
}

/* CBW, CWD. */
void Processor::convert(uint8_t op) {
    if (op == 0x98) {
        step_.form = Form::cbw;
        reg[AX] = (uint16_t)(int16_t)(int8_t)reg[AX];
    } else {
        step_.form = Form::cwd;
        step_.taken = reg[AX] & 0x8000; /* the microcode's other branch */
        reg[DX] = (reg[AX] & 0x8000) ? 0xFFFF : 0;
    }
}

/* PUSHF, POPF, SAHF, LAHF. */
void Processor::flags_register(uint8_t op) {
    switch (op) {
    case 0x9C:
        step_.form = Form::pushf;
        push(flags);
        return;
    case 0x9D:
        step_.form = Form::popf;
        load_flags(pop());
        return;
    case 0x9E:
        step_.form = Form::sahf;
        flags = (uint16_t)((flags & 0xFF00) | ((reg[AX] >> 8) & 0xD5) | 0x02);
        return;
    default:
        step_.form = Form::lahf;
        set_reg8(AH, (uint8_t)flags);
        return;
    }
}

/* MOV between the accumulator and a direct address, A0h to A3h. */
void Processor::move_accumulator(uint8_t op) {
    switch (op) {
    case 0xA0:
        step_.form = Form::mov_am;
        set_reg8(AL, read8(segment(DS), fetch16()));
        return;
    case 0xA1:
        step_.form = Form::mov_am;
        reg[AX] = read16(segment(DS), fetch16());
        return;
    case 0xA2:
        step_.form = Form::mov_ma;
        write8(segment(DS), fetch16(), (uint8_t)reg[AX]);
        return;
    default:
        step_.form = Form::mov_ma;
        write16(segment(DS), fetch16(), reg[AX]);
        return;
    }
}

/* TEST AL or AX, immediate. */
void Processor::test_accumulator(uint8_t op) {
    step_.form = Form::test_ai;
    if (op == 0xA8)
        logic(false, reg[AX] & fetch8(), flags);
    else
        logic(true, reg[AX] & fetch16(), flags);
}

/* MOV of an immediate into a byte register (B0h to B7h) or a word register (B8h to BFh). */
void Processor::move_immediate(uint8_t op) {
    if (op < 0xB8) {
        step_.form = Form::mov_ri8;
        set_reg8(op & 7, fetch8());
    } else {
        step_.form = Form::mov_ri16;
        reg[op & 7] = fetch16();
    }
}

/* Group 2's body for one opcode and operation. */
template <bool W, int KIND, int OPERATION>
__attribute__((always_inline)) inline void Processor::shift_form(uint8_t m) {
    with_operand(
        m, [ =, this ](const Operand &o) __attribute__((always_inline)) {
            unsigned count = KIND == SHIFT_BY_ONE ? 1 : KIND == SHIFT_BY_CL ? (uint8_t)reg[CX] : 0;
            uint16_t a = W ? get16(o) : get8(o);
            if (KIND == SHIFT_BY_IMMEDIATE) count = fetch8();
            /* The 80186 and later take the count modulo 32; the 8086 shifts as often as it says. */
            if (KIND != SHIFT_BY_ONE && at_least(Cpu::i186)) count &= 31;
            uint16_t r = shift((ShiftOp)OPERATION, W, a, count, flags);
            if (W)
                put16(o, r);
            else
                put8(o, (uint8_t)r);
            constexpr bool through_carry = OPERATION == RCL || OPERATION == RCR;
            static constexpr Form shifts[2][3] = {
                {Form::shift_r1, Form::shift_rcl, Form::shift_ri},
                {Form::shift_m1, Form::shift_mcl, Form::shift_mi}};
            static constexpr Form rotates[2][3] = {{Form::rcx_r1, Form::rcx_rcl, Form::rcx_ri},
                                                   {Form::rcx_m1, Form::rcx_mcl, Form::rcx_mi}};
            step_.form = (through_carry ? rotates : shifts)[o.memory][KIND];
            step_.n = (uint16_t)(KIND != SHIFT_BY_ONE ? count : 0);
        });
}

/* D0h to D3h, and C0h, C1h from the 80186 on: shifts and rotates by 1, CL or an immediate.
   A copy for each opcode (the width and the kind of count fixed), each operation and the
   register and memory forms, so that a shift by one of a register (the commonest) runs
   straight through. */
template <bool W, int KIND> void Processor::group2(uint8_t op) {
    uint8_t m = fetch8();
    switch ((m >> 3) & 7) {
    case ROL:
        return shift_form<W, KIND, ROL>(m);
    case ROR:
        return shift_form<W, KIND, ROR>(m);
    case RCL:
        return shift_form<W, KIND, RCL>(m);
    case RCR:
        return shift_form<W, KIND, RCR>(m);
    case SHL:
        return shift_form<W, KIND, SHL>(m);
    case SHR:
        return shift_form<W, KIND, SHR>(m);
    case SAR:
        return shift_form<W, KIND, SAR>(m);
    default:
        unknown(op, SHIFT_6);
    }
}

template void Processor::group2<false, Processor::SHIFT_BY_ONE>(uint8_t);
template void Processor::group2<true, Processor::SHIFT_BY_ONE>(uint8_t);
template void Processor::group2<false, Processor::SHIFT_BY_CL>(uint8_t);
template void Processor::group2<true, Processor::SHIFT_BY_CL>(uint8_t);
template void Processor::group2<false, Processor::SHIFT_BY_IMMEDIATE>(uint8_t);
template void Processor::group2<true, Processor::SHIFT_BY_IMMEDIATE>(uint8_t);

/* LES, LDS: a far pointer from memory. */
void Processor::load_far_pointer(uint8_t op) {
    uint8_t m = fetch8();
    Operand o = modrm(m);
    if (!o.memory) unknown(op);
    reg[(m >> 3) & 7] = read16(o.seg, o.off);
    sreg[op == 0xC4 ? ES : DS] = read16(o.seg, (uint16_t)(o.off + 2));
    step_.form = Form::lds;
}

/* MOV r/m, immediate. */
void Processor::move_rm_immediate(uint8_t op) {
    uint8_t m = fetch8();
    if ((m >> 3) & 7) unknown(op, (m >> 3) & 7);
    Operand o = modrm(m);
    if (op == 0xC6)
        put8(o, fetch8());
    else
        put16(o, fetch16());
    step_.form = o.memory ? Form::mov_mi : (op == 0xC6 ? Form::mov_ri8 : Form::mov_ri16);
}

/* ENTER size, level: a stack frame, with level - 1 frame pointers copied from the caller's. */
void Processor::enter(uint8_t) {
    uint16_t size = fetch16();
    uint8_t level = fetch8() & 31;
    step_.form = Form::enter;
    step_.n = level;
    push(reg[BP]);
    uint16_t frame = reg[SP];
    for (int i = 1; i < level; ++i) {
        reg[BP] = (uint16_t)(reg[BP] - 2);
        push(read16(sreg[SS], reg[BP]));
    }
    if (level) push(frame);
    reg[BP] = frame;
    reg[SP] = (uint16_t)(reg[SP] - size);
}

void Processor::leave(uint8_t) {
    step_.form = Form::leave;
    reg[SP] = reg[BP];
    reg[BP] = pop();
}

/* AAM and AAD by the immediate base; AAM by 0 is a divide error. */
void Processor::ascii_adjust(uint8_t op) {
    if (op == 0xD4) {
        step_.form = Form::aam;
        uint8_t base = fetch8();
        if (!aam(reg[AX], base, flags)) fault(0, "divide error");
    } else {
        step_.form = Form::aad;
        reg[AX] = aad(reg[AX], fetch8(), flags);
    }
}

/* XLAT: AL from the table at BX. */
void Processor::translate(uint8_t) {
    step_.form = Form::xlat;
    set_reg8(AL, read8(segment(DS), (uint16_t)(reg[BX] + (uint8_t)reg[AX])));
}

/* ESC: no coprocessor takes the operand. */
void Processor::escape(uint8_t) {
    Operand o = modrm(fetch8());
    step_.form = o.memory ? Form::esc_m : Form::esc_r;
    if (o.memory && generation_ == 0)
        read16(o.seg, o.off); /* the 8086 reads it for a coprocessor */
}

/* F6h, F7h: TEST immediate, NOT, NEG, MUL, IMUL, DIV, IDIV. */
void Processor::group3(uint8_t op) {
    uint8_t m = fetch8();
    int operation = (m >> 3) & 7;
    bool w = op & 1;
    Operand o = modrm(m);
    bool mem = o.memory;
    switch (operation) {
    case 0: {
        uint16_t a = w ? get16(o) : get8(o);
        uint16_t b = w ? fetch16() : fetch8();
        logic(w, a & b, flags);
        step_.form = mem ? Form::test_mi : Form::test_ri;
        return;
    }
    case 2:
        if (w)
            put16(o, (uint16_t)~get16(o));
        else
            put8(o, (uint8_t)~get8(o));
        step_.form = mem ? Form::neg_m : Form::neg_r;
        return;
    case 3: {
        uint16_t a = w ? get16(o) : get8(o);
        uint16_t r = sub(w, 0, a, false, flags); /* CF set unless the operand was 0 */
        if (w)
            put16(o, r);
        else
            put8(o, (uint8_t)r);
        step_.form = mem ? Form::neg_m : Form::neg_r;
        return;
    }
    case 4:
    case 5: {
        bool is_signed = operation == 5;
        bool wide;
        uint16_t src = w ? get16(o) : get8(o);
        if (!w) {
            if (is_signed) {
                int16_t p = (int16_t)((int8_t)reg[AX] * (int8_t)src);
                reg[AX] = (uint16_t)p;
                wide = p != (int8_t)p;
            } else {
                reg[AX] = (uint16_t)((uint8_t)reg[AX] * (uint8_t)src);
                wide = reg[AX] >> 8;
            }
        } else if (is_signed) {
            int32_t p = (int32_t)(int16_t)reg[AX] * (int16_t)src;
            reg[AX] = (uint16_t)p;
            reg[DX] = (uint16_t)((uint32_t)p >> 16);
            wide = p != (int16_t)p;
        } else {
            uint32_t p = (uint32_t)reg[AX] * src;
            reg[AX] = (uint16_t)p;
            reg[DX] = (uint16_t)(p >> 16);
            wide = reg[DX] != 0;
        }
        flags = (uint16_t)(wide ? flags | CF | OF : flags & ~(CF | OF));
        static constexpr Form forms[2][2][2] = {
            {{Form::mul_r8, Form::mul_r16}, {Form::mul_m8, Form::mul_m16}},
            {{Form::imul_r8, Form::imul_r16}, {Form::imul_m8, Form::imul_m16}}};
        step_.form = forms[is_signed][mem][w];
        int16_t multiplier = is_signed ? (w ? (int16_t)src : (int8_t)src) : 0;
        step_.n = is_signed ? (uint16_t)(multiplier < 0 ? -multiplier : multiplier) : src;
        return;
    }
    case 6:
    case 7: {
        bool is_signed = operation == 7;
        uint16_t src = w ? get16(o) : get8(o);
        static constexpr Form forms[2][2][2] = {
            {{Form::div_r8, Form::div_r16}, {Form::div_m8, Form::div_m16}},
            {{Form::idiv_r8, Form::idiv_r16}, {Form::idiv_m8, Form::idiv_m16}}};
        step_.form = forms[is_signed][mem][w];
        /* The 8086 refuses the most negative quotient, the 80186 and later allow it. */
        int32_t lowest = at_least(Cpu::i186) ? (w ? -32768 : -128) : (w ? -32767 : -127);
        /* DIV's microcode first subtracts the divisor from the dividend's high half; when that
           does not borrow, the quotient cannot fit, and the error leaves that subtraction's
           flags (the 8086's, pushed for the handler). */
        uint16_t high = w ? reg[DX] : (uint16_t)(reg[AX] >> 8);
        if (!is_signed && high >= src) {
            sub(w, high, src, false, flags);
            return fault(0, "divide error");
        }
        uint32_t dividend = w ? (uint32_t)reg[DX] << 16 | reg[AX] : reg[AX];
        if (is_signed && !at_least(Cpu::i186) && idiv_refused(w, dividend, src, flags))
            return fault(0, "divide error");
        if (!w) {
            if (src == 0) return fault(0, "divide error");
            if (is_signed) {
                int32_t n = (int16_t)reg[AX], d = (int8_t)src;
                int32_t q = n / d, r = n % d;
                if (rep_prefix_ && !at_least(Cpu::i186)) q = -q; /* the 8086 microcode's F1 */
                if (q > 127 || q < lowest) return fault(0, "divide error");
                reg[AX] = (uint16_t)(((uint8_t)r << 8) | (uint8_t)q);
            } else {
                uint32_t q = reg[AX] / (uint8_t)src, r = reg[AX] % (uint8_t)src;
                if (q > 0xFF) return fault(0, "divide error");
                reg[AX] = (uint16_t)((r << 8) | q);
            }
        } else {
            if (src == 0) return fault(0, "divide error");
            if (is_signed) {
                int64_t n = (int32_t)dividend, d = (int16_t)src;
                int64_t q = n / d, r = n % d;
                if (rep_prefix_ && !at_least(Cpu::i186)) q = -q; /* the 8086 microcode's F1 */
                if (q > 32767 || q < lowest) return fault(0, "divide error");
                reg[AX] = (uint16_t)q;
                reg[DX] = (uint16_t)r;
            } else {
                uint32_t q = dividend / src, r = dividend % src;
                if (q > 0xFFFF) return fault(0, "divide error");
                reg[AX] = (uint16_t)q;
                reg[DX] = (uint16_t)r;
            }
        }
        return;
    }
    default:
        unknown(op, operation);
    }
}

/* CMC, CLC, STC, CLD, STD. */
void Processor::flag_operation(uint8_t op) {
    step_.form = Form::flag_op;
    switch (op) {
    case 0xF5:
        flags ^= CF;
        break;
    case 0xF8:
        flags = (uint16_t)(flags & ~CF);
        break;
    case 0xF9:
        flags = (uint16_t)(flags | CF);
        break;
    case 0xFC:
        flags = (uint16_t)(flags & ~DF);
        break;
    default:
        flags = (uint16_t)(flags | DF);
        break;
    }
}

/* FEh: INC, DEC of a byte. */
void Processor::group4(uint8_t op) {
    uint8_t m = fetch8();
    int operation = (m >> 3) & 7;
    if (operation > 1) unknown(op, operation);
    Operand o = modrm(m);
    uint8_t a = get8(o);
    put8(o, (uint8_t)(operation ? dec(false, a, flags) : inc(false, a, flags)));
    step_.form = o.memory ? Form::incdec_m : Form::incdec_r;
}

} // namespace host::cpu
