/*
 * The host PC's processor: its registers, the operands as the instructions reach them
 * (prefixes, ModR/M and the effective address, memory and stack, counted and watched), and the
 * step that fetches an instruction's first byte, hands it to its handler by the decode table
 * (decode.cpp) and has the bus interface time what the handler did. Each instruction leaves a
 * Step record that the bus interface turns into cycles.
 */
#include "platform/host/cpu/processor.h"

#include <cstdio>

#include "platform/host/cpu/flags.h"
#include "platform/host/cpu/io.h"
#include "platform/host/machine/machine.h"

namespace host::cpu {

void Processor::reset(Cpu cpu, uint64_t hz) {
    ClassModel model = class_model(cpu);
    if (hz) model.hz = hz;
    reset(model);
}

void Processor::reset(const ClassModel &model) {
    cpu_ = model.cpu;
    generation_ = generation(cpu_);
    memory_ = host::machine().memory.data();
    instructions_ = 0;
    bus_.reset(model, linear(sreg[CS], ip));
    rep_ = {};
    halted_ = false;
    hold_next_ = false;
}

bool Processor::at_least(Cpu cpu) const {
    return generation_ >= generation(cpu);
}

void Processor::load_flags(uint16_t value) {
    flags = cpu::load_flags(cpu_, value);
}

void Processor::unknown(uint8_t opcode, int sub) {
    char message[96];
    if (sub < 0)
        std::snprintf(message, sizeof message, "processor: unknown opcode %02X at %04X:%04X",
                      opcode, sreg[CS], start_ip_);
    else
        std::snprintf(message, sizeof message, "processor: unknown opcode %02X /%d at %04X:%04X",
                      opcode, sub, sreg[CS], start_ip_);
    fail(MACHINE_ERROR_EXIT, message);
}

void Processor::idle(uint64_t clocks) {
    bus_.idle(clocks);
}

/* ---- the step ---- */

void Processor::step() {
    step_ = Step{};
    transferred_ = false;
    halted_ = false;
    hold_next_ = false;
    bool trap = flags & TF;

    if (rep_.active) {
        override_ = rep_.seg;
        rep_prefix_ = rep_.prefix;
        string_op(rep_.opcode, false);
    } else {
        ++instructions_;
        start_ip_ = ip;
        override_ = -1;
        rep_prefix_ = 0;
        lock_ = false;
        uint8_t opcode;
        for (;;) {
            opcode = fetch8();
            if (opcode == 0x26 || opcode == 0x2E || opcode == 0x36 || opcode == 0x3E) {
                override_ = (opcode >> 3) & 3;
                ++step_.overrides;
            } else if (opcode == 0xF2 || opcode == 0xF3) {
                rep_prefix_ = opcode;
            } else if (opcode == 0xF0) {
                lock_ = true;
            } else {
                break;
            }
        }
        execute(opcode);
    }

    if (transferred_) {
        step_.flush = true;
        step_.next_fetch = linear(sreg[CS], ip);
    }
    bus_.run(step_);
    if (lock_ && !at_least(Cpu::i286)) bus_.idle(2);

    if (trap && !rep_.active && !transferred_) {
        if (vector(1)) {
            step_ = Step{};
            step_.form = Form::int_n;
            interrupt(1, ip);
            step_.flush = true;
            step_.next_fetch = linear(sreg[CS], ip);
            bus_.run(step_);
        }
    }
}

/* The decode table's handler, if the class has the instruction. */
void Processor::execute(uint8_t op) {
    const Opcode &o = opcodes_[op];
    if (!o.run || generation_ < o.first) unknown(op);
    (this->*o.run)(op);
}

} // namespace host::cpu
