/*
 * The clock of the host PC's processor core: how many clock cycles an instruction takes on each
 * processor class. The execution unit's time for each instruction form comes from the
 * manufacturer's tables (timing.cpp); the bus interface unit is modelled cycle by cycle on
 * top of it: the prefetch queue that fills while the bus is idle and empties on every jump, the
 * bus cycles of the operands (two on an 8-bit bus for a word, two on a 16-bit bus for a word at
 * an odd address), wait states, and the memory refresh that takes the bus away at a fixed rate.
 * So a run of instructions costs what the chips' tables and the PC's bus say together, not the
 * sum of the table figures alone.
 */
#ifndef QX_HOST_CPU_TIMING_H
#define QX_HOST_CPU_TIMING_H

#include <cstdint>

#include "platform/host/machine/config.h"

namespace host::cpu {

/* The instruction forms that the published tables give separate times for. */
enum class Form : uint8_t {
    none, /* costs nothing of its own (a prefix counted with its instruction) */
    mov_rr,
    mov_rm,
    mov_mr,
    mov_ri8,
    mov_ri16,
    mov_mi,
    mov_am,
    mov_ma,
    mov_sr,
    mov_sm,
    mov_rs,
    mov_ms,
    push_r,
    push_s,
    push_m,
    push_i,
    pop_r,
    pop_s,
    pop_m,
    pushf,
    popf,
    pusha,
    popa,
    xchg_ar,
    xchg_rr,
    xchg_rm,
    lea,
    lds,
    xlat,
    lahf,
    sahf,
    cbw,
    cwd,
    alu_rr,
    alu_rm,
    alu_mr,
    alu_ri,
    alu_mi,
    alu_ai,
    cmp_rr,
    cmp_rm,
    cmp_mr,
    cmp_ri,
    cmp_mi,
    cmp_ai,
    test_rr,
    test_rm,
    test_ri,
    test_mi,
    test_ai,
    inc_r16,
    incdec_r,
    incdec_m,
    neg_r,
    neg_m,
    mul_r8,
    mul_r16,
    mul_m8,
    mul_m16,
    imul_r8,
    imul_r16,
    imul_m8,
    imul_m16,
    div_r8,
    div_r16,
    div_m8,
    div_m16,
    idiv_r8,
    idiv_r16,
    idiv_m8,
    idiv_m16,
    imul_ri,
    imul_mi,
    shift_r1,
    shift_rcl,
    shift_ri,
    shift_m1,
    shift_mcl,
    shift_mi,
    rcx_r1,
    rcx_rcl,
    rcx_ri,
    rcx_m1,
    rcx_mcl,
    rcx_mi, /* RCL and RCR, slower on the 80386 */
    daa,
    das,
    aaa,
    aas,
    aam,
    aad,
    movs,
    cmps,
    scas,
    lods,
    stos,
    ins,
    outs,
    rep_movs,
    rep_cmps,
    rep_scas,
    rep_lods,
    rep_stos,
    rep_ins,
    rep_outs,
    jmp_short,
    jmp_near,
    jmp_far,
    jmp_r,
    jmp_m,
    jmp_mfar,
    call_near,
    call_far,
    call_r,
    call_m,
    call_mfar,
    ret,
    ret_imm,
    retf,
    retf_imm,
    jcc,
    loop,
    loopz,
    jcxz,
    int_n,
    int3,
    into,
    iret,
    intr,
    in_i,
    in_d,
    out_i,
    out_d,
    flag_op,
    cli_sti,
    nop,
    hlt,
    wait,
    esc_r,
    esc_m,
    enter,
    leave,
    bound,
    count
};

/* Published time of one form: base + per × n clocks, where n is a shift count or the number
   of repetitions; taken is the time when a conditional transfer is taken (base when not). */
struct FormTime {
    uint16_t base;
    uint16_t per;
    uint16_t taken;
};

/* The execution unit's time for a form on a class, as the tables give it (8086 figures for
   the 8088: the second bus cycle of a word comes from the bus model). */
/* The class's generation, which is also its column in the timing table: 8086 and 8088 0
   (one execution unit), 80186 1, 80286 2, 80386 3. */
constexpr int generation(Cpu cpu) {
    switch (cpu) {
    case Cpu::i8086:
    case Cpu::i8088:
        return 0;
    case Cpu::i186:
        return 1;
    case Cpu::i286:
        return 2;
    case Cpu::i386:
        return 3;
    }
    return 0;
}

FormTime form_time(Cpu cpu, Form form);

/* What one executed instruction did, as far as its time depends on it. */
struct Step {
    Form form = Form::none;
    uint8_t length = 0; /* bytes taken from the queue (0 for a repeated string step) */
    uint8_t ea = 0;     /* the 8086's effective-address time, 0 without a memory operand */
    bool base_index_disp = false; /* the address adds base, index and displacement */
    bool base_index = false;      /* the address adds a base and an index register */
    bool taken = false;           /* a transfer or INTO was taken; the form's other branch */
    bool flush = false;           /* control went elsewhere: the queue starts again */
    bool rep_first = false;       /* first step of a repeated string instruction */
    uint8_t overrides = 0;        /* segment override prefixes */
    uint16_t n = 0;               /* shift count, multiplier (80386 early out), ENTER level */
    uint8_t transfers = 0;        /* operand accesses as the tables count them */
    uint8_t bus_cycles = 0;       /* the bus cycles those accesses take on this class's bus */
    uint32_t next_fetch = 0;      /* linear address execution goes on from */
};

/* One processor class's clock, bus and queue. */
struct ClassModel {
    Cpu cpu;
    uint64_t hz;          /* clock rate */
    int bus_bytes;        /* 1 (8088), 2, 4 (80386) */
    int queue_bytes;      /* prefetch queue */
    int bus_clocks;       /* clocks of a bus cycle without wait states */
    int data_clocks;      /* clocks into a read cycle when its data is in (end of T3; Tc) */
    int wait_states;      /* added to every bus cycle */
    int refresh_clocks;   /* bus time one memory refresh takes */
    bool overlap = false; /* operand bus cycles run alongside the execution (80286) */
    bool operator==(const ClassModel &) const = default;
};

ClassModel class_model(Cpu cpu);

/* The execution unit's time for a step as the tables give it, before the bus. */
uint64_t execution_time(const ClassModel &model, const Step &step);
/* The 80386's early-out multiply by the step's multiplier, from the table's base time. */
uint64_t early_out_multiply(uint16_t multiplier, uint16_t table_base);

/* The same with the form's time t on class cpu already looked up (the bus interface's own
   column of the table), inline for its every step. */
inline uint64_t execution_time(Cpu cpu, const FormTime &t, const Step &s) {
    uint64_t clocks = s.taken ? t.taken : t.base;
    bool rep = s.form >= Form::rep_movs && s.form <= Form::rep_outs;
    if (rep)
        clocks = t.per + (s.rep_first ? t.base : 0);
    else
        clocks += (uint64_t)t.per * s.n;
    switch (cpu) {
    case Cpu::i8086:
    case Cpu::i8088:
        clocks += s.ea + 2u * s.overrides;
        break;
    case Cpu::i186:
        break;
    case Cpu::i286:
        if (s.base_index_disp) ++clocks;
        break;
    case Cpu::i386: {
        if (s.base_index) ++clocks;
        bool multiply = (s.form >= Form::mul_r8 && s.form <= Form::imul_m16) ||
                        s.form == Form::imul_ri || s.form == Form::imul_mi;
        if (multiply) clocks = early_out_multiply(s.n, t.base);
        break;
    }
    }
    return clocks;
}

} // namespace host::cpu

#endif
