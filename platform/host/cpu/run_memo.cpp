/*
 * The memo's storage: runs in one open-addressed table, at most half full; a full memo starts
 * again empty (what it forgets is only timed again).
 */
#include "platform/host/cpu/run_memo.h"

namespace host::cpu {

namespace {

/* The table starts small, to stay in the cache while a program runs a few pieces of code, and
   doubles as it fills. */
constexpr size_t FIRST_SLOTS = 1024;

} // namespace

RunMemo::RunMemo() : slots_(FIRST_SLOTS, Slot{0, 0}) {}

size_t RunMemo::slot_of(uint32_t entry, uint32_t steps, const RunDigest &d) const {
    uint64_t h = (d.a ^ ((uint64_t)entry << 20 | steps)) * 0x9E3779B97F4A7C15ull;
    return (size_t)(h >> 32) & (slots_.size() - 1);
}

void RunMemo::place(uint32_t index) {
    const Run &r = runs_[index - 1];
    RunDigest d;
    d.a = r.a;
    d.b = r.b;
    size_t s = slot_of(r.entry, r.steps, d);
    while (slots_[s].run != 0)
        s = (s + 1) & (slots_.size() - 1);
    slots_[s] = Slot{index, (uint32_t)(r.b >> 32)};
}

void RunMemo::add(uint32_t entry, uint32_t steps, const RunDigest &d, RunEnd end,
                  const uint32_t *refresh_times) {
    if (runs_.size() >= RUN_LIMIT) {
        last_ = 0;
        runs_.clear();
        refresh_times_.clear();
        slots_.assign(FIRST_SLOTS, Slot{0, 0});
    }
    end.first_refresh = (uint32_t)refresh_times_.size();
    refresh_times_.insert(refresh_times_.end(), refresh_times, refresh_times + end.refreshes);
    runs_.push_back(Run{d.a, d.b, entry, steps, end, 0});
    if (2 * runs_.size() > slots_.size()) {
        slots_.assign(2 * slots_.size(), Slot{0, 0});
        for (uint32_t i = 1; i < runs_.size(); ++i)
            place(i);
    }
    place((uint32_t)runs_.size());
    found((uint32_t)runs_.size());
}

} // namespace host::cpu
