/*
 * The processor's string instructions: MOVS, CMPS, STOS, LODS, SCAS and the 80186's INS and
 * OUTS, bytes and words, with or without a repeat prefix; one table says for each what it is
 * timed as and which of SI and DI it steps.
 */
#include "platform/host/cpu/alu.h"
#include "platform/host/cpu/io.h"
#include "platform/host/cpu/processor.h"

namespace host::cpu {

namespace {

struct StringKind {
    Form single, repeated; /* timed as, without and with a repeat prefix */
    bool uses_si, uses_di;
    bool compares; /* REPE and REPNE end it on ZF */
};

/* By opcode, the byte and the word form alike: A4h MOVS, A6h CMPS, AAh STOS, ACh LODS, AEh
   SCAS, 6Ch INS, 6Eh OUTS. */
constexpr StringKind MOVS = {Form::movs, Form::rep_movs, true, true, false};
constexpr StringKind CMPS = {Form::cmps, Form::rep_cmps, true, true, true};
constexpr StringKind STOS = {Form::stos, Form::rep_stos, false, true, false};
constexpr StringKind LODS = {Form::lods, Form::rep_lods, true, false, false};
constexpr StringKind SCAS = {Form::scas, Form::rep_scas, false, true, true};
constexpr StringKind INS = {Form::ins, Form::rep_ins, false, true, false};
constexpr StringKind OUTS = {Form::outs, Form::rep_outs, true, false, false};
/* A8h and A9h, TEST, stand between CMPS and STOS but never come here. */
constexpr const StringKind *memory_kinds[6] = {&MOVS, &CMPS, nullptr, &STOS, &LODS, &SCAS};

constexpr const StringKind &string_kind(uint8_t op) {
    if (op < 0xA0) return op < 0x6E ? INS : OUTS;
    return *memory_kinds[(op - 0xA4) >> 1];
}

} // namespace

/* The first element of a string instruction, from the decode table. */
template <uint8_t OP> void Processor::string_instruction(uint8_t) {
    string_op<OP>(true);
}

/* One element of the string instruction op, the next of a repetition. */
void Processor::string_op(uint8_t op, bool first) {
    switch (op) {
    case 0xA4:
        return string_op<0xA4>(first);
    case 0xA5:
        return string_op<0xA5>(first);
    case 0xA6:
        return string_op<0xA6>(first);
    case 0xA7:
        return string_op<0xA7>(first);
    case 0xAA:
        return string_op<0xAA>(first);
    case 0xAB:
        return string_op<0xAB>(first);
    case 0xAC:
        return string_op<0xAC>(first);
    case 0xAD:
        return string_op<0xAD>(first);
    case 0xAE:
        return string_op<0xAE>(first);
    case 0xAF:
        return string_op<0xAF>(first);
    case 0x6C:
        return string_op<0x6C>(first);
    case 0x6D:
        return string_op<0x6D>(first);
    case 0x6E:
        return string_op<0x6E>(first);
    default:
        return string_op<0x6F>(first);
    }
}

/* One element of a string instruction, a copy for each opcode. With a repeat prefix the
   instruction stays at its first byte until CX runs out (or the compare ends it), one element
   per step, so that interrupts come in between as on the chip. */
template <uint8_t OP> void Processor::string_op(bool first) {
    constexpr uint8_t op = OP;
    bool w = op & 1;
    int size = w ? 2 : 1;
    int delta = (flags & DF) ? -size : size;
    bool rep = rep_prefix_ != 0;
    constexpr const StringKind &k = string_kind(op);
    step_.form = rep ? k.repeated : k.single;
    step_.rep_first = first;
    if (first) rep_.end_ip = ip;
    if (rep && reg[CX] == 0) {
        /* Nothing to repeat: only the set-up time. */
        step_.form = Form::none;
        if (first) bus_.idle(form_time(cpu_, k.repeated).base);
        rep_ = {};
        return;
    }
    uint16_t src_seg = segment(DS);
    switch (op) {
    case 0xA4:
        write8(sreg[ES], reg[DI], read8(src_seg, reg[SI]));
        break;
    case 0xA5:
        write16(sreg[ES], reg[DI], read16(src_seg, reg[SI]));
        break;
    case 0xA6:
        arith(CMP, false, read8(src_seg, reg[SI]), read8(sreg[ES], reg[DI]), flags);
        break;
    case 0xA7:
        arith(CMP, true, read16(src_seg, reg[SI]), read16(sreg[ES], reg[DI]), flags);
        break;
    case 0xAA:
        write8(sreg[ES], reg[DI], (uint8_t)reg[AX]);
        break;
    case 0xAB:
        write16(sreg[ES], reg[DI], reg[AX]);
        break;
    case 0xAC:
        set_reg8(AL, read8(src_seg, reg[SI]));
        break;
    case 0xAD:
        reg[AX] = read16(src_seg, reg[SI]);
        break;
    case 0xAE:
        arith(CMP, false, reg[AX], read8(sreg[ES], reg[DI]), flags);
        break;
    case 0xAF:
        arith(CMP, true, reg[AX], read16(sreg[ES], reg[DI]), flags);
        break;
    case 0x6C:
        access(reg[DX], 1, false);
        write8(sreg[ES], reg[DI], port_in(reg[DX]));
        break;
    case 0x6D: {
        access(reg[DX], 2, false);
        uint8_t lo = port_in(reg[DX]);
        write16(sreg[ES], reg[DI], (uint16_t)(lo | (port_in((uint16_t)(reg[DX] + 1)) << 8)));
        break;
    }
    case 0x6E:
        access(reg[DX], 1, true);
        port_out(reg[DX], read8(src_seg, reg[SI]));
        break;
    default: {
        access(reg[DX], 2, true);
        uint16_t v = read16(src_seg, reg[SI]);
        port_out(reg[DX], (uint8_t)v);
        port_out((uint16_t)(reg[DX] + 1), (uint8_t)(v >> 8));
        break;
    }
    }
    if (k.uses_si) reg[SI] = (uint16_t)(reg[SI] + delta);
    if (k.uses_di) reg[DI] = (uint16_t)(reg[DI] + delta);
    if (!rep) {
        rep_ = {};
        return;
    }
    reg[CX] = (uint16_t)(reg[CX] - 1);
    bool more = reg[CX] != 0;
    if (k.compares) more = more && ((rep_prefix_ == 0xF3) == ((flags & ZF) != 0));
    if (first) rep_.end_ip = ip;
    if (more) {
        rep_ = {true, op, rep_prefix_, override_, rep_.end_ip};
        ip = start_ip_; /* an interrupt now returns to the whole instruction */
    } else {
        ip = rep_.end_ip;
        rep_ = {};
    }
}

template void Processor::string_instruction<0xA4>(uint8_t);
template void Processor::string_instruction<0xA5>(uint8_t);
template void Processor::string_instruction<0xA6>(uint8_t);
template void Processor::string_instruction<0xA7>(uint8_t);
template void Processor::string_instruction<0xAA>(uint8_t);
template void Processor::string_instruction<0xAB>(uint8_t);
template void Processor::string_instruction<0xAC>(uint8_t);
template void Processor::string_instruction<0xAD>(uint8_t);
template void Processor::string_instruction<0xAE>(uint8_t);
template void Processor::string_instruction<0xAF>(uint8_t);
template void Processor::string_instruction<0x6C>(uint8_t);
template void Processor::string_instruction<0x6D>(uint8_t);
template void Processor::string_instruction<0x6E>(uint8_t);
template void Processor::string_instruction<0x6F>(uint8_t);

} // namespace host::cpu
