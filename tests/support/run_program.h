/*
 * Whole-program tests: run a real executable of the build as a user would, with arguments,
 * QX_* settings, a working directory and standard input, and collect what it wrote and how it
 * ended.
 */
#ifndef QX_TESTS_RUN_PROGRAM_H
#define QX_TESTS_RUN_PROGRAM_H

#include <map>
#include <string>
#include <vector>

#include "support/files.h"

namespace qxtest {

struct RunResult {
    int exit_code = -1; /* -1 when the program did not exit normally */
    int signal = 0;     /* the signal that ended it, if any */
    std::string out, err;
};

struct RunOptions {
    std::vector<std::string> args;
    std::map<std::string, std::string> env; /* added to a clean QX_-free environment */
    std::string cwd;                        /* empty: the test's own */
    std::string input;                      /* standard input (a pipe) */
    std::string output_file;                /* non-empty: standard output goes to this file */
    std::vector<int> ignored_signals;       /* started with these signals ignored (nohup, &) */
    /* >= 0: the largest file the program may write, in bytes (RLIMIT_FSIZE, as ulimit -f sets
       it); writing beyond it fails with EFBIG, a part-way write stops at it. The SIGXFSZ that
       comes with it is left as a shell leaves it, for the program to hold back. */
    long long file_size_limit = -1;
};

/* From now on the programs of the toolkit run as the DOS edition's .COM files in DOSBox
   (scripts/dosrun), with the same arguments, settings, directory and input. */
void use_dos_edition();

/* From now on the programs of the toolkit run as the DOS edition's .COM files under qxpc, the
   host PC itself, with the same arguments, settings, directory and input. */
void use_qxpc();

/* What scripts/dosrun needs to run the build's DOS edition in the tests (QX_DOS_DIR, the
   driver, the emulator package); run_program gives it to
   every run of dosrun, along with the test process's emulator session. */
std::map<std::string, std::string> dos_settings();

/* The path of an executable of the build, e.g. program_path("lpsend/lpsend"). */
std::string program_path(const std::string &relative);

/* Runs the program to its end. One that writes nothing and does not end for a minute is
   killed, and the result says so (signal SIGKILL). */
RunResult run_program(const std::string &path, const RunOptions &options);

} // namespace qxtest

#endif
