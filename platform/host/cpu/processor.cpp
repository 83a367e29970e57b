/*
 * The host PC's processor: its registers, the operands as the instructions reach them
 * (prefixes, ModR/M and the effective address, memory and stack, counted and watched), and the
 * step that fetches an instruction's first byte, hands it to its handler by the decode table
 * (decode.cpp) and has the bus interface time what the handler did. Each instruction leaves a
 * Step record that the bus interface turns into cycles.
 */
#include "platform/host/cpu/processor.h"

#include <cstdio>

#include "platform/host/base/exit_codes.h"
#include "platform/host/cpu/flags.h"
#include "platform/host/cpu/io.h"
#include "platform/host/machine/machine.h"

namespace host::cpu {

namespace {

/* The 8086's effective-address times by r/m field without a displacement; a displacement adds
   4 (so 9, 11 and 12), the direct address alone is 6. */
constexpr uint8_t ea_clocks[8] = {7, 8, 8, 7, 5, 5, 5, 5};

} // namespace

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

uint8_t Processor::reg8(int r) const {
    return r < 4 ? (uint8_t)reg[r] : (uint8_t)(reg[r - 4] >> 8);
}

void Processor::set_reg8(int r, uint8_t value) {
    if (r < 4)
        reg[r] = (uint16_t)((reg[r] & 0xFF00) | value);
    else
        reg[r - 4] = (uint16_t)((reg[r - 4] & 0x00FF) | (value << 8));
}

/* ---- memory and stack ---- */

void Processor::access(uint32_t address, int width, bool write) {
    ++step_.transfers;
    step_.bus_cycles = (uint8_t)(step_.bus_cycles + bus_.bus_cycles(address, width));
    if (watch) watch(address, width, write);
}

uint8_t Processor::read8(uint16_t seg, uint16_t off) {
    uint32_t a = linear(seg, off);
    access(a, 1, false);
    return memory_[a];
}

uint16_t Processor::read16(uint16_t seg, uint16_t off) {
    uint32_t a = linear(seg, off), b = linear(seg, (uint16_t)(off + 1));
    access(a, 2, false);
    return (uint16_t)(memory_[a] | (memory_[b] << 8));
}

void Processor::write8(uint16_t seg, uint16_t off, uint8_t value) {
    uint32_t a = linear(seg, off);
    access(a, 1, true);
    memory_[a] = value;
    if (in_video_segments(a)) memory_written(a);
}

void Processor::write16(uint16_t seg, uint16_t off, uint16_t value) {
    uint32_t a = linear(seg, off), b = linear(seg, (uint16_t)(off + 1));
    access(a, 2, true);
    memory_[a] = (uint8_t)value;
    memory_[b] = (uint8_t)(value >> 8);
    if (in_video_segments(a)) memory_written(a);
    if (in_video_segments(b)) memory_written(b);
}

void Processor::push(uint16_t value) {
    reg[SP] = (uint16_t)(reg[SP] - 2);
    write16(sreg[SS], reg[SP], value);
}

uint16_t Processor::pop() {
    uint16_t v = read16(sreg[SS], reg[SP]);
    reg[SP] = (uint16_t)(reg[SP] + 2);
    return v;
}

/* ---- instruction stream and operands ---- */

uint8_t Processor::fetch8() {
    uint8_t b = memory_[linear(sreg[CS], ip)];
    ip = (uint16_t)(ip + 1);
    ++step_.length;
    return b;
}

uint16_t Processor::fetch16() {
    uint16_t lo = fetch8();
    return (uint16_t)(lo | (fetch8() << 8));
}

uint16_t Processor::segment(int default_seg) const {
    return sreg[override_ >= 0 ? override_ : default_seg];
}

Processor::Operand Processor::modrm(uint8_t byte) {
    Operand o{};
    uint8_t mod = byte >> 6, rm = byte & 7;
    o.rm = rm;
    if (mod == 3) return o;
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

uint8_t Processor::get8(const Operand &o) {
    return o.memory ? read8(o.seg, o.off) : reg8(o.rm);
}

uint16_t Processor::get16(const Operand &o) {
    return o.memory ? read16(o.seg, o.off) : reg[o.rm];
}

void Processor::put8(const Operand &o, uint8_t value) {
    if (o.memory)
        write8(o.seg, o.off, value);
    else
        set_reg8(o.rm, value);
}

void Processor::put16(const Operand &o, uint16_t value) {
    if (o.memory)
        write16(o.seg, o.off, value);
    else
        reg[o.rm] = value;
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
