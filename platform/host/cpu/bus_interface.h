/*
 * The bus interface unit of the host PC's processor core: the prefetch queue that fills while
 * the bus is idle and empties on every jump, the bus cycles of the operands (two on an 8-bit
 * bus for a word, two on a 16-bit bus for a word at an odd address), wait states, and the
 * memory refresh that takes the bus away at a fixed rate, modelled cycle by cycle on top of
 * the execution unit's published times (timing.h). So a run of instructions costs what the
 * chips' tables and the PC's bus say together, not the sum of the table figures alone.
 */
#ifndef QX_HOST_CPU_BUS_INTERFACE_H
#define QX_HOST_CPU_BUS_INTERFACE_H

#include <cstdint>
#include <memory>

#include "platform/host/cpu/run_memo.h"
#include "platform/host/cpu/timing.h"

namespace host::cpu {

/* Input clocks of the timer between two memory refreshes (IBM PC: timer counter 1 at 18). */
constexpr uint64_t REFRESH_PERIOD_PIT = 18;

/* The bus interface unit with its prefetch queue, and the clock of the execution unit.

   From a transfer of control to the next, the steps are only noted: the run is timed when it
   ends, from the memo of runs already timed (run_memo.h) or else by the model, step by step as
   ever, and then kept. Asked the time in between, the bus interface times what it has noted
   with the model, and times the rest of the run so too. */
class BusInterface {
  public:
    void reset(const ClassModel &model, uint32_t fetch_address);
    /* Times every step with the model as it comes, keeping no memo (a run timed once). */
    void model_only();
    /* Time the step and advance the clock past it. */
    void run(const Step &step) {
        if (noting_)
            note(step);
        else
            run_now(step);
    }
    /* The queue starts again at address (a far call from outside, an interrupt). */
    void restart(uint32_t fetch_address);
    /* The queue holds bytes bytes from the fetch address on, arrived by now. */
    void prefetched(int bytes);
    /* An interrupt handler that took clocks ran; the queue starts again at resume_address. */
    void interrupt(uint64_t clocks, uint32_t resume_address);
    /* The processor waits clocks doing nothing (HLT). */
    void idle(uint64_t clocks);
    uint64_t cycles() {
        if (noted_) time_noted();
        return now_;
    }
    /* No less than cycles(), without timing what is noted: the time a caller need not look
       closer before. */
    uint64_t cycles_at_most() const { return noting_ ? most_ : now_; }
    const ClassModel &model() const { return model_; }
    /* Bus cycles that a memory access of width bytes at address takes. */
    int bus_cycles(uint32_t address, int width) const {
        return (int)(((address + width - 1) >> bus_shift_) - (address >> bus_shift_) + 1);
    }
    /* The execution unit's time for a step as the tables give it, before the bus. */
    uint64_t execution_time(const Step &step) const {
        return cpu::execution_time(model_.cpu, times_[(size_t)step.form], step);
    }

  private:
    void run_now(const Step &step);
    void run_modelled(const Step &step);
    /* The run being noted: a step more; its end; the steps noted so far timed by the model and
       the rest of the run timed so; the model over the steps noted, the run then kept if it
       ended (next_fetch: where the transfer that ended it went). */
    void note(const Step &s) {
        StepKey k = step_key(s);
        digest_.add(k);
        noted_keys_[noted_++] = k;
        const FormTime &t = times_[(size_t)s.form];
        most_ += most_clocks_[(size_t)s.form] + (uint64_t)t.per * s.n +
                 (s.length + s.bus_cycles + 2u) * most_per_cycle_;
        if (s.flush)
            end_run(s.next_fetch);
        else if (noted_ == NOTED)
            time_noted();
    }
    void end_run(uint32_t next_fetch);
    void time_noted() {
        model_noted(0, false);
        noting_ = false;
    }
    void model_noted(uint32_t next_fetch, bool ended);
    /* now_ and bus_free_ as the caller has them in hand (a wide load of the two words just
       stored one by one would wait for the stores). */
    void begin_run(uint64_t now, uint64_t bus_free);
    void leave_run() {
        if (noted_) time_noted();
        noting_ = false;
    }
    bool holds(const RunEnd &end, const uint32_t *refresh_times) const;
    void keep_run(uint32_t steps);

    uint64_t acquire_bus(uint64_t at) {
        uint64_t start = at > bus_free_ ? at : bus_free_;
        if (next_refresh_ > start) {
            if (start >= horizon_) horizon_ = start + 1;
            return start;
        }
        return acquire_bus_after_refresh(at);
    }
    uint64_t acquire_bus_after_refresh(uint64_t at);
    /* One code fetch from start, when the bus is free: the aligned unit holding the next
       byte. */
    void fetch_at(uint64_t start) {
        uint64_t arrival = start + arrival_clocks_;
        unsigned bytes = bus_bytes_ - (fetch_address_ & bus_mask_);
        for (unsigned i = 0; i < bytes; ++i)
            push_byte(arrival);
        fetch_address_ = (fetch_address_ + bytes) & 0xFFFFF;
        occupy(start, cycle_clocks_);
    }
    /* The processor's own bus cycle from start, of clocks. */
    void occupy(uint64_t start, uint64_t clocks) {
        bus_free_ = start + clocks;
        refresh_last_ = false;
    }
    uint64_t refresh_time(uint64_t index) const;
    void idle_until(uint64_t t) {
        acquire_bus(t);
        if (t > bus_free_) bus_free_ = t;
    }
    void fetch_one() { fetch_at(acquire_bus(bus_free_)); }
    /* The fetches the bus interface starts on its own before time until: whenever the bus is
       free and the queue has room for a whole bus unit (one byte on the 8088). */
    void prefetch_before(uint64_t until) {
        for (;;) {
            unsigned unit = bus_bytes_ - (fetch_address_ & bus_mask_);
            if (queue_bytes_ < size_ + unit) return;
            uint64_t start = acquire_bus(bus_free_);
            if (start >= until) return;
            fetch_at(start);
        }
    }

    ClassModel model_{};
    /* From the model, for the hot paths: the class's column of the published times, the bus
       width as a shift and a mask, a bus cycle's clocks and its data's arrival in it. */
    FormTime times_[(size_t)Form::count] = {};
    unsigned bus_shift_ = 0;
    uint32_t bus_mask_ = 0;
    unsigned bus_bytes_ = 1, queue_bytes_ = 4;
    /* Processor clocks × PIT_HZ between two refresh requests, and the highest request index
       whose time that product gives within 64 bits. */
    uint64_t refresh_period_ = 0, refresh_index_limit_ = 0;
    uint64_t cycle_clocks_ = 0, arrival_clocks_ = 0;
    bool caught_up_ = false; /* no fetch left that could have started before now_ */
    uint64_t now_ = 0;       /* the execution unit is free from here */
    uint64_t bus_free_ = 0;  /* the bus is busy until here */
    uint64_t next_refresh_ = 0;
    bool refresh_last_ = false; /* the last bus cycle was a refresh */
    uint64_t refresh_index_ = 0;
    uint32_t fetch_address_ = 0;
    /* Arrival time of each byte in the prefetch queue, a ring: no queue holds more than 16. */
    static constexpr unsigned RING = 32;
    uint64_t queue_[RING] = {};
    unsigned head_ = 0, size_ = 0;
    void push_byte(uint64_t arrival) { queue_[(head_ + size_++) & (RING - 1)] = arrival; }
    uint64_t pop_byte() {
        uint64_t arrival = queue_[head_];
        head_ = (head_ + 1) & (RING - 1);
        --size_;
        return arrival;
    }
    void clear_queue() { head_ = size_ = 0; }

    /* The memo, shared by copies, and the run being noted: its entry, time and refresh
       request index at the entry, the digest and keys of its steps, and the most time they can
       have taken (each at most its execution and two bus cycles with a refresh for each of its
       bytes and operand cycles and two more). */
    std::shared_ptr<RunMemo> memo_;
    bool memo_wanted_ = true;
    bool noting_ = false;
    static constexpr unsigned NOTED = 256;
    unsigned noted_ = 0;
    uint32_t entry_ = 0;
    uint64_t base_ = 0, most_ = 0, entry_refresh_index_ = 0, most_per_cycle_ = 0;
    /* More than any step of the form executes for but its count's share (per × n): the
       longer branch, a repeated element's first, the 8086's slowest address, the 80386's
       slowest early-out multiply. */
    uint32_t most_clocks_[(size_t)Form::count] = {};
    RunDigest digest_;
    StepKey noted_keys_[NOTED] = {};
    /* While the model times a run to keep: the latest bus start compared with the refresh
       request since the last request was taken (plus 1; 0 for none), the next request after
       each taken, and a refresh taken other than one request at a time. */
    uint64_t horizon_ = 0;
    uint64_t next_refreshes_[RunEnd::REFRESHES] = {};
    bool irregular_refresh_ = false;
};

/* Clocks the IBM PC BIOS's timer interrupt (INT 08h, with the INT 1Ch it calls) takes from the
   interrupt request to the IRET back, run through the same model on the class's bus at its
   clock rate (the slower the clock, the larger the share the refresh takes). */
uint64_t timer_interrupt_cycles(const ClassModel &model);
/* The same for a request on vector: the timer's for 08h, the bare request and IRET for any
   other (no other device's handler is modelled). */
uint64_t interrupt_handler_cycles(const ClassModel &model, uint8_t vector);

} // namespace host::cpu

#endif
