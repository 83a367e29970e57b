/*
 * The workload's DOS program in DOSBox, headless (SDL's dummy drivers), in a scratch
 * directory of its own.
 */
#include "dosbox_run.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "speedtest/workload.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace qxbench {

namespace {

/* As workload_com.s has them. */
constexpr size_t IMAGE_OFFSET = 0x200; /* in the file: 300h in the segment, less the PSP */
constexpr size_t ORIGIN = 0x100;
constexpr double CALL_PASSES = 10000;
/* The two runs: calls of the workload; their difference is what is timed. */
constexpr int FEW_CALLS = 2, MANY_CALLS = 14;
/* Seconds in a BIOS tick. */
constexpr double TICK_SECONDS = 65536.0 / 1193182.0;

/* The ticks a run wrote, or -1. */
long ticks_in(const std::filesystem::path &path) {
    std::ifstream in(path);
    long ticks = -1;
    if (!(in >> ticks)) return -1;
    return ticks;
}

} // namespace

double dosbox_passes_per_second(std::string &error) {
#ifndef QX_WORKLOAD_COM
    error = "as86 was not found when the benchmark was built";
    return 0;
#else
    if (std::system("command -v dosbox >/dev/null 2>&1") != 0) {
        error = "dosbox is not installed";
        return 0;
    }
    const std::string code = qxtest::read_file(QX_WORKLOAD_COM);
    if (code.size() <= ORIGIN || code.size() - ORIGIN > IMAGE_OFFSET) {
        error = "the workload program's code is not as workload_com.s makes it";
        return 0;
    }
    std::string program = code.substr(ORIGIN);
    program.resize(IMAGE_OFFSET, '\0');
    program.append((const char *)workload_image, (size_t)(workload_image_end - workload_image));

    const qxtest::TempDir scratch;
    const std::filesystem::path dir = scratch.path();
    const std::string conf = "[sdl]\noutput=surface\n[cpu]\ncore=normal\ncycles=max\n"
                             "[mixer]\nnosound=true\n[speaker]\npcspeaker=false\n"
                             "[dos]\nxms=false\nems=false\n";
    double rate = 0;
    if (!qxtest::write_file(dir / "WORKLOAD.COM", program) ||
        !qxtest::write_file(dir / "dosbox.conf", conf)) {
        error = "cannot write the scratch directory";
    } else {
        const std::string d = dir.string();
        const std::string command =
            "cd " + d + " && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 300 dosbox " +
            "-conf dosbox.conf -c 'mount c " + d + "' -c c: -c 'WORKLOAD " +
            std::to_string(FEW_CALLS) + " > FEW.TXT' -c 'WORKLOAD " + std::to_string(MANY_CALLS) +
            " > MANY.TXT' -c exit >dosbox.log 2>&1";
        int status = std::system(command.c_str());
        long few = ticks_in(dir / "FEW.TXT"), many = ticks_in(dir / "MANY.TXT");
        if (status != 0 || few < 0 || many <= few)
            error = "dosbox did not run the workload (see its log in a run by hand)";
        else
            rate = (MANY_CALLS - FEW_CALLS) * CALL_PASSES / ((double)(many - few) * TICK_SECONDS);
    }
    return rate;
#endif
}

} // namespace qxbench
