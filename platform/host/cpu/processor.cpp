/*
 * The host PC's processor: its registers, the operands as the instructions reach them
 * (prefixes, ModR/M and the effective address, memory and stack, counted and watched), and the
 * step that fetches an instruction's first byte, hands it to its handler by the decode table
 * (decode.cpp) and has the bus interface time what the handler did: inline in processor.h,
 * with its rare parts here. Each instruction leaves a Step record that the bus interface turns
 * into cycles.
 */
#include "platform/host/cpu/processor.h"

#include <cstdio>

#include "platform/host/base/exit_codes.h"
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
    dispatch_table_ = dispatch_[(size_t)generation_].data();
    memory_ = host::machine().memory.data();
    instructions_ = 0;
    bus_.reset(model, linear(sreg[CS], ip));
    rep_ = {};
    halted_ = false;
    hold_next_ = false;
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
    fail(EXIT_MACHINE_ERROR, message);
}

void Processor::idle(uint64_t clocks) {
    bus_.idle(clocks);
}

namespace {

/* The 8086's effective-address times by r/m field without a displacement; a displacement adds
   4 (so 9, 11 and 12), the direct address alone is 6. */
constexpr uint8_t ea_clocks[8] = {7, 8, 8, 7, 5, 5, 5, 5};

} // namespace

/* The ModR/M byte's memory forms: the effective address and its time. */
Processor::Operand Processor::memory_operand(uint8_t byte) {
    Operand o{};
    uint8_t mod = byte >> 6, rm = byte & 7;
    o.rm = rm;
    o.memory = true;
    uint16_t off = 0;
    bool bp_based = false;
    switch (rm) {
    case 0:
        off = (uint16_t)(reg[BX] + reg[SI]);
        break;
    case 1:
        off = (uint16_t)(reg[BX] + reg[DI]);
        break;
    case 2:
        off = (uint16_t)(reg[BP] + reg[SI]);
        bp_based = true;
        break;
    case 3:
        off = (uint16_t)(reg[BP] + reg[DI]);
        bp_based = true;
        break;
    case 4:
        off = reg[SI];
        break;
    case 5:
        off = reg[DI];
        break;
    case 6:
        off = reg[BP];
        bp_based = true;
        break;
    default:
        off = reg[BX];
        break;
    }
    step_.ea = ea_clocks[rm];
    step_.base_index = rm < 4;
    if (mod == 0 && rm == 6) {
        off = fetch16();
        bp_based = false;
        step_.ea = 6;
    } else if (mod == 1) {
        off = (uint16_t)(off + (int8_t)(fetch8()));
        step_.ea = (uint8_t)(step_.ea + 4);
        step_.base_index_disp = rm < 4;
    } else if (mod == 2) {
        off = (uint16_t)(off + fetch16());
        step_.ea = (uint8_t)(step_.ea + 4);
        step_.base_index_disp = rm < 4;
    }
    o.seg = segment(bp_based ? SS : DS);
    o.off = off;
    return o;
}

/* ---- the step ---- */

/* A segment override, REP or LOCK, and any that follow it: then the instruction they are
   for. A loop, not a call per prefix, as nothing but the segment's end limits their number. */
void Processor::prefixes(uint8_t opcode) {
    do {
        if (opcode == 0x26 || opcode == 0x2E || opcode == 0x36 || opcode == 0x3E) {
            override_ = (int8_t)((opcode >> 3) & 3);
            ++step_.overrides;
        } else if (opcode == 0xF2 || opcode == 0xF3) {
            rep_prefix_ = opcode;
        } else {
            lock_ = true;
        }
    } while (opcodes_[opcode = fetch8()].prefix);
    execute(opcode);
}

/* A byte that no instruction of the class begins with. */
void Processor::undefined(uint8_t opcode) {
    unknown(opcode);
}

void Processor::step() {
    step_inline();
}

/* Any step: the next element of a repeated string instruction, or an instruction, and the
   trap after it when TF was set as it began. */
void Processor::step_in_full() {
    bool trap = flags & TF;
    if (rep_.active) {
        step_ = Step{};
        halted_ = false;
        hold_next_ = false;
        transferred_ = false;
        override_ = (int8_t)rep_.seg;
        rep_prefix_ = rep_.prefix;
        string_op(rep_.opcode, false);
    } else {
        begin_instruction();
    }
    time_step();
    if (lock_ || trap) after_locked_or_traced(trap);
}

/* After the bus has timed a step with LOCK, or one that began with TF set. */
void Processor::after_locked_or_traced(bool trap) {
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

} // namespace host::cpu
