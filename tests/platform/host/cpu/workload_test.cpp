/*
 * The speed test's workload on the host PC's processor: stepped instruction by instruction it
 * computes what each arithmetic step should, runs every loop as often as it should, writes back
 * what it read and only reads the vector table; measured the way the speed test measures it,
 * it takes the IBM PC's time on the 8088 and the same time on every run.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

#include "platform/bios_data.h"
#include "platform/host/cpu/far_call.h"
#include "platform/host/cpu/runner.h"
#include "platform/host/devices/timer.h"
#include "platform/host/machine/machine.h"
#include "speedtest/workload.h"
#include "workload_pc.h"

namespace {

using namespace host::cpu;

constexpr uint16_t START_LOW = 0x1234, START_HIGH = 0x5678, THIRD_WORD = 0x9ABC;

struct Access {
    uint32_t address;
    int width;
    bool write;
};

/* The workload's far call, stepped: every instruction's CS:IP and opcode byte as it begins,
   AX after it, and every operand access. */
struct SteppedRun {
    struct Executed {
        uint16_t ip;
        uint8_t opcode;
        uint8_t modrm;
        uint16_t ax;
    };
    std::vector<Executed> executed;
    std::vector<Access> accesses;
    pc_regs out{};
    uint64_t rep_elements = 0;
};

SteppedRun step_workload(uint16_t passes, host::Cpu cpu = host::Cpu::i8088) {
    qxtest::boot_workload_pc(cpu);
    SteppedRun run;
    Processor p;
    p.watch = [&](uint32_t address, int width, bool write) {
        run.accesses.push_back({address, width, write});
    };
    pc_regs in{};
    in.ax = START_LOW;
    in.bx = START_HIGH;
    in.dx = THIRD_WORD;
    in.cx = passes;
    in.ds = qxtest::WORKLOAD_SEGMENT;
    in.flags = 0x0200;
    enter_far_call(p, qxtest::WORKLOAD_SEGMENT, WORKLOAD_ENTRY, in);
    run.accesses.clear(); /* the caller's pushes of the return address */
    Runner runner(p);
    while (!returned(p)) {
        uint32_t at = p.linear(p.sreg[CS], p.ip);
        SteppedRun::Executed e{p.ip, *host::memory_at(at), *host::memory_at(at + 1), 0};
        runner.step();
        e.ax = p.reg[AX];
        if (p.last_step().form == Form::rep_lods) ++run.rep_elements;
        run.executed.push_back(e);
    }
    leave_far_call(p, run.out);
    return run;
}

bool is_mul_dl(const SteppedRun::Executed &e) {
    return e.opcode == 0xF6 && e.modrm == 0xE2;
}
bool is_sub_ax_dx(const SteppedRun::Executed &e) {
    return e.opcode == 0x29 && e.modrm == 0xD0;
}

TEST(Workload, EachArithmeticStepLeavesTheValueOfThePassInAx) {
    SteppedRun run = step_workload(3);
    std::vector<uint16_t> after_steps;
    for (const auto &e : run.executed)
        if (is_mul_dl(e) || is_sub_ax_dx(e)) after_steps.push_back(e.ax);
    const std::vector<uint16_t> one_pass = {0x0EF1, 0xFF1F, 0x00D1, 0xFF3F, 0x00B1, 0x0A5F};
    std::vector<uint16_t> expected;
    for (int pass = 0; pass < 3; ++pass)
        expected.insert(expected.end(), one_pass.begin(), one_pass.end());
    EXPECT_EQ(after_steps, expected);
}

TEST(Workload, LoopsRunAsOftenAsThePassSays) {
    const uint16_t passes = 5;
    SteppedRun run = step_workload(passes);
    /* Each LOOP instruction by where it stands, in the order the pass first reaches it. */
    std::vector<uint16_t> order;
    std::map<uint16_t, int> loops;
    int carry_jumps = 0;
    for (const auto &e : run.executed) {
        if (e.opcode == 0xE2) {
            if (!loops.count(e.ip)) order.push_back(e.ip);
            ++loops[e.ip];
        }
        if (e.opcode == 0x73) ++carry_jumps;
    }
    ASSERT_EQ(order.size(), 4u);
    /* shift_loop, the inline copy, memory_mix, and the pass loop itself. */
    EXPECT_EQ(loops[order[0]], 256 * passes);
    EXPECT_EQ(loops[order[1]], 256 * passes);
    EXPECT_EQ(loops[order[2]], 16 * passes);
    EXPECT_EQ(loops[order[3]], passes);
    EXPECT_EQ(carry_jumps, 512 * passes);
    EXPECT_EQ(run.rep_elements, 128u * passes); /* 64 bytes and 64 words a pass */
    EXPECT_EQ(run.out.cx, 0);
}

TEST(Workload, WritesBackWhatItReadsAndOnlyReadsSegmentZero) {
    qxtest::boot_workload_pc(host::Cpu::i8088);
    std::vector<uint8_t> image(host::memory_at(host::linear_address(qxtest::WORKLOAD_SEGMENT, 0)),
                               host::memory_at(host::linear_address(qxtest::WORKLOAD_SEGMENT, 0)) +
                                   qxtest::workload_size());
    SteppedRun run = step_workload(4);
    const uint8_t *after = host::memory_at(host::linear_address(qxtest::WORKLOAD_SEGMENT, 0));
    EXPECT_EQ(std::vector<uint8_t>(after, after + image.size()), image);
    EXPECT_EQ(std::memcmp(after, workload_image, image.size()), 0);

    const uint32_t stack_top = host::linear_address(CALL_STACK_SEGMENT, 0) + 0x10000;
    const uint32_t image_start = host::linear_address(qxtest::WORKLOAD_SEGMENT, 0);
    int vector_reads = 0, local_writes = 0;
    for (const Access &a : run.accesses) {
        if (a.address < 0x10000) {
            EXPECT_FALSE(a.write) << "write to segment 0 at " << a.address;
            EXPECT_TRUE(a.address == 0x64 || a.address == 0x65) << a.address;
            ++vector_reads;
        } else if (a.write) {
            bool in_image = a.address >= image_start && a.address < image_start + image.size();
            bool in_stack = a.address >= stack_top - 0x40 && a.address < stack_top;
            EXPECT_TRUE(in_image || in_stack) << "write at " << a.address;
        }
        /* The three locals lie just below the return address: SP was FFFCh at the entry. */
        if (a.write && a.width == 2 && a.address >= stack_top - 10 && a.address < stack_top - 4)
            ++local_writes;
    }
    EXPECT_EQ(vector_reads, 2 * 16 * 4);
    EXPECT_EQ(local_writes, 3 * 4 + 3); /* rewritten each pass, pushed once at the entry */
    /* The locals come back as they went in. */
    EXPECT_EQ(run.out.ax, START_LOW);
    EXPECT_EQ(run.out.bx, START_HIGH);
    EXPECT_EQ(run.out.dx, THIRD_WORD);
}

/* The cycle count after every step of a stepped run, folded into one number (FNV-1a), with the
   total: any step that takes a cycle more or less, on any class, changes it. The figures were
   recorded from the core as it stood before its step loop was made faster (the per-step bus
   model that every cycle-count test here rests on), so they guard that speed work changes no
   instruction's time. */
TEST(Workload, EveryStepTakesTheCyclesItWasRecordedWith) {
    struct Recorded {
        host::Cpu cpu;
        uint64_t cycles;
        uint64_t digest;
    };
    const Recorded recorded[] = {
        {host::Cpu::i8088, 231886, 17635470206804119121ull},
        {host::Cpu::i8086, 183430, 11791108277199061215ull},
        {host::Cpu::i186, 167170, 15298243934519302869ull},
        {host::Cpu::i286, 104320, 1269214939672381039ull},
        {host::Cpu::i386, 98946, 6445799728016058354ull},
    };
    for (const Recorded &r : recorded) {
        qxtest::boot_workload_pc(r.cpu);
        Processor p;
        pc_regs in{};
        in.cx = 7;
        in.ds = qxtest::WORKLOAD_SEGMENT;
        in.flags = 0x0200;
        enter_far_call(p, qxtest::WORKLOAD_SEGMENT, WORKLOAD_ENTRY, in);
        uint64_t digest = 14695981039346656037ull;
        {
            Runner runner(p);
            while (!returned(p)) {
                runner.step();
                digest = (digest ^ p.cycles()) * 1099511628211ull;
            }
        }
        EXPECT_EQ(p.cycles(), r.cycles) << "class " << (int)r.cpu;
        EXPECT_EQ(digest, r.digest) << "class " << (int)r.cpu;
    }
}

TEST(Workload, OnThe8088ItTakesTheTimeOfTheIbmPc) {
    qxtest::boot_workload_pc(host::Cpu::i8088);
    qxtest::Measurement m = qxtest::measure(100);
    EXPECT_GE(m.units, 674);
    EXPECT_LE(m.units, 716);
}

TEST(Workload, ARunGivesTheSameTimeEveryTime) {
    for (host::Cpu cpu : {host::Cpu::i8088, host::Cpu::i286}) {
        qxtest::boot_workload_pc(cpu);
        uint32_t first = qxtest::measure(100).clocks;
        uint32_t second = qxtest::measure(100).clocks;
        qxtest::boot_workload_pc(cpu);
        EXPECT_EQ(qxtest::measure(100).clocks, first);
        EXPECT_EQ(second, first);
    }
}

TEST(Workload, FasterClassesTakeLess) {
    std::vector<int32_t> units;
    for (host::Cpu cpu :
         {host::Cpu::i8088, host::Cpu::i8086, host::Cpu::i186, host::Cpu::i286, host::Cpu::i386}) {
        qxtest::boot_workload_pc(cpu);
        units.push_back(qxtest::measure(100).units);
    }
    for (size_t i = 1; i < units.size(); ++i)
        EXPECT_LT(units[i], units[i - 1]) << "class " << i;
}

TEST(Workload, TheClockRateScalesTheTime) {
    qxtest::boot_workload_pc(host::Cpu::i8088);
    uint32_t at_own_rate = qxtest::measure(100).clocks;
    qxtest::boot_workload_pc(host::Cpu::i8088, 4772728);
    EXPECT_EQ(qxtest::measure(100).clocks, at_own_rate);
    /* Twice the IBM PC's 4.77 MHz: a little under half the time, as the memory refresh comes
       at the same rate in time and so takes half the share of the cycles. */
    qxtest::boot_workload_pc(host::Cpu::i8088, 2 * 4772728);
    uint32_t doubled = qxtest::measure(100).clocks;
    EXPECT_LT(doubled, at_own_rate / 2);
    EXPECT_GT(doubled, at_own_rate * 0.47);
    /* So fast that the passes take less than a unit: the speed test's time of 0. */
    qxtest::boot_workload_pc(host::Cpu::i8088, 100000000000ull);
    EXPECT_EQ(qxtest::measure(100).units, 0);
}

TEST(Workload, TheTickCountFollowsTheTimerWhileItRuns) {
    qxtest::boot_workload_pc(host::Cpu::i8088);
    uint32_t before = host::read_word(bios_data_address(BDA_TICK_COUNT));
    qxtest::Measurement m = qxtest::measure(100);
    uint32_t after = host::read_word(bios_data_address(BDA_TICK_COUNT));
    /* The measurement's own reading sees the ticks, and they are the timer's periods. */
    EXPECT_EQ(after - before, (uint32_t)((host::now() - host::timer::counter(0).origin) / 65536));
    EXPECT_GE(after - before, m.clocks / 65536);
    EXPECT_LE(after - before, m.clocks / 65536 + 1);
}

} // namespace
