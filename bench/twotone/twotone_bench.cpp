/*
 * twotone waits for each tone in a busy loop on the BIOS tick count, as the program must; the
 * host PC has to keep that from costing a host processor for the 1.1 seconds of the alert.
 * Each iteration runs the real executable once on the real clock and takes the processor
 * time of the child (user + system, from wait4) against the wall time of the run.
 * The counter cpu_percent is the figure to watch: the goal is under 5.
 */
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

struct Usage {
    double cpu_s = 0, wall_s = 0;
    bool ok = false;
};

Usage run_once(const char *speaker) {
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e)
        if (std::strncmp(*e, "QX_", 3) != 0) env.emplace_back(*e);
    env.push_back("QX_CLOCK=real");
    env.push_back(std::string("QX_SPEAKER=") + speaker);
    std::vector<char *> envp;
    for (auto &s : env)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string path = QX_TWOTONE;
    char *argv[] = {path.data(), nullptr};

    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        execve(argv[0], argv, envp.data());
        _exit(127);
    }
    Usage u;
    int status = 0;
    rusage ru = {};
    if (pid < 0 || wait4(pid, &status, 0, &ru) != pid) return u;
    u.wall_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    u.cpu_s = (double)ru.ru_utime.tv_sec + ru.ru_utime.tv_usec / 1e6 + (double)ru.ru_stime.tv_sec +
              ru.ru_stime.tv_usec / 1e6;
    u.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return u;
}

void run_alert(benchmark::State &state, const char *speaker) {
    double cpu = 0, wall = 0;
    for (auto _ : state) {
        Usage u = run_once(speaker);
        if (!u.ok) {
            state.SkipWithError("twotone did not run to its end");
            return;
        }
        cpu += u.cpu_s;
        wall += u.wall_s;
        state.SetIterationTime(u.wall_s);
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpu * 1000, benchmark::Counter::kAvgIterations);
    state.counters["wall_ms"] = benchmark::Counter(wall * 1000, benchmark::Counter::kAvgIterations);
    state.counters["cpu_percent"] = wall > 0 ? 100 * cpu / wall : 0;
}

void BM_TwotoneRealClockSpeakerNone(benchmark::State &state) {
    run_alert(state, "none");
}
void BM_TwotoneRealClockSpeakerSound(benchmark::State &state) {
    run_alert(state, "sound");
}

} // namespace

BENCHMARK(BM_TwotoneRealClockSpeakerNone)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwotoneRealClockSpeakerSound)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
