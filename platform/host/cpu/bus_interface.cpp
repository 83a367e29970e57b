/*
 * The bus model that turns the execution unit's times into the time a run of instructions
 * takes.
 *
 * Sources of the bus model:
 *   Intel 8086 and 8088 data sheets: a bus cycle is four clocks (T1 to T4), the 8086 fetches
 *   a word into its 6-byte queue when two bytes are free, the 8088 a byte into its 4-byte queue
 *   when one is free; a jump empties the queue. A word operand takes two bus cycles on the
 *   8088's 8-bit bus and at an odd address on the 16-bit bus.
 *   IBM Personal Computer Technical Reference (1981): 4.77 MHz (14.31818 MHz / 3); memory
 *   refresh by DMA channel 0, requested by timer counter 1, which the BIOS loads with 18 (one
 *   refresh every 18 timer clocks, 72 processor clocks); each refresh holds the bus for one
 *   four-clock DMA cycle.
 *   IBM Personal Computer AT Technical Reference (1984): 6 MHz 80286, one wait state on
 *   system board memory (a bus cycle of three clocks), refresh every 15 us by timer counter 1,
 *   taken as one bus cycle each. The 80286's bus cycle is two clocks, the 80386's two clocks on
 *   a 32-bit bus with a 16-byte queue (80386 data sheet); the 25 MHz 80386 is taken with memory
 *   that needs no wait state. The 8 MHz 8086 and 80186 are taken with the PC's refresh.
 *   A fetched byte is in the queue at the end of T3, when the processor samples the data bus
 *   (8086/8088 read cycle timing); the 80286 and 80386 sample at the end of the cycle.
 *   A taken transfer stops prefetching once it is decided: the microcode's SUSP (K. Shirriff's
 *   and A. Jenner's published analyses of the 8086 microcode).
 *   The 80286's bus unit, address unit and execution unit work in parallel (Intel, 80286 Hardware
 *   Reference Manual: the four units of the processor), so an instruction's
 *   operand cycles run alongside its execution instead of after it, and an instruction takes
 *   the longer of its execution time and its bus cycles: Intel's REP MOVS element is exactly
 *   its read and write cycle (4 clocks, two bus cycles of 2), with the execution's own work
 *   hidden behind them. The 8086 and 8088 run their operand cycles from the execution unit's
 *   microcode, after its own clocks, and the 80186 and 80386 are kept so.
   The 80286's counts assume the instruction prefetched and decoded, no wait states, and for a
   transfer "all time required to fetch, decode, and prepare the next instruction" (80286 data
   sheet, instruction timing notes): the "+m" is the refill, one clock a byte at the bus's rate
   with no wait state, so it starts when the transfer's own clocks end; a wait state then
   lengthens each fetch the next instructions wait for, as it does every other bus cycle.
 * Refresh requests merge and leave the processor a bus cycle between two: see acquire_bus.
 */
#include "platform/host/cpu/bus_interface.h"

#include <algorithm>

#include "platform/host/machine/machine.h"

namespace host::cpu {

void BusInterface::reset(const ClassModel &model, uint32_t fetch_address) {
    noting_ = false;
    noted_ = 0;
    /* What the memo holds stays true as long as the model is the same. */
    if (!memo_wanted_)
        memo_ = nullptr;
    else if (!memo_ || !(model == model_))
        memo_ = std::make_shared<RunMemo>();
    model_ = model;
    caught_up_ = false;
    for (size_t f = 0; f < (size_t)Form::count; ++f) {
        times_[f] = form_time(model.cpu, (Form)f);
        most_clocks_[f] = (uint32_t)std::max(times_[f].base, times_[f].taken) + times_[f].per + 32;
    }
    bus_shift_ = model.bus_bytes == 4 ? 2 : model.bus_bytes == 2 ? 1 : 0;
    bus_mask_ = (uint32_t)model.bus_bytes - 1;
    bus_bytes_ = (unsigned)model.bus_bytes;
    queue_bytes_ = (unsigned)model.queue_bytes;
    refresh_period_ = REFRESH_PERIOD_PIT * model.hz;
    refresh_index_limit_ = refresh_period_ ? UINT64_MAX / refresh_period_ : 0;
    cycle_clocks_ = (uint64_t)model.bus_clocks + model.wait_states;
    arrival_clocks_ = (uint64_t)model.data_clocks + model.wait_states;
    most_per_cycle_ = 2 * (cycle_clocks_ + (uint64_t)model.refresh_clocks);
    now_ = 0;
    bus_free_ = 0;
    refresh_last_ = false;
    refresh_index_ = 1;
    next_refresh_ = model_.refresh_clocks ? refresh_time(1) : UINT64_MAX;
    clear_queue();
    fetch_address_ = fetch_address & 0xFFFFF;
}

void BusInterface::model_only() {
    leave_run();
    memo_wanted_ = false;
    memo_ = nullptr;
}

void BusInterface::restart(uint32_t fetch_address) {
    leave_run();
    caught_up_ = false;
    clear_queue();
    fetch_address_ = fetch_address & 0xFFFFF;
    idle_until(now_);
}

void BusInterface::prefetched(int bytes) {
    leave_run();
    caught_up_ = false;
    for (int i = 0; i < bytes; ++i)
        push_byte(now_);
    fetch_address_ = (fetch_address_ + bytes) & 0xFFFFF;
}

void BusInterface::interrupt(uint64_t clocks, uint32_t resume_address) {
    leave_run();
    now_ = std::max(now_, bus_free_) + clocks;
    restart(resume_address);
}

void BusInterface::idle(uint64_t clocks) {
    leave_run();
    now_ += clocks;
    caught_up_ = false;
}

/* Processor clock at which timer counter 1 asks for the index-th refresh. */
uint64_t BusInterface::refresh_time(uint64_t index) const {
    if (index < refresh_index_limit_) return index * refresh_period_ / PIT_HZ;
    return (uint64_t)((unsigned __int128)index * refresh_period_ / PIT_HZ);
}

/* The bus for one cycle wanted at time at: after the cycle under way and after a refresh that
   has been asked for by then. Returns the time the cycle starts.

   Counter 1's output sets a request latch that the refresh cycle's acknowledge clears as it
   begins, so requests that come while one is waiting merge into it: at any rate there is at
   most one refresh waiting, however short the period. And a processor that waited through a
   refresh gets one bus cycle of its own before the next (the 8237A's single transfer mode
   drops its hold request after each transfer: "this will ensure one full machine cycle
   execution between DMA transfers", 8237A data sheet). So a clock rate at which the period is
   shorter than a refresh shares the bus between the two, as such a machine would. */
uint64_t BusInterface::acquire_bus_after_refresh(uint64_t at) {
    for (;;) {
        uint64_t start = std::max(at, bus_free_);
        if (next_refresh_ > start) {
            if (start >= horizon_) horizon_ = start + 1;
            return start;
        }
        if (refresh_last_ && at <= bus_free_) {
            irregular_refresh_ = true;
            return start;
        }
        uint64_t refresh_start = std::max(next_refresh_, bus_free_);
        bus_free_ = refresh_start + model_.refresh_clocks;
        refresh_last_ = true;
        horizon_ = 0;
        /* The first request after the acknowledge. */
        ++refresh_index_;
        if (refresh_time(refresh_index_) <= refresh_start) {
            refresh_index_ =
                (uint64_t)(((unsigned __int128)(refresh_start + 1) * PIT_HZ + refresh_period_ - 1) /
                           refresh_period_);
            irregular_refresh_ = true;
        }
        next_refresh_ = refresh_time(refresh_index_);
        uint64_t taken = refresh_index_ - entry_refresh_index_;
        if (taken >= 1 && taken <= RunEnd::REFRESHES) next_refreshes_[taken - 1] = next_refresh_;
    }
}

void BusInterface::run_now(const Step &s) {
    run_modelled(s);
    if (s.flush) begin_run(now_, bus_free_);
}

/* After a transfer of control, with the queue empty: a run begins to be noted where the memo
   keeps runs from such a state. */
void BusInterface::begin_run(uint64_t now, uint64_t bus_free) {
    if (!memo_ || bus_free < now || next_refresh_ < now) return;
    uint32_t entry = RunMemo::entry(fetch_address_ & bus_mask_, bus_free - now, refresh_last_,
                                    next_refresh_ - now);
    if (entry == RunMemo::NO_ENTRY) return;
    entry_ = entry;
    base_ = most_ = now;
    entry_refresh_index_ = refresh_index_;
    digest_ = RunDigest{};
    noted_ = 0;
    noting_ = true;
}

/* A kept end holds where the refresh requests it took come when they came then, and the next
   after the latest bus start it compared with one. */
bool BusInterface::holds(const RunEnd &end, const uint32_t *refresh_times) const {
    uint64_t next = next_refresh_;
    for (unsigned j = 0; j < end.refreshes; ++j) {
        next = refresh_time(entry_refresh_index_ + j + 1);
        if (next != base_ + refresh_times[j]) return false;
    }
    return base_ + end.horizon <= next;
}

void BusInterface::end_run(uint32_t next_fetch) {
    noting_ = false;
    const RunEnd *end = memo_->find(
        entry_, noted_, digest_,
        [this](const RunEnd &e, const uint32_t *refresh_times) { return holds(e, refresh_times); });
    uint64_t now, bus_free;
    if (end) {
        now_ = now = base_ + end->now;
        bus_free_ = bus_free = base_ + end->bus_free;
        refresh_last_ = end->refresh_last;
        refresh_index_ = entry_refresh_index_ + end->refreshes;
        if (end->refreshes) next_refresh_ = refresh_time(refresh_index_);
        clear_queue();
        fetch_address_ = next_fetch & 0xFFFFF;
        caught_up_ = true;
        noted_ = 0;
    } else {
        model_noted(next_fetch, true);
        now = now_;
        bus_free = bus_free_;
    }
    begin_run(now, bus_free);
}

/* The noted steps through the model, from the state at the entry, which nothing has changed
   since. */
void BusInterface::model_noted(uint32_t next_fetch, bool ended) {
    horizon_ = 0;
    irregular_refresh_ = false;
    unsigned steps = noted_;
    noted_ = 0;
    for (unsigned i = 0; i < steps; ++i)
        run_modelled(step_of_key(noted_keys_[i], next_fetch));
    if (ended) keep_run(steps);
}

/* The end the model reached, kept where the memo can replay it: refresh requests taken one at
   a time and no more than a few, and only where the entry knew when the first would come. */
void BusInterface::keep_run(uint32_t steps) {
    uint64_t taken = refresh_index_ - entry_refresh_index_;
    if (irregular_refresh_ || taken > RunEnd::REFRESHES) return;
    if (taken && !RunMemo::knows_refresh(entry_)) return;
    constexpr uint64_t SPAN = UINT32_MAX;
    if (now_ - base_ > SPAN || bus_free_ < base_ || bus_free_ - base_ > SPAN) return;
    if (horizon_ && (horizon_ < base_ || horizon_ - base_ > SPAN)) return;
    RunEnd end;
    end.now = (uint32_t)(now_ - base_);
    end.bus_free = (uint32_t)(bus_free_ - base_);
    end.horizon = horizon_ ? (uint32_t)(horizon_ - base_) : 0;
    end.refreshes = (uint8_t)taken;
    end.refresh_last = refresh_last_;
    uint32_t times[RunEnd::REFRESHES];
    for (unsigned j = 0; j < taken; ++j) {
        if (next_refreshes_[j] < base_ || next_refreshes_[j] - base_ > SPAN) return;
        times[j] = (uint32_t)(next_refreshes_[j] - base_);
    }
    memo_->add(entry_, steps, digest_, end, times);
}

void BusInterface::run_modelled(const Step &s) {
    uint64_t start = now_;
    /* The last step left the bus interface with every fetch made that could start before its
       end; only time spent idle since then leaves some to make. */
    if (!caught_up_) prefetch_before(start);
    caught_up_ = true;
    /* The instruction's bytes from the queue, fetched first where it runs short; they came in
       in the order they stand, so the first and the last say when it has them. */
    uint64_t last_byte = start;
    if (s.length && s.length <= RING - 4) {
        while (size_ < s.length)
            fetch_one();
        start = std::max(start, queue_[head_]);
        last_byte = std::max(last_byte, queue_[(head_ + s.length - 1) & (RING - 1)]);
        head_ = (head_ + s.length) & (RING - 1);
        size_ -= s.length;
    } else {
        /* More prefixes than the ring holds: a byte at a time. */
        for (int i = 0; i < s.length; ++i) {
            while (size_ == 0)
                fetch_one();
            uint64_t arrival = pop_byte();
            if (i == 0) start = std::max(start, arrival);
            last_byte = std::max(last_byte, arrival);
        }
    }
    /* A queue that was full kept the bus idle; the room the instruction makes is there from
       its start, not before. */
    idle_until(start);
    uint64_t clocks = execution_time(s);
    uint64_t own = (uint64_t)s.transfers * model_.bus_clocks;
    uint64_t inside = clocks > own ? clocks - own : 0;
    /* A transfer of control stops prefetching once it is decided (the microcode's SUSP):
       a conditional one after its not-taken time, the others at once. The bytes behind it
       would be thrown away. */
    uint64_t fetch_until = UINT64_MAX;
    if (s.flush) {
        const FormTime &t = times_[(size_t)s.form];
        fetch_until = start + (t.taken != t.base ? t.base : 0);
    }
    uint64_t end;
    if (s.bus_cycles == 0) {
        end = std::max(start + clocks, last_byte);
        prefetch_before(std::min(end, fetch_until));
    } else {
        uint64_t at = std::max(model_.overlap ? start : start + inside, last_byte);
        prefetch_before(std::min(at, fetch_until));
        for (int i = 0; i < s.bus_cycles; ++i) {
            uint64_t cycle = acquire_bus(at);
            occupy(cycle, cycle_clocks_);
            at = bus_free_;
        }
        end = at;
        if (model_.overlap && start + clocks > end) {
            end = start + clocks;
            prefetch_before(std::min(end, fetch_until));
        }
    }
    now_ = end;
    if (s.flush) {
        clear_queue();
        fetch_address_ = s.next_fetch & 0xFFFFF;
        idle_until(now_);
    }
}

namespace {

/* A step of the BIOS's timer interrupt: its form, length, operand accesses (word ones at
   even addresses, then byte ones) and whether it transfers control. */
struct HandlerStep {
    Form form;
    uint8_t length;
    uint8_t ea;
    uint8_t words;
    uint8_t bytes;
    bool flush;
    uint32_t next; /* linear address after a transfer */
};

/* IBM PC BIOS (10/27/82), INT 08h at F000:FEA5, on its usual path: the low word of the count
   does not carry, it is not midnight, the diskette motor count does not run out; INT 1Ch goes
   to the BIOS's IRET at F000:FF53. The interrupt request itself: two acknowledge cycles, three
   pushes, the vector read (Intel: 61 clocks on the 8086). */
constexpr uint32_t BIOS = 0xF0000;
constexpr HandlerStep timer_handler[] = {
    {Form::intr, 0, 0, 5, 0, true, BIOS + 0xFEA5},
    {Form::cli_sti, 1, 0, 0, 0, false, 0},              /* STI */
    {Form::push_s, 1, 0, 1, 0, false, 0},               /* PUSH DS */
    {Form::push_r, 1, 0, 1, 0, false, 0},               /* PUSH AX */
    {Form::push_r, 1, 0, 1, 0, false, 0},               /* PUSH DX */
    {Form::call_near, 3, 0, 1, 0, true, BIOS + 0xFF3E}, /* CALL DDS */
    {Form::push_r, 1, 0, 1, 0, false, 0},               /* PUSH AX */
    {Form::mov_ri16, 3, 0, 0, 0, false, 0},             /* MOV AX,0040h */
    {Form::mov_sr, 2, 0, 0, 0, false, 0},               /* MOV DS,AX */
    {Form::pop_r, 1, 0, 1, 0, false, 0},                /* POP AX */
    {Form::ret, 1, 0, 1, 0, true, BIOS + 0xFEAE},       /* RET */
    {Form::incdec_m, 4, 6, 2, 0, false, 0},             /* INC WORD [006Ch] */
    {Form::jcc, 2, 0, 0, 0, true, BIOS + 0xFEB6},       /* JNZ (taken) */
    {Form::cmp_mi, 5, 6, 1, 0, false, 0},               /* CMP WORD [006Eh],18h */
    {Form::jcc, 2, 0, 0, 0, true, BIOS + 0xFED2},       /* JNE (taken) */
    {Form::incdec_m, 4, 6, 0, 2, false, 0},             /* DEC BYTE [0040h] */
    {Form::jcc, 2, 0, 0, 0, true, BIOS + 0xFEE3},       /* JNZ (taken) */
    {Form::int_n, 2, 0, 5, 0, true, BIOS + 0xFF53},     /* INT 1Ch */
    {Form::iret, 1, 0, 3, 0, true, BIOS + 0xFEE5},      /* IRET */
    {Form::mov_ri8, 2, 0, 0, 0, false, 0},              /* MOV AL,20h */
    {Form::out_i, 2, 0, 0, 1, false, 0},                /* OUT 20h,AL */
    {Form::pop_r, 1, 0, 1, 0, false, 0},                /* POP DX */
    {Form::pop_r, 1, 0, 1, 0, false, 0},                /* POP AX */
    {Form::pop_s, 1, 0, 1, 0, false, 0},                /* POP DS */
    {Form::iret, 1, 0, 3, 0, true, 0},                  /* IRET */
};

/* The request and a handler that does nothing but return: the least an interrupt costs. */
constexpr HandlerStep bare_handler[] = {
    {Form::intr, 0, 0, 5, 0, true, BIOS + 0xFF53},
    {Form::iret, 1, 0, 3, 0, true, 0},
};

template <size_t N>
uint64_t handler_cycles(const ClassModel &model, const HandlerStep (&steps)[N]) {
    BusInterface bus;
    bus.model_only();
    bus.reset(model, 0);
    for (const HandlerStep &h : steps) {
        Step s;
        s.form = h.form;
        s.length = h.length;
        s.ea = h.ea;
        s.taken = h.form == Form::jcc;
        s.flush = h.flush;
        s.next_fetch = h.next;
        s.transfers = (uint8_t)(h.words + h.bytes);
        s.bus_cycles = (uint8_t)(h.words * bus.bus_cycles(0, 2) + h.bytes);
        bus.run(s);
    }
    return bus.cycles();
}

} // namespace

uint64_t timer_interrupt_cycles(const ClassModel &model) {
    return handler_cycles(model, timer_handler);
}

uint64_t interrupt_handler_cycles(const ClassModel &model, uint8_t vector) {
    return vector == 0x08 ? handler_cycles(model, timer_handler)
                          : handler_cycles(model, bare_handler);
}

} // namespace host::cpu
