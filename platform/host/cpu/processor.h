/*
 * The host PC's processor: a real-mode 8086-family core that decodes and executes machine code
 * from the PC's memory, with the registers, flags, segment arithmetic and instruction set of the
 * 8086 (and the additions of the 80186 when that class is configured), and a clock that counts
 * the cycles the configured class would take (timing.h). Ports, software interrupts and
 * the passing of time go to the rest of the machine through io.h.
 *
 * Anything the core does not know (an opcode of a later processor, an undefined encoding) ends
 * the program with a machine error naming the opcode and where it stood.
 */
#ifndef QX_HOST_CPU_PROCESSOR_H
#define QX_HOST_CPU_PROCESSOR_H

#include <array>
#include <bit>
#include <cstdint>
#include <functional>

#include "platform/host/cpu/bus_interface.h"
#include "platform/host/cpu/io.h"
#include "platform/host/machine/config.h"

namespace host::cpu {

enum Flag : uint16_t {
    CF = 0x0001,
    PF = 0x0004,
    AF = 0x0010,
    ZF = 0x0040,
    SF = 0x0080,
    TF = 0x0100,
    IF = 0x0200,
    DF = 0x0400,
    OF = 0x0800,
};

/* Register numbers as the instruction encodings use them. */
enum Reg : uint8_t { AX, CX, DX, BX, SP, BP, SI, DI };
enum Reg8 : uint8_t { AL, CL, DL, BL, AH, CH, DH, BH };
enum SegReg : uint8_t { ES, CS, SS, DS };

class Processor {
  public:
    uint16_t reg[8] = {};
    uint16_t sreg[4] = {};
    uint16_t ip = 0;
    uint16_t flags = 0x0002;

    /* Watches every operand access (not instruction fetches): linear address, bytes, write. */
    std::function<void(uint32_t address, int width, bool write)> watch;

    /* Takes the processor class and clock rate and starts the clock at 0. */
    void reset(Cpu cpu, uint64_t hz);
    /* The same with a clock model of the caller's (tests: a bus without refresh). */
    void reset(const ClassModel &model);
    Cpu cpu() const { return cpu_; }

    /* Executes one instruction, or one element of a repeated string instruction. */
    void step();
    /* The same inline, for the runner's loop: a step that neither goes on with a repeated
       string instruction nor traps is in the loop itself, the others out of line. */
    void step_inline();
    /* A repeated string instruction has elements left: the next step goes on with it. */
    bool repeating() const { return rep_.active; }
    /* Accepts an interrupt request between instructions (the caller has checked IF) whose
       handler the machine runs itself: its time, handler_clocks, is charged, and the queue
       starts again at CS:IP as after the handler's IRET. */
    void external_interrupt(uint64_t handler_clocks);

    /* The instruction just executed was HLT: the processor waits for an interrupt. */
    bool halted() const { return halted_; }
    /* Waits clocks while halted; an interrupt ends the halt. */
    void idle(uint64_t clocks);
    /* Interrupts are held off for one instruction (after STI, MOV SS, POP SS). */
    bool interrupts_held() const { return hold_next_; }
    bool interrupts_enabled() const { return (flags & IF) != 0; }

    uint64_t cycles() { return bus_.cycles(); }
    /* Times every step with the bus model as it comes, without the memo of runs (run_memo.h):
       what tests compare the memo with. */
    void model_every_step() { bus_.model_only(); }
    /* No less than cycles(), and cheaper: what the runner looks at between steps. */
    uint64_t cycles_at_most() const { return bus_.cycles_at_most(); }
    /* Instructions begun since the reset (a repeated string instruction counts once). */
    uint64_t instructions() const { return instructions_; }
    const BusInterface &bus() const { return bus_; }
    /* The queue holds bytes bytes from CS:IP on already (tests that start from a known queue). */
    void prefetched(int bytes) { bus_.prefetched(bytes); }
    /* The last instruction's time record, for tests. */
    const Step &last_step() const { return step_; }

    uint8_t reg8(int r) const;
    void set_reg8(int r, uint8_t value);
    uint32_t linear(uint16_t seg, uint16_t off) const {
        return (((uint32_t)seg << 4) + off) & 0xFFFFF;
    }

    /* Stack and memory, as the instructions reach them (counted and watched). */
    void push(uint16_t value);
    uint16_t pop();
    uint8_t read8(uint16_t seg, uint16_t off);
    uint16_t read16(uint16_t seg, uint16_t off);
    void write8(uint16_t seg, uint16_t off, uint8_t value);
    void write16(uint16_t seg, uint16_t off, uint16_t value);

  private:
    struct Operand {
        bool memory;
        uint8_t rm;
        uint16_t seg;
        uint16_t off;
    };
    struct Rep {
        bool active;
        uint8_t opcode;
        uint8_t prefix; /* F2 or F3 */
        int seg;
        uint16_t end_ip; /* where the instruction ends */
    };

    uint8_t fetch8();
    uint16_t fetch16();
    /* Register forms inline; the memory forms, with the effective address and its time, out
       of line. */
    Operand modrm(uint8_t byte);
    Operand memory_operand(uint8_t byte);
    template <class Body> void with_operand(uint8_t byte, Body body);
    template <class Body> void with_memory_operand(uint8_t byte, Body body);
    uint8_t get8(const Operand &o);
    uint16_t get16(const Operand &o);
    void put8(const Operand &o, uint8_t value);
    void put16(const Operand &o, uint16_t value);
    void access(uint32_t address, int width, bool write);

    /* The decode table: for each first byte of an instruction its handler and the generation
       (timing.h) of the first class that has it; prefixes and undefined bytes have none. The
       handlers, by family: moves_arithmetic.cpp, control_transfer.cpp, string.cpp,
       io_interrupts.cpp. */
    using Handler = void (*)(Processor &p, uint8_t opcode);
    /* The table's entry for member handler H: a plain function, so that the dispatch is one
       indirect call. */
    template <void (Processor::*H)(uint8_t)> static void handle(Processor &p, uint8_t opcode) {
        (p.*H)(opcode);
    }
    struct Opcode {
        Handler run;
        uint8_t first;
        bool prefix; /* a segment override, REP or LOCK */
    };
    static const std::array<Opcode, 256> opcodes_;
    static constexpr std::array<Opcode, 256> decode_table();
    /* The decode table as each generation runs it: every byte's handler, with the bytes the
       class does not have going to undefined() and the prefixes to prefixes(), so that a step
       is one look-up and one call. reset() points dispatch_table_ at the class's. */
    static constexpr int GENERATIONS = 4;
    using Dispatch = std::array<std::array<Handler, 256>, GENERATIONS>;
    static const Dispatch dispatch_;
    static constexpr Dispatch dispatch_tables();
    const Handler *dispatch_table_ = dispatch_[0].data();
    void execute(uint8_t opcode) { dispatch_table_[opcode](*this, opcode); }
    void prefixes(uint8_t opcode);
    void begin_instruction();
    void time_step();
    void step_in_full();
    void after_locked_or_traced(bool trap);
    void undefined(uint8_t opcode);

    /* moves and arithmetic */
    void alu_block(uint8_t opcode);
    void push_segment(uint8_t opcode);
    void pop_segment(uint8_t opcode);
    void decimal_adjust(uint8_t opcode);
    void inc_dec_register(uint8_t opcode);
    void push_register(uint8_t opcode);
    void pop_register(uint8_t opcode);
    void push_all(uint8_t opcode);
    void pop_all(uint8_t opcode);
    void push_immediate(uint8_t opcode);
    void multiply_immediate(uint8_t opcode);
    void group1(uint8_t opcode);
    void test_rm(uint8_t opcode);
    void exchange_rm(uint8_t opcode);
    template <uint8_t OP> void move_rm(uint8_t opcode);
    void move_from_segment(uint8_t opcode);
    void load_address(uint8_t opcode);
    void move_to_segment(uint8_t opcode);
    void pop_rm(uint8_t opcode);
    void exchange_accumulator(uint8_t opcode);
    void convert(uint8_t opcode);
    void flags_register(uint8_t opcode);
    void move_accumulator(uint8_t opcode);
    void test_accumulator(uint8_t opcode);
    void move_immediate(uint8_t opcode);
    /* Group 2 by opcode: the width and what gives the count. */
    enum { SHIFT_BY_ONE, SHIFT_BY_CL, SHIFT_BY_IMMEDIATE };
    template <bool W, int KIND> void group2(uint8_t opcode);
    template <bool W, int KIND, int OPERATION> void shift_form(uint8_t modrm_byte);
    void load_far_pointer(uint8_t opcode);
    void move_rm_immediate(uint8_t opcode);
    void enter(uint8_t opcode);
    void leave(uint8_t opcode);
    void ascii_adjust(uint8_t opcode);
    void translate(uint8_t opcode);
    void escape(uint8_t opcode);
    void group3(uint8_t opcode);
    void flag_operation(uint8_t opcode);
    void group4(uint8_t opcode);

    /* control transfer */
    template <uint8_t OP> void jump_conditional(uint8_t opcode);
    void call_far(uint8_t opcode);
    void return_near(uint8_t opcode);
    void return_far(uint8_t opcode);
    template <uint8_t OP> void loop(uint8_t opcode);
    void jump_if_cx_zero(uint8_t opcode);
    void call_relative(uint8_t opcode);
    void jump_relative(uint8_t opcode);
    void jump_far(uint8_t opcode);
    void group5(uint8_t opcode);
    void jump_to(uint16_t seg, uint16_t off);
    void jump_near(uint16_t off);
    void conditional(bool taken, int8_t displacement);

    /* strings */
    template <uint8_t OP> void string_instruction(uint8_t opcode);
    template <uint8_t OP> void string_op(bool first);
    void string_op(uint8_t opcode, bool first);

    /* I/O and interrupts */
    void bound(uint8_t opcode);
    void wait(uint8_t opcode);
    void int3(uint8_t opcode);
    void int_n(uint8_t opcode);
    void into(uint8_t opcode);
    void iret(uint8_t opcode);
    void port_input(uint8_t opcode);
    void port_output(uint8_t opcode);
    void halt(uint8_t opcode);
    void interrupt_flag(uint8_t opcode);
    void interrupt(uint8_t n, uint16_t return_ip);
    void software_interrupt(uint8_t n);
    uint32_t vector(uint8_t n) const;
    void fault(uint8_t n, const char *what);

    [[noreturn]] void unknown(uint8_t opcode, int sub = -1);
    uint16_t segment(int default_seg) const;
    bool at_least(Cpu cpu) const { return generation_ >= generation(cpu); }
    void load_flags(uint16_t value);

    Cpu cpu_ = Cpu::i8088;
    int generation_ = 0;
    uint8_t *memory_ = nullptr; /* the machine's 1 MiB, which stays where it is */
    uint64_t instructions_ = 0;
    BusInterface bus_;
    Step step_;
    Rep rep_ = {};
    /* The instruction's prefixes and what it did, side by side: a step sets them together. */
    int8_t override_ = -1;
    uint8_t rep_prefix_ = 0;
    bool lock_ = false;
    bool halted_ = false;
    bool hold_next_ = false;
    bool transferred_ = false;
    uint16_t start_ip_ = 0;
};

/* ---- the operands, inline for every handler ---- */

/* AL to BL are the low bytes of AX to BX, AH to BH their high bytes: each the byte of the
   registers it is in the host's byte order, reached without a branch. */
static_assert(std::endian::native == std::endian::little || std::endian::native == std::endian::big,
              "byte registers as the host's bytes");
inline constexpr std::array<uint8_t, 8> byte_register_offset =
    std::endian::native == std::endian::little ? std::array<uint8_t, 8>{0, 2, 4, 6, 1, 3, 5, 7}
                                               : std::array<uint8_t, 8>{1, 3, 5, 7, 0, 2, 4, 6};

inline uint8_t Processor::reg8(int r) const {
    return reinterpret_cast<const uint8_t *>(reg)[byte_register_offset[r & 7]];
}

inline void Processor::set_reg8(int r, uint8_t value) {
    reinterpret_cast<uint8_t *>(reg)[byte_register_offset[r & 7]] = value;
}

/* ---- memory and stack ---- */

inline void Processor::access(uint32_t address, int width, bool write) {
    ++step_.transfers;
    step_.bus_cycles = (uint8_t)(step_.bus_cycles + bus_.bus_cycles(address, width));
    if (watch) watch(address, width, write);
}

inline uint8_t Processor::read8(uint16_t seg, uint16_t off) {
    uint32_t a = linear(seg, off);
    access(a, 1, false);
    return memory_[a];
}

inline uint16_t Processor::read16(uint16_t seg, uint16_t off) {
    uint32_t a = linear(seg, off), b = linear(seg, (uint16_t)(off + 1));
    access(a, 2, false);
    return (uint16_t)(memory_[a] | (memory_[b] << 8));
}

inline void Processor::write8(uint16_t seg, uint16_t off, uint8_t value) {
    uint32_t a = linear(seg, off);
    access(a, 1, true);
    memory_[a] = value;
    if (in_video_segments(a)) memory_written(a);
}

inline void Processor::write16(uint16_t seg, uint16_t off, uint16_t value) {
    uint32_t a = linear(seg, off), b = linear(seg, (uint16_t)(off + 1));
    access(a, 2, true);
    memory_[a] = (uint8_t)value;
    memory_[b] = (uint8_t)(value >> 8);
    if (in_video_segments(a)) memory_written(a);
    if (in_video_segments(b)) memory_written(b);
}

inline void Processor::push(uint16_t value) {
    reg[SP] = (uint16_t)(reg[SP] - 2);
    write16(sreg[SS], reg[SP], value);
}

inline uint16_t Processor::pop() {
    uint16_t v = read16(sreg[SS], reg[SP]);
    reg[SP] = (uint16_t)(reg[SP] + 2);
    return v;
}

/* ---- instruction stream and operands ---- */

inline uint8_t Processor::fetch8() {
    uint8_t b = memory_[linear(sreg[CS], ip)];
    ip = (uint16_t)(ip + 1);
    ++step_.length;
    return b;
}

inline uint16_t Processor::fetch16() {
    uint16_t lo = fetch8();
    return (uint16_t)(lo | (fetch8() << 8));
}

inline uint16_t Processor::segment(int default_seg) const {
    return sreg[override_ >= 0 ? override_ : default_seg];
}

__attribute__((always_inline)) inline Processor::Operand Processor::modrm(uint8_t byte) {
    if (byte >= 0xC0) return Operand{false, (uint8_t)(byte & 7), 0, 0};
    return memory_operand(byte);
}

/* body(operand) with the ModR/M byte's operand, in two copies: one for the register forms and
   one for the memory forms, so that neither tests which it has at every access. The memory
   forms' copy is a function of its own, so that the register forms' makes no call at all (and
   saves no registers for one). */
template <class Body>
__attribute__((always_inline)) inline void Processor::with_operand(uint8_t byte, Body body) {
    if (byte >= 0xC0)
        body(Operand{false, (uint8_t)(byte & 7), 0, 0});
    else
        with_memory_operand(byte, body);
}

template <class Body>
__attribute__((noinline)) void Processor::with_memory_operand(uint8_t byte, Body body) {
    body(memory_operand(byte));
}

inline uint8_t Processor::get8(const Operand &o) {
    return o.memory ? read8(o.seg, o.off) : reg8(o.rm);
}

inline uint16_t Processor::get16(const Operand &o) {
    return o.memory ? read16(o.seg, o.off) : reg[o.rm];
}

inline void Processor::put8(const Operand &o, uint8_t value) {
    if (o.memory)
        write8(o.seg, o.off, value);
    else
        set_reg8(o.rm, value);
}

inline void Processor::put16(const Operand &o, uint16_t value) {
    if (o.memory)
        write16(o.seg, o.off, value);
    else
        reg[o.rm] = value;
}

/* ---- the step ---- */

/* An instruction, from its first byte. */
inline void Processor::begin_instruction() {
    step_ = Step{};
    override_ = -1;
    rep_prefix_ = 0;
    lock_ = false;
    halted_ = false;
    hold_next_ = false;
    transferred_ = false;
    ++instructions_;
    start_ip_ = ip;
    execute(fetch8());
}

/* The bus interface times what the step did. */
inline void Processor::time_step() {
    if (transferred_) {
        step_.flush = true;
        step_.next_fetch = linear(sreg[CS], ip);
    }
    bus_.run(step_);
}

inline void Processor::step_inline() {
    if (__builtin_expect(rep_.active || (flags & TF), 0)) return step_in_full();
    begin_instruction();
    time_step();
    if (__builtin_expect(lock_, 0)) after_locked_or_traced(false);
}

} // namespace host::cpu

#endif
