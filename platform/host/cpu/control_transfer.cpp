/*
 * The processor's transfers of control: jumps short, near and far, conditional jumps and the
 * loops on CX, calls and returns, and group 5's indirect calls and jumps (with its INC, DEC
 * and PUSH of a word). A taken transfer marks the step, so that the bus interface empties the
 * queue and fetches again from the target.
 */
#include "platform/host/cpu/alu.h"
#include "platform/host/cpu/flags.h"
#include "platform/host/cpu/processor.h"

namespace host::cpu {

void Processor::jump_to(uint16_t seg, uint16_t off) {
    sreg[CS] = seg;
    ip = off;
    transferred_ = true;
}

void Processor::jump_near(uint16_t off) {
    ip = off;
    transferred_ = true;
}

void Processor::conditional(bool taken, int8_t displacement) {
    step_.taken = taken;
    if (taken) jump_near((uint16_t)(ip + displacement));
}

/* Jcc, 70h to 7Fh: the even opcode jumps on the condition, the odd one on its opposite. A copy
   for each opcode, so that the condition is not chosen again at every jump. */
template <uint8_t OP> void Processor::jump_conditional(uint8_t) {
    step_.form = Form::jcc;
    int8_t d = (int8_t)fetch8();
    bool c;
    switch (OP & 0x0E) {
    case 0x0: /* JO */
        c = flags & OF;
        break;
    case 0x2: /* JC */
        c = flags & CF;
        break;
    case 0x4: /* JZ */
        c = flags & ZF;
        break;
    case 0x6: /* JBE */
        c = flags & (CF | ZF);
        break;
    case 0x8: /* JS */
        c = flags & SF;
        break;
    case 0xA: /* JP */
        c = flags & PF;
        break;
    case 0xC: /* JL */
        c = ((flags & SF) != 0) != ((flags & OF) != 0);
        break;
    default: /* JLE */
        c = (flags & ZF) || (((flags & SF) != 0) != ((flags & OF) != 0));
        break;
    }
    conditional((OP & 1) ? !c : c, d);
}

template void Processor::jump_conditional<0x70>(uint8_t);
template void Processor::jump_conditional<0x71>(uint8_t);
template void Processor::jump_conditional<0x72>(uint8_t);
template void Processor::jump_conditional<0x73>(uint8_t);
template void Processor::jump_conditional<0x74>(uint8_t);
template void Processor::jump_conditional<0x75>(uint8_t);
template void Processor::jump_conditional<0x76>(uint8_t);
template void Processor::jump_conditional<0x77>(uint8_t);
template void Processor::jump_conditional<0x78>(uint8_t);
template void Processor::jump_conditional<0x79>(uint8_t);
template void Processor::jump_conditional<0x7A>(uint8_t);
template void Processor::jump_conditional<0x7B>(uint8_t);
template void Processor::jump_conditional<0x7C>(uint8_t);
template void Processor::jump_conditional<0x7D>(uint8_t);
template void Processor::jump_conditional<0x7E>(uint8_t);
template void Processor::jump_conditional<0x7F>(uint8_t);

/* CALL far to a direct address. */
void Processor::call_far(uint8_t) {
    step_.form = Form::call_far;
    uint16_t off = fetch16(), seg = fetch16();
    push(sreg[CS]);
    push(ip);
    jump_to(seg, off);
}

/* RET, and RET n that drops n bytes of arguments. */
void Processor::return_near(uint8_t op) {
    step_.form = op == 0xC2 ? Form::ret_imm : Form::ret;
    uint16_t n = op == 0xC2 ? fetch16() : 0;
    jump_near(pop());
    reg[SP] = (uint16_t)(reg[SP] + n);
}

/* RETF, and RETF n. */
void Processor::return_far(uint8_t op) {
    step_.form = op == 0xCA ? Form::retf_imm : Form::retf;
    uint16_t n = op == 0xCA ? fetch16() : 0;
    uint16_t off = pop();
    uint16_t seg = pop();
    jump_to(seg, off);
    reg[SP] = (uint16_t)(reg[SP] + n);
}

/* LOOPNE, LOOPE, LOOP: CX counts down, and the jump is taken while it is not 0 (and ZF says
   so for the first two). A copy for each. */
template <uint8_t OP> void Processor::loop(uint8_t) {
    int8_t d = (int8_t)fetch8();
    reg[CX] = (uint16_t)(reg[CX] - 1);
    bool go = reg[CX] != 0;
    if (OP == 0xE0) go = go && !(flags & ZF);
    if (OP == 0xE1) go = go && (flags & ZF);
    step_.form = OP == 0xE2 ? Form::loop : Form::loopz;
    conditional(go, d);
}

template void Processor::loop<0xE0>(uint8_t);
template void Processor::loop<0xE1>(uint8_t);
template void Processor::loop<0xE2>(uint8_t);

void Processor::jump_if_cx_zero(uint8_t) {
    step_.form = Form::jcxz;
    int8_t d = (int8_t)fetch8();
    conditional(reg[CX] == 0, d);
}

/* CALL near, relative. */
void Processor::call_relative(uint8_t) {
    step_.form = Form::call_near;
    uint16_t d = fetch16();
    push(ip);
    jump_near((uint16_t)(ip + d));
}

/* JMP near (E9h) and short (EBh), relative. */
void Processor::jump_relative(uint8_t op) {
    if (op == 0xE9) {
        step_.form = Form::jmp_near;
        uint16_t d = fetch16();
        jump_near((uint16_t)(ip + d));
    } else {
        step_.form = Form::jmp_short;
        int8_t d = (int8_t)fetch8();
        jump_near((uint16_t)(ip + d));
    }
}

/* JMP far to a direct address. */
void Processor::jump_far(uint8_t) {
    step_.form = Form::jmp_far;
    uint16_t off = fetch16(), seg = fetch16();
    jump_to(seg, off);
}

/* FFh: INC, DEC, CALL, CALL far, JMP, JMP far, PUSH of a word. */
void Processor::group5(uint8_t op) {
    uint8_t m = fetch8();
    int operation = (m >> 3) & 7;
    if (operation == 7) unknown(op, 7);
    Operand o = modrm(m);
    bool mem = o.memory;
    if ((operation == 3 || operation == 5) && !mem) unknown(op, operation);
    switch (operation) {
    case 0:
    case 1: {
        uint16_t a = get16(o);
        put16(o, operation ? dec(true, a, flags) : inc(true, a, flags));
        step_.form = mem ? Form::incdec_m : Form::incdec_r;
        return;
    }
    case 2: {
        uint16_t target = get16(o);
        push(ip);
        jump_near(target);
        step_.form = mem ? Form::call_m : Form::call_r;
        return;
    }
    case 3: {
        uint16_t off = read16(o.seg, o.off), seg = read16(o.seg, (uint16_t)(o.off + 2));
        push(sreg[CS]);
        push(ip);
        jump_to(seg, off);
        step_.form = Form::call_mfar;
        return;
    }
    case 4:
        jump_near(get16(o));
        step_.form = mem ? Form::jmp_m : Form::jmp_r;
        return;
    case 5: {
        uint16_t off = read16(o.seg, o.off), seg = read16(o.seg, (uint16_t)(o.off + 2));
        jump_to(seg, off);
        step_.form = Form::jmp_mfar;
        return;
    }
    default: {
        uint16_t v = get16(o);
        if (!mem && o.rm == SP && cpu::push_sp_decrements(cpu_)) v = (uint16_t)(v - 2);
        push(v);
        step_.form = mem ? Form::push_m : Form::push_r;
        return;
    }
    }
}

} // namespace host::cpu
