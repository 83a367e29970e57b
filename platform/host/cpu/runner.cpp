/*
 * Keeping the processor core in step with the machine's clock and timer interrupt.
 */
#include "platform/host/cpu/runner.h"

#include <algorithm>
#include <cstdio>

#include "platform/host/base/exit_codes.h"
#include "platform/host/machine/machine.h"
#include "platform/host/machine/registry.h"

namespace host::cpu {

namespace {

/* The real clock lets the core run ahead of the wall clock by this much before it sleeps, and
   fall behind it by this much before it gives the lost time up instead of racing to catch up
   (a stopped process, a host too slow for the rate). */
constexpr uint64_t PACE_SLACK_NS = 200000;
constexpr uint64_t PACE_GIVE_UP_NS = 20000000;

} // namespace

Runner *Runner::current_ = nullptr;

Runner::Runner(Processor &p)
    : p_(p), hz_(p.bus().model().hz), seen_(p.cycles()), fraction_(0),
      request_(registry::next_interrupt_request()),
      timer_clocks_(timer_interrupt_cycles(p.bus().model())),
      real_(machine().config.clock == ClockKind::real), machine_(machine()) {
    core_keeps_time(true);
    Machine &m = machine_;
    m.interrupts_enabled = p_.interrupts_enabled();
    time_ = real_ ? &m.core_clocks : &m.virtual_clocks;
    previous_ = current_;
    current_ = this;
    set_time_settler(settle_current);
    if (real_) {
        wall_start_ns_ = monotonic_ns();
        time_start_ = now();
    }
    plan();
}

Runner::~Runner() {
    settle();
    current_ = previous_;
    set_time_settler(current_ ? settle_current : nullptr);
    core_keeps_time(false);
}

void Runner::settle_current() {
    current_->settle();
}

/* Machine time catches up with the cycles of the steps done: cycles × PIT_HZ / hz timer
   clocks, the remainder carried over. Done only when someone asks the time (now() calls it)
   or a request may be due, not on every step: the sum comes out the same. */
void Runner::settle() {
    uint64_t cycles = p_.cycles();
    uint64_t delta = cycles - seen_;
    if (delta) {
        seen_ = cycles;
        uint64_t scaled = delta * PIT_HZ + fraction_;
        advance_clock(scaled / hz_);
        fraction_ = scaled % hz_;
    }
    time_seen_ = *time_;
}

/* The cycle count at which machine time reaches the next request (and the end of the time the
   program is owed after the last one), from the time settled now; never more than 2^40
   cycles on, so that the sum to be settled stays within 64 bits. */
void Runner::plan() {
    constexpr uint64_t MOST = 1ull << 40;
    uint64_t t = *time_;
    due_cycles_ = seen_ + MOST;
    if (!request_.time) return;
    uint64_t target = std::max(request_.time, not_before_);
    if (target <= t) {
        due_cycles_ = seen_;
        return;
    }
    /* The fewest cycles d with (d × PIT_HZ + fraction) / hz ≥ target − t. */
    unsigned __int128 need = (unsigned __int128)(target - t) * hz_ - fraction_;
    unsigned __int128 cycles = (need + PIT_HZ - 1) / PIT_HZ;
    if (cycles < MOST) due_cycles_ = seen_ + (uint64_t)cycles;
}

/* Holds machine time back to the wall: sleeps while the core is ahead of it. */
void Runner::pace(bool exactly) {
    since_pace_ = 0;
    uint64_t due_ns = ns_from_clocks(now() - time_start_);
    uint64_t ran_ns = monotonic_ns() - wall_start_ns_;
    uint64_t slack = exactly ? 0 : PACE_SLACK_NS;
    if (due_ns > ran_ns + slack)
        sleep_ns(due_ns - ran_ns);
    else if (ran_ns > due_ns + PACE_GIVE_UP_NS)
        wall_start_ns_ += ran_ns - due_ns;
}

void Runner::take_interrupt() {
    uint8_t vector = registry::accept_interrupt(request_.source);
    uint64_t from = now();
    p_.external_interrupt(vector == 0x08 ? timer_clocks_
                                         : interrupt_handler_cycles(p_.bus().model(), vector));
    request_ = registry::next_interrupt_request();
    /* A machine so slow that the BIOS's handler outlasts the timer's period could run nothing
       else (every IRET would meet the next request); the program gets at least the handler's
       own time before the next one, so that the slowest rate still finishes. Never the case
       at a rate whose handler takes under half the period (above about 0.02 MHz). */
    not_before_ = now() + (now() - from);
}

/* HLT with interrupts enabled: the processor idles until the next tick. */
void Runner::wait_for_interrupt() {
    if (!p_.interrupts_enabled()) {
        char message[96];
        std::snprintf(message, sizeof message,
                      "processor: halted with interrupts disabled at %04X:%04X", p_.sreg[CS],
                      (uint16_t)(p_.ip - 1));
        fail(EXIT_MACHINE_ERROR, message);
    }
    if (!request_.time) fail(EXIT_MACHINE_ERROR, "processor: halted and no interrupt will come");
    uint64_t t = now();
    uint64_t due = std::max(request_.time, not_before_);
    if (due <= t) return;
    uint64_t wait_clocks = due - t;
    /* Whole cycles that reach the tick. */
    uint64_t cycles = (wait_clocks * hz_ - fraction_ + PIT_HZ - 1) / PIT_HZ;
    p_.idle(cycles);
    settle();
    if (real_) pace(true);
}

/* A request may be due, or time moved on outside the core (a port access on the virtual clock,
   a service on the real one). With interrupts off the request waits at the interrupt
   controller. */
void Runner::before_step() {
    settle();
    uint64_t t = *time_;
    if (request_.time && t >= request_.time && t >= not_before_ && p_.interrupts_enabled() &&
        !p_.interrupts_held())
        take_interrupt();
    settle();
    plan();
}

void Runner::after_step() {
    if (may_reprogram_device(p_.last_step().form)) request_ = registry::next_interrupt_request();
    if (p_.halted()) wait_for_interrupt();
    settle();
    plan();
}

} // namespace host::cpu
