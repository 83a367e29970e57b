/*
 * The processor core inside the machine: machine time follows the cycles it runs (on the real
 * clock too, which only holds the core back to the wall), and a device's interrupt request
 * (the registry's interrupt sources: the timer's IRQ 0 once counter 0 has passed a tick) comes
 * in between instructions while interrupts are enabled, as on the PC. The request is taken as
 * the BIOS takes it: the device's side is done (the tick count brought up) and the handler's
 * time is charged, without running handler code in emulated memory.
 */
#ifndef QX_HOST_CPU_RUNNER_H
#define QX_HOST_CPU_RUNNER_H

#include <array>
#include <cstdint>

#include "platform/host/cpu/processor.h"
#include "platform/host/machine/machine.h"
#include "platform/host/machine/registry.h"

namespace host::cpu {

/* After these forms a device may have been programmed anew (a port write, or a machine service
   behind INT n that ends with the IRET step), and its next request moved: by form, for one
   look-up a step. */
inline constexpr std::array<bool, (size_t)Form::count> reprogramming_forms = [] {
    std::array<bool, (size_t)Form::count> t{};
    for (Form f : {Form::out_i, Form::out_d, Form::outs, Form::rep_outs, Form::iret})
        t[(size_t)f] = true;
    return t;
}();

class Runner {
  public:
    /* Starts keeping time for p from its present cycle count; machine time follows the core
       until the runner ends (machine.h, core_keeps_time). */
    explicit Runner(Processor &p);
    ~Runner();
    Runner(const Runner &) = delete;
    Runner &operator=(const Runner &) = delete;
    /* One instruction, after a due interrupt request; then the clock moves on. Inline, with
       what only some steps need out of line. */
    void step();

  private:
    /* The real clock's pace is looked at every so many steps. */
    static constexpr unsigned PACE_EVERY = 256;
    static bool may_reprogram_device(Form f) { return reprogramming_forms[(size_t)f]; }
    void before_step();
    void after_step();
    void take_interrupt();
    void settle();
    static void settle_current();
    void plan();
    void pace(bool exactly);
    void wait_for_interrupt();

    static Runner *current_; /* the runner whose core keeps the machine's time */
    Runner *previous_ = nullptr;
    Processor &p_;
    uint64_t hz_;
    uint64_t seen_;           /* cycles already turned into machine time */
    uint64_t fraction_;       /* remainder of that conversion, in cycles × timer clocks */
    uint64_t *time_;          /* the machine's clock that the core moves on */
    uint64_t time_seen_ = 0;  /* its value when last settled */
    uint64_t due_cycles_ = 0; /* settle and look at the requests from this cycle count */
    registry::InterruptRequest request_; /* the next interrupt request of a device */
    uint64_t not_before_ = 0;            /* no interrupt before this machine time */
    uint64_t timer_clocks_;              /* the BIOS's timer handler */
    bool real_;
    Machine &machine_;
    uint64_t wall_start_ns_ = 0; /* the real clock's pace: the wall and machine time it began */
    uint64_t time_start_ = 0;
    unsigned since_pace_ = 0;
};

/* The machine's interrupt flag follows the core's after every step (and from the start): only
   a step changes the core's flags. */
inline void Runner::step() {
    /* The bus interface times a run of steps when it ends; until then it gives a bound, and
       only a bound that reaches the next request makes the runner ask the exact time. */
    if (p_.cycles_at_most() >= due_cycles_ || *time_ != time_seen_) before_step();
    p_.step_inline();
    if (real_ && ++since_pace_ >= PACE_EVERY) pace(false);
    machine_.interrupts_enabled = p_.interrupts_enabled();
    if (may_reprogram_device(p_.last_step().form) || p_.halted()) after_step();
}

} // namespace host::cpu

#endif
