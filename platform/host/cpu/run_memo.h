/*
 * The bus interface's memo of runs it has timed: what the bus model made of a run of steps
 * from one transfer of control to the next.
 *
 * What the model makes of a step depends on the step's record and the state of the bus and
 * queue, never on the code or the data. After a transfer of control the queue is empty and
 * that state is a few numbers: how long the bus cycle under way still runs, whether the last
 * cycle was a refresh, where the fetch address stands in a bus unit, and how far the next
 * refresh request is. From two such entries with the same numbers the same step records lead
 * to the same end, shifted in time. So a run is kept by its entry's numbers and its step
 * records (the records by two independent 64-bit digests of them and their number), and met
 * again it costs a look-up instead of the model.
 *
 * The next refresh request is one of the entry's numbers up to REFRESH_HORIZON clocks away: a
 * run that takes it then takes it at the same time, and each later request it takes is
 * checked against the timer's schedule (its period is not a whole number of clocks). Further
 * away, one record serves every distance that comes after the latest bus start the model
 * compared with a request, and a run that takes one is not kept.
 */
#ifndef QX_HOST_CPU_RUN_MEMO_H
#define QX_HOST_CPU_RUN_MEMO_H

#include <cstdint>
#include <vector>

#include "platform/host/cpu/timing.h"

namespace host::cpu {

/* Every field of a step's record that the bus model reads but the address execution goes on
   from after a transfer (which the run's end has), packed in two words, and back. */
struct StepKey {
    uint64_t low, high;
};

inline StepKey step_key(const Step &s) {
    /* Field by field: the handler has just stored them a byte at a time, and a word load of
       those stores would wait for them to reach the cache. */
    StepKey k;
    k.low = (uint64_t)s.form | (uint64_t)s.length << 8 | (uint64_t)s.ea << 16 |
            (uint64_t)s.overrides << 24 | (uint64_t)s.n << 32 | (uint64_t)s.transfers << 48 |
            (uint64_t)s.bus_cycles << 56;
    k.high = (uint64_t)s.base_index_disp | (uint64_t)s.base_index << 1 | (uint64_t)s.taken << 2 |
             (uint64_t)s.flush << 3 | (uint64_t)s.rep_first << 4;
    return k;
}

inline Step step_of_key(const StepKey &k, uint32_t next_fetch) {
    Step s;
    s.form = (Form)(k.low & 0xFF);
    s.length = (uint8_t)(k.low >> 8);
    s.ea = (uint8_t)(k.low >> 16);
    s.overrides = (uint8_t)(k.low >> 24);
    s.n = (uint16_t)(k.low >> 32);
    s.transfers = (uint8_t)(k.low >> 48);
    s.bus_cycles = (uint8_t)(k.low >> 56);
    s.base_index_disp = k.high & 1;
    s.base_index = (k.high >> 1) & 1;
    s.taken = (k.high >> 2) & 1;
    s.flush = (k.high >> 3) & 1;
    s.rep_first = (k.high >> 4) & 1;
    s.next_fetch = next_fetch;
    return s;
}

/* The two digests of a run's records so far. */
struct RunDigest {
    uint64_t a = 0x243F6A8885A308D3ull, b = 0x13198A2E03707344ull;
    void add(const StepKey &k) {
        a = (a ^ k.low) * 0x9E3779B97F4A7C15ull;
        a ^= (a >> 31) ^ k.high;
        b = (b + k.high) * 0xC2B2AE3D27D4EB4Full;
        b ^= (b >> 29) ^ k.low;
        b *= 0x165667B19E3779F9ull;
    }
};

/* The end of a run, relative to the time of its entry. */
struct RunEnd {
    /* Most refresh requests a kept run takes: the speed test's longest run between two
       transfers, its two repeated loads, takes 29 on the IBM PC. */
    static constexpr unsigned REFRESHES = 40;
    uint32_t now = 0;
    uint32_t bus_free = 0;
    uint32_t horizon = 0; /* latest bus start compared with a refresh request, plus 1 */
    uint8_t refreshes = 0;
    bool refresh_last = false;
    uint32_t first_refresh = 0; /* the memo's: where its refresh times are */
};

class RunMemo {
  public:
    static constexpr uint32_t REFRESH_HORIZON = 512;
    static constexpr uint64_t BUS_FREE_LIMIT = 16;
    static constexpr size_t RUN_LIMIT = 1u << 16;

    RunMemo();
    /* The numbers of an entry; NO_ENTRY where the memo keeps none. */
    static constexpr uint32_t NO_ENTRY = ~0u;
    static uint32_t entry(unsigned align, uint64_t bus_free, bool refresh_last, uint64_t refresh) {
        if (bus_free >= BUS_FREE_LIMIT || align > 3) return NO_ENTRY;
        if (refresh > REFRESH_HORIZON) refresh = REFRESH_HORIZON;
        return (uint32_t)(align | bus_free << 2 | (uint64_t)refresh_last << 6 | refresh << 7);
    }
    static bool knows_refresh(uint32_t entry) { return (entry >> 7) < REFRESH_HORIZON; }
    /* The run of steps steps with digest d from entry whose end holds here (a run can have
       ends for different refresh schedules), or nullptr. holds(end, times) has the times of
       the next refresh request after each request the run took. The run that came after the
       last one found the time before is looked at first: a program's runs come round in the
       same order. */
    template <class Holds>
    const RunEnd *find(uint32_t entry, uint32_t steps, const RunDigest &d, Holds holds) {
        auto is = [&](const Run &r) {
            return r.a == d.a && r.b == d.b && r.entry == entry && r.steps == steps &&
                   holds(r.end, refresh_times_.data() + r.end.first_refresh);
        };
        uint32_t guess = last_ ? runs_[last_ - 1].next : 0;
        if (guess && is(runs_[guess - 1])) return &found(guess).end;
        const uint32_t tag = (uint32_t)(d.b >> 32);
        for (size_t s = slot_of(entry, steps, d);; s = (s + 1) & (slots_.size() - 1)) {
            const Slot &slot = slots_[s];
            if (slot.run == 0) return nullptr;
            if (slot.tag == tag && is(runs_[slot.run - 1])) return &found(slot.run).end;
        }
    }
    /* Keeps a run's end, with the times of its end.refreshes refresh requests. */
    void add(uint32_t entry, uint32_t steps, const RunDigest &d, RunEnd end,
             const uint32_t *refresh_times);

  private:
    struct Run {
        uint64_t a, b;
        uint32_t entry, steps;
        RunEnd end;
        uint32_t next; /* 1 + the index of the run found after it the last time; 0 none */
    };
    /* Run index + 1 is the one found now: it follows the last one. */
    Run &found(uint32_t run) {
        if (last_) runs_[last_ - 1].next = run;
        last_ = run;
        return runs_[run - 1];
    }
    /* A slot holds 1 + the run's index (0: empty) and a part of its digest, which tells most
       other runs apart without a look at them. */
    struct Slot {
        uint32_t run;
        uint32_t tag;
    };
    size_t slot_of(uint32_t entry, uint32_t steps, const RunDigest &d) const;
    void place(uint32_t index);
    std::vector<Run> runs_;
    std::vector<Slot> slots_; /* a power of two of them */
    std::vector<uint32_t> refresh_times_;
    uint32_t last_ = 0; /* 1 + the index of the run found or kept last; 0 none */
};

} // namespace host::cpu

#endif
