/*
 * The processor's ports and interrupts: IN and OUT, INT n, INT 3, INTO and IRET, the
 * exceptions (divide error, BOUND), interrupt requests from outside, HLT, CLI and STI, WAIT.
 * A software interrupt goes through the vector table when a handler is installed there, and
 * otherwise to the machine's own service for it, as the host PC's BIOS and DOS live outside
 * the emulated memory.
 */
#include <cstdio>

#include "platform/host/base/exit_codes.h"
#include "platform/host/cpu/io.h"
#include "platform/host/cpu/processor.h"
#include "platform/host/machine/machine.h"

namespace host::cpu {

void Processor::interrupt(uint8_t n, uint16_t return_ip) {
    uint16_t off = read16(0, (uint16_t)(n * 4));
    uint16_t seg = read16(0, (uint16_t)(n * 4 + 2));
    push(flags);
    push(sreg[CS]);
    push(return_ip);
    flags = (uint16_t)(flags & ~(IF | TF));
    jump_to(seg, off);
}

uint32_t Processor::vector(uint8_t n) const {
    const uint8_t *v = host::memory_at((uint32_t)n * 4);
    return (uint32_t)v[0] | (v[1] << 8) | (v[2] << 16) | ((uint32_t)v[3] << 24);
}

/* INT n: through the vector table when a handler is installed; otherwise the machine's own
   service answers, as the BIOS and DOS of the host PC live outside the emulated memory. The
   service still costs what entering and leaving a handler costs: the INT's vector read and
   pushes, and an IRET. */
void Processor::software_interrupt(uint8_t n) {
    if (vector(n)) {
        interrupt(n, ip);
        return;
    }
    read16(0, (uint16_t)(n * 4));
    read16(0, (uint16_t)(n * 4 + 2));
    push(flags);
    push(sreg[CS]);
    push(ip);
    step_.flush = true;
    step_.next_fetch = (uint32_t)n * 4; /* nowhere in particular: the IRET comes next */
    bus_.run(step_);

    pc_regs r{reg[AX], reg[BX], reg[CX], reg[DX], reg[SI], reg[DI], sreg[DS], sreg[ES], flags};
    machine_service(n, r);
    reg[AX] = r.ax;
    reg[BX] = r.bx;
    reg[CX] = r.cx;
    reg[DX] = r.dx;
    reg[SI] = r.si;
    reg[DI] = r.di;
    sreg[DS] = r.ds;
    sreg[ES] = r.es;

    step_ = Step{};
    step_.form = Form::iret;
    pop();
    pop();
    pop();
    flags = (uint16_t)((flags & ~(CF | ZF)) | (r.flags & (CF | ZF)));
    transferred_ = true;
}

/* A processor exception: through the vector table if a handler is there, else a machine
   error, as nothing could go on sensibly. */
void Processor::fault(uint8_t n, const char *what) {
    if (!vector(n)) {
        char message[96];
        std::snprintf(message, sizeof message, "processor: %s at %04X:%04X", what, sreg[CS],
                      start_ip_);
        fail(EXIT_MACHINE_ERROR, message);
    }
    /* The 8086 and 80186 return after the instruction, the 80286 and later to it. */
    interrupt(n, at_least(Cpu::i286) ? start_ip_ : ip);
}

void Processor::external_interrupt(uint64_t handler_clocks) {
    rep_ = {};
    halted_ = false;
    bus_.interrupt(handler_clocks, linear(sreg[CS], ip));
}

/* BOUND r, m: the register between the two words at m, or the bound exception. */
void Processor::bound(uint8_t op) {
    uint8_t m = fetch8();
    Operand o = modrm(m);
    if (!o.memory) unknown(op);
    step_.form = Form::bound;
    int16_t v = (int16_t)reg[(m >> 3) & 7];
    int16_t lo = (int16_t)read16(o.seg, o.off), hi = (int16_t)read16(o.seg, (uint16_t)(o.off + 2));
    if (v < lo || v > hi) fault(5, "bound range exceeded");
}

/* WAIT: no coprocessor keeps it waiting. */
void Processor::wait(uint8_t) {
    step_.form = Form::wait;
}

void Processor::int3(uint8_t) {
    step_.form = Form::int3;
    software_interrupt(3);
}

void Processor::int_n(uint8_t) {
    step_.form = Form::int_n;
    software_interrupt(fetch8());
}

/* INTO: INT 4 when OF is set. */
void Processor::into(uint8_t) {
    step_.form = Form::into;
    if (flags & OF) {
        step_.taken = true;
        software_interrupt(4);
    }
}

void Processor::iret(uint8_t) {
    step_.form = Form::iret;
    uint16_t off = pop();
    uint16_t seg = pop();
    load_flags(pop());
    jump_to(seg, off);
}

/* IN AL or AX from an immediate port (E4h, E5h) or from DX (ECh, EDh). */
void Processor::port_input(uint8_t op) {
    uint16_t port = op < 0xE8 ? fetch8() : reg[DX];
    step_.form = op < 0xE8 ? Form::in_i : Form::in_d;
    if (op & 1) {
        access(port, 2, false);
        uint8_t lo = port_in(port);
        reg[AX] = (uint16_t)(lo | (port_in((uint16_t)(port + 1)) << 8));
    } else {
        access(port, 1, false);
        set_reg8(AL, port_in(port));
    }
}

/* OUT to an immediate port (E6h, E7h) or to DX (EEh, EFh). */
void Processor::port_output(uint8_t op) {
    uint16_t port = op < 0xE8 ? fetch8() : reg[DX];
    step_.form = op < 0xE8 ? Form::out_i : Form::out_d;
    if (op & 1) {
        access(port, 2, true);
        port_out(port, (uint8_t)reg[AX]);
        port_out((uint16_t)(port + 1), (uint8_t)(reg[AX] >> 8));
    } else {
        access(port, 1, true);
        port_out(port, (uint8_t)reg[AX]);
    }
}

void Processor::halt(uint8_t) {
    step_.form = Form::hlt;
    halted_ = true;
}

/* CLI, STI; STI takes effect after the next instruction. */
void Processor::interrupt_flag(uint8_t op) {
    step_.form = Form::cli_sti;
    if (op == 0xFA) {
        flags = (uint16_t)(flags & ~IF);
        return;
    }
    if (!(flags & IF)) hold_next_ = true;
    flags = (uint16_t)(flags | IF);
}

} // namespace host::cpu
