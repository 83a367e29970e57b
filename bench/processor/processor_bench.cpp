/*
 * The host PC's processor core on the speed test's workload: 100 passes by pc_call_far on the
 * virtual clock, for each processor class, in instructions and emulated clock cycles a second
 * of host time (4.77 million cycles keep up with an IBM PC); and first, in the same run, the
 * same bytes under DOSBox 0.74's normal core, which models no timing at all. Each class's
 * "against_dosbox" is its rate of workload passes over DOSBox's: 1 is as fast.
 */
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "dosbox_run.h"
#include "platform/host/cpu/far_call.h"
#include "platform/host/machine/machine.h"
#include "platform/pc.h"
#include "speedtest/workload.h"

namespace {

constexpr uint16_t SEGMENT = 0x1000;
constexpr uint16_t PASSES = 100;

void boot(host::Cpu cpu) {
    host::Config c;
    c.cpu = cpu;
    c.clock = host::ClockKind::virtual_;
    c.start_ticks = 0;
    c.script_keys.emplace();
    c.screen = host::ScreenKind::none;
    c.speaker = host::SpeakerKind::none;
    host::reset(c);
    std::memcpy(host::memory_at(host::linear_address(SEGMENT, 0)), workload_image,
                (size_t)(workload_image_end - workload_image));
}

/* The workload's far call of passes passes; the instructions it ran. */
uint64_t run_workload(uint16_t passes) {
    pc_regs r{};
    r.cx = passes;
    r.ds = SEGMENT;
    r.flags = 0x0200;
    pc_call_far(SEGMENT, WORKLOAD_ENTRY, &r);
    return host::cpu::processor().instructions();
}

/* Instructions of one pass, the same on every class. */
double instructions_per_pass() {
    boot(host::Cpu::i8088);
    uint64_t one = run_workload(1);
    uint64_t many = run_workload(PASSES + 1);
    return (double)(many - one) / PASSES;
}

double dosbox_passes = 0;

void DOSBoxNormalCore(benchmark::State &state) {
    std::string error;
    for (auto _ : state) {
        dosbox_passes = qxbench::dosbox_passes_per_second(error);
        state.SetIterationTime(1);
    }
    if (dosbox_passes == 0) {
        state.SkipWithError(error.c_str());
        return;
    }
    state.counters["passes/s"] = dosbox_passes;
    state.counters["instructions/s"] = dosbox_passes * instructions_per_pass();
}

BENCHMARK(DOSBoxNormalCore)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void Workload(benchmark::State &state) {
    host::Cpu cpu = (host::Cpu)state.range(0);
    boot(cpu);
    uint64_t cycles = 0, instructions = 0, passes = 0;
    for (auto _ : state) {
        instructions += run_workload(PASSES);
        cycles += host::cpu::processor().cycles();
        passes += PASSES;
    }
    state.counters["instructions/s"] =
        benchmark::Counter((double)instructions, benchmark::Counter::kIsRate);
    state.counters["cycles/s"] = benchmark::Counter((double)cycles, benchmark::Counter::kIsRate);
    state.counters["passes/s"] = benchmark::Counter((double)passes, benchmark::Counter::kIsRate);
    if (dosbox_passes > 0)
        state.counters["against_dosbox"] =
            benchmark::Counter((double)passes / dosbox_passes, benchmark::Counter::kIsRate);
    state.SetLabel(cpu == host::Cpu::i8088   ? "8088"
                   : cpu == host::Cpu::i8086 ? "8086"
                   : cpu == host::Cpu::i186  ? "186"
                   : cpu == host::Cpu::i286  ? "286"
                                             : "386");
}

BENCHMARK(Workload)
    ->Arg((int)host::Cpu::i8088)
    ->Arg((int)host::Cpu::i8086)
    ->Arg((int)host::Cpu::i186)
    ->Arg((int)host::Cpu::i286)
    ->Arg((int)host::Cpu::i386)
    ->UseRealTime() /* DOSBox's figure is of the wall clock too */
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
