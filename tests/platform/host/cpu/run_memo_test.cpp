/*
 * The bus interface's memo of timed runs against the bus model it stands for: the speed test's
 * workload run by the machine's runner, with timer interrupts coming often, on every class at clock
 * rates where the refresh requests come close together, merge, or lie far apart, takes the
 * same cycles and machine time with the memo as with every step modelled; so does the time
 * asked for in the middle of a run, which the memo must then take from the model.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/bios_data.h"
#include "platform/host/cpu/far_call.h"
#include "platform/host/cpu/runner.h"
#include "platform/host/machine/machine.h"
#include "platform/pc.h"
#include "speedtest/workload.h"
#include "workload_pc.h"

namespace {

using namespace host::cpu;

struct Timed {
    std::vector<uint64_t> cycles; /* at the steps looked at, and at the end */
    uint64_t instructions = 0;
    uint16_t ticks = 0; /* the BIOS tick count's low word afterwards */
    bool operator==(const Timed &) const = default;
};

/* The workload's far call of passes passes by the runner, the cycle count read at the end of
   every run (after each transfer of control, which the memo has timed by then) and every
   look_every steps too (0: never), which may fall in the middle of one. */
Timed run_workload(host::Cpu cpu, std::optional<uint64_t> hz, bool memo, unsigned look_every,
                   uint16_t passes) {
    qxtest::boot_workload_pc(cpu, hz);
    /* Timer interrupts every 500 timer clocks, so that many come in the middle of runs. */
    pc_out(0x43, 0x34);
    pc_out(0x40, 500 & 0xFF);
    pc_out(0x40, 500 >> 8);
    Processor p;
    if (!memo) p.model_every_step();
    pc_regs in{};
    in.cx = passes;
    in.ds = qxtest::WORKLOAD_SEGMENT;
    in.flags = 0x0200;
    enter_far_call(p, qxtest::WORKLOAD_SEGMENT, WORKLOAD_ENTRY, in);
    Timed t;
    {
        Runner runner(p);
        for (unsigned step = 1; !returned(p); ++step) {
            runner.step();
            if (p.last_step().flush || (look_every && step % look_every == 0))
                t.cycles.push_back(p.cycles());
        }
    }
    t.cycles.push_back(p.cycles());
    t.instructions = p.instructions();
    t.ticks = pc_peekw(BIOS_DATA_SEGMENT, BDA_TICK_COUNT);
    return t;
}

TEST(RunMemo, TimesEveryRunAsTheModelDoes) {
    const host::Cpu classes[] = {host::Cpu::i8088, host::Cpu::i8086, host::Cpu::i186,
                                 host::Cpu::i286, host::Cpu::i386};
    /* The class's own rate; refresh requests faster than a refresh takes (they merge); a slow
       clock; requests further apart than the memo tells distances (one end for all). */
    const std::optional<uint64_t> rates[] = {std::nullopt, 260000, 1500000, 100000000};
    for (host::Cpu cpu : classes) {
        for (std::optional<uint64_t> hz : rates) {
            SCOPED_TRACE(testing::Message()
                         << "class " << (int)cpu << " at " << (hz ? *hz : 0) << " Hz");
            /* Enough passes that every run is met again from the memo. */
            const uint16_t passes = !hz ? 6 : *hz < 1000000 ? 2 : *hz < 10000000 ? 6 : 30;
            Timed modelled = run_workload(cpu, hz, false, 0, passes);
            Timed memo = run_workload(cpu, hz, true, 0, passes);
            EXPECT_EQ(memo, modelled);
            EXPECT_GT(modelled.ticks, 0) << "no timer interrupt came";
            /* Asked the time at steps that fall anywhere in a run. */
            EXPECT_EQ(run_workload(cpu, hz, true, 997, passes),
                      run_workload(cpu, hz, false, 997, passes));
        }
    }
}

} // namespace
