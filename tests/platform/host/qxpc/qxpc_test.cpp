/*
 * qxpc run as a user runs it, on the small .COM programs of fixtures/ (each says what it
 * does): the machine a program finds (registers, PSP, command tail, environment, memory
 * blocks), the console, the DOS version, how a program ends and with which exit code, the
 * machine's errors for what the host PC does not provide, the speed test's timing done by a
 * whole program, input that is no .COM program, and Ctrl+C on a program that never ends.
 */
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <regex>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>

#include <gtest/gtest.h>

#include "support/pty_program.h"
#include "support/run_program.h"
#include "support/snapshot_files.h"
#include "support/temp_dir.h"

namespace {

using qxtest::RunResult;

std::string qxpc() {
    return qxtest::program_path("platform/host/qxpc/qxpc");
}

std::string fixture(const std::string &com) {
    return std::string(QX_QXPC_FIXTURES) + "/" + com;
}

RunResult run(const std::vector<std::string> &args, std::map<std::string, std::string> env = {},
              const std::string &cwd = "") {
    qxtest::RunOptions o;
    o.args = args;
    o.env = std::move(env);
    o.env.emplace("QX_CLOCK", "virtual");
    o.cwd = cwd;
    return qxtest::run_program(qxpc(), o);
}

RunResult run_fixture(const std::string &com, std::vector<std::string> args = {},
                      std::map<std::string, std::string> env = {}) {
    args.insert(args.begin(), fixture(com));
    return run(args, std::move(env));
}

uint16_t word_at(const std::string &bytes, size_t at) {
    return (uint16_t)((uint8_t)bytes.at(at) | (uint8_t)bytes.at(at + 1) << 8);
}

/* STATE.COM: the registers at the first instruction, the word on top of the stack, the PSP. */
TEST(Qxpc, TheProgramStartsAsDosStartsACom) {
    RunResult r = run_fixture("STATE.COM", {"ONE", "TWO"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    ASSERT_EQ(r.out.size(), 28u + 256u);
    enum { AX, BX, CX, DX, SI, DI, BP, SP, CS, DS, ES, SS, FLAGS, TOP };
    auto reg = [&](int i) { return word_at(r.out, (size_t)i * 2); };
    const uint16_t psp = reg(CS);
    for (int s : {DS, ES, SS})
        EXPECT_EQ(reg(s), psp);
    EXPECT_EQ(reg(SP), 0xFFFE);
    EXPECT_EQ(reg(TOP), 0x0000); /* so that RET goes to PSP:0000 */
    EXPECT_EQ(reg(AX), 0x0000);
    EXPECT_NE(reg(FLAGS) & 0x0200, 0); /* interrupts enabled */

    const std::string p = r.out.substr(28);
    EXPECT_EQ(p.substr(0, 2), "\xCD\x20");        /* INT 20h */
    EXPECT_EQ(word_at(p, 0x02), 0x9000);          /* the top of memory */
    EXPECT_EQ(p.substr(0x50, 3), "\xCD\x21\xCB"); /* INT 21h, RETF */
    const uint16_t environment = word_at(p, 0x2C);
    EXPECT_GT(environment, 0x0000);
    EXPECT_LT(environment, psp);
    EXPECT_EQ((uint8_t)p[0x80], 8); /* the tail: " ONE TWO", then CR */
    EXPECT_EQ(p.substr(0x81, 9), " ONE TWO\r");
    EXPECT_EQ(p.substr(0x5D, 11), std::string(11, ' ')); /* the FCBs have no name */
}

/* TAIL.COM: the tail in brackets, and its length as the exit code (INT 21h 4Ch). */
TEST(Qxpc, TheArgumentsMakeTheTailAsDosPassesIt) {
    const struct {
        std::vector<std::string> args;
        std::string tail;
    } cases[] = {
        {{}, ""},
        {{"A"}, " A"},
        {{"lower", "Case"}, " lower Case"},
        {{"two words"}, " \"two words\""},
        {{"tab\there"}, " \"tab\there\""},
        {{""}, " \"\""},
        {{std::string(125, 'x')}, " " + std::string(125, 'x')}, /* 126, the most */
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tail);
        RunResult r = run_fixture("TAIL.COM", c.args);
        EXPECT_EQ(r.out, "[" + c.tail + "]\n");
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.exit_code, (int)c.tail.size());
    }
}

TEST(Qxpc, ATailDosCannotHoldIsRefusedAndNothingRuns) {
    RunResult r = run_fixture("TAIL.COM", {std::string(126, 'x')});
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "qx: the command tail is 127 characters long; DOS takes at most 126\n");
    EXPECT_EQ(r.exit_code, 2);
    r = run_fixture("TAIL.COM", {"a\rb"});
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.exit_code, 2);
}

/* ENVIRON.COM: the environment's first 512 bytes; the QX_* settings but the key script, then
   (DOS 3 on) the program's name. */
TEST(Qxpc, TheEnvironmentHoldsTheSettingsAndTheProgramsName) {
    RunResult r = run_fixture("ENVIRON.COM", {}, {{"QX_MEMORY", "4096"}, {"QX_KEYS", "Enter"}});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::string strings = r.out.substr(0, r.out.find(std::string("\0\0", 2)) + 2);
    EXPECT_NE(strings.find(std::string("QX_MEMORY=4096\0", 15)), std::string::npos) << strings;
    EXPECT_NE(strings.find("QX_CLOCK=virtual"), std::string::npos);
    EXPECT_EQ(strings.find("QX_KEYS"), std::string::npos);
    EXPECT_EQ(r.out.substr(strings.size(), 18), std::string("\1\0C:\\ENVIRON.COM\0", 18));

    r = run_fixture("ENVIRON.COM", {}, {{"QX_DOS_VERSION", "2.11"}});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out.find("ENVIRON"), std::string::npos); /* DOS 2 gives no name */
}

/* VERSION.COM: 30h's AX, then AX and BX after 62h with AL 55h and BX 1234h. */
TEST(Qxpc, DosIsTheConfiguredVersionWithOnlyItsFunctions) {
    const struct {
        const char *version; /* null: not set */
        uint16_t reported;
        bool knows_62h;
    } cases[] = {
        {nullptr, 0x1E03, true}, {"3.30", 0x1E03, true}, {"3.3", 0x1E03, true},
        {"2.11", 0x0B02, false}, {"2.0", 0x0002, false}, {"5.00", 0x0005, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.version ? c.version : "default");
        std::map<std::string, std::string> env;
        if (c.version) env["QX_DOS_VERSION"] = c.version;
        RunResult r = run_fixture("VERSION.COM", {}, env);
        ASSERT_EQ(r.exit_code, 0) << r.err;
        ASSERT_EQ(r.out.size(), 6u);
        EXPECT_EQ(word_at(r.out, 0), c.reported);
        if (c.knows_62h) {
            EXPECT_EQ(word_at(r.out, 2), 0x6255);
            EXPECT_NE(word_at(r.out, 4), 0x1234); /* the PSP */
        } else {                                  /* as DOS 2 answers a function it does not know */
            EXPECT_EQ(word_at(r.out, 2), 0x6200);
            EXPECT_EQ(word_at(r.out, 4), 0x1234);
        }
    }
    for (const char *bad : {"3", "3.", "3.300", "0.99", "x.10", ""}) {
        RunResult r = run_fixture("VERSION.COM", {}, {{"QX_DOS_VERSION", bad}});
        EXPECT_EQ(r.out, "") << bad;
        EXPECT_EQ(r.err, std::string("qx: QX_DOS_VERSION: '") + bad +
                             "' is not a DOS version from 1.00 to 9.99 (3.30, 2.11)\n");
        EXPECT_EQ(r.exit_code, 2) << bad;
    }
}

/* CONSOLE.COM: CR LF as LF across 02h, 09h and 40h; a CR alone kept; standard error apart.
   It ends with a RET to the PSP. */
TEST(Qxpc, ConsoleLinesEndAsOnLinux) {
    RunResult r = run_fixture("CONSOLE.COM");
    EXPECT_EQ(r.out, "A\nC\nD\r\n\r");
    EXPECT_EQ(r.err, "E\n");
    EXPECT_EQ(r.exit_code, 0);
}

/* MEMORY.COM: 48h before and after 4Ah, 49h; it ends with INT 20h. */
TEST(Qxpc, TheProgramOwnsAllMemoryUntilItGivesSomeBack) {
    RunResult r = run_fixture("MEMORY.COM");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    ASSERT_EQ(r.out.size(), 14u);
    EXPECT_EQ(word_at(r.out, 0), 8);      /* not enough memory */
    EXPECT_EQ(word_at(r.out, 2), 0);      /* nothing free */
    EXPECT_EQ(word_at(r.out, 4), 1);      /* carry */
    EXPECT_EQ(word_at(r.out, 6), 0);      /* 4Ah to 64 KB succeeded */
    EXPECT_EQ(word_at(r.out, 8), 0x1001); /* the block after the program's 64 KB */
    EXPECT_EQ(word_at(r.out, 10), 0);
    EXPECT_EQ(word_at(r.out, 12), 0); /* and freed */
}

/* CFILES.COM, bcc's output: its start-up, DOS files and printf on the IBM PC's processor. */
TEST(Qxpc, ACProgramCompiledForDosRuns) {
    qxtest::TempDir dir;
    RunResult r = run({fixture("CFILES.COM"), "bcc"}, {{"QX_CPU", "8088"}}, dir.path());
    EXPECT_EQ(r.out, "bcc read 14: from 8086 code\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exit_code, 2);
}

/* "Speed test time : N" of the host edition's speed test after R, on the virtual clock. */
long host_speed_test_time(const char *cpu) {
    qxtest::TempDir shots;
    qxtest::RunOptions o;
    o.env = {{"QX_CPU", cpu},
             {"QX_CLOCK", "virtual"},
             {"QX_KEYS", "R Q"},
             {"QX_SNAPSHOTS", shots.path()}};
    RunResult r = qxtest::run_program(qxtest::program_path("speedtest/speedtest"), o);
    std::smatch m;
    const std::vector<std::string> screens = qxtest::snapshot_texts(shots.path());
    for (auto s = screens.rbegin(); s != screens.rend(); ++s)
        if (std::regex_search(*s, m, std::regex("Speed test time : +(\\d+)")))
            return std::stol(m[1]);
    return -1;
}

/* TIMING.COM: the speed test's measurement and workload as 8086 code of a DOS program, its
   timer readings, the tick count and counter 0, taken by the program itself while the timer
   interrupt comes in as on the PC. Its time in the speed test's units (1193 clocks) is the host
   edition's figure for every class, within 1 %. */
TEST(Qxpc, AWholeProgramTimesTheWorkloadAsTheHostEditionDoes) {
    for (const char *cpu : {"8088", "8086", "186", "286", "386"}) {
        SCOPED_TRACE(cpu);
        RunResult r = run_fixture("TIMING.COM", {}, {{"QX_CPU", cpu}});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        ASSERT_EQ(r.out.size(), 8u);
        const uint32_t start = word_at(r.out, 0) | (uint32_t)word_at(r.out, 2) << 16;
        const uint32_t stop = word_at(r.out, 4) | (uint32_t)word_at(r.out, 6) << 16;
        const long units = (long)((stop - start) / 1193);
        const long host = host_speed_test_time(cpu);
        ASSERT_GT(host, 0);
        EXPECT_LE(std::labs(units - host) * 100, host) << units << " against " << host;
    }
}

/* RETRACE.COM: a wait on the CGA's vertical retrace, as snow control waits, follows the
   emulated raster in machine time: from one start of retrace to the next is a frame, 19912
   timer clocks, give or take a turn of the polling loop at each end. */
TEST(Qxpc, ARetraceWaitOnTheCgaTakesAFrameOfMachineTime) {
    for (const char *cpu : {"8088", "286"}) {
        SCOPED_TRACE(cpu);
        RunResult r = run_fixture("RETRACE.COM", {}, {{"QX_ADAPTER", "cga"}, {"QX_CPU", cpu}});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        ASSERT_EQ(r.out.size(), 4u);
        const int frame = (uint16_t)(word_at(r.out, 0) - word_at(r.out, 2)); /* counts down */
        EXPECT_NEAR(frame, 19912, 16);
    }
}

/* FLAGS.COM: the flags loaded with 0 and read back; what RTCLOCK's test of an AT looks at. */
TEST(Qxpc, TheFlagsTellAnAtFromAnOlderPc) {
    const struct {
        const char *cpu;
        uint16_t high_bits;
    } cases[] = {{"8088", 0xF000}, {"8086", 0xF000}, {"186", 0xF000}, {"286", 0}, {"386", 0}};
    for (const auto &c : cases) {
        RunResult r = run_fixture("FLAGS.COM", {}, {{"QX_CPU", c.cpu}});
        ASSERT_EQ(r.out.size(), 2u) << c.cpu << r.err;
        EXPECT_EQ(word_at(r.out, 0) & 0xF000, c.high_bits) << c.cpu;
    }
}

TEST(Qxpc, WhatTheMachineLacksEndsTheProgramWithItsMessage) {
    const struct {
        const char *com, *cpu;
        std::string err;
    } cases[] = {
        {"EXEC.COM", "8088", "qx: DOS function 4Bh is not provided\n"},
        {"EQUIP.COM", "8088", "qx: BIOS function INT 11h AH=00h is not provided\n"},
        {"ENTER.COM", "8088", "qx: processor: unknown opcode C8 at [0-9A-F]{4}:0100\n"},
        {"ENTER.COM", "8086", "qx: processor: unknown opcode C8 at [0-9A-F]{4}:0100\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.com) + " on " + c.cpu);
        RunResult r = run_fixture(c.com, {}, {{"QX_CPU", c.cpu}});
        EXPECT_TRUE(std::regex_match(r.err, std::regex(c.err))) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.exit_code, 3);
    }
    /* The 80186 has ENTER. */
    RunResult r = run_fixture("ENTER.COM", {}, {{"QX_CPU", "186"}});
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exit_code, 0);
}

TEST(Qxpc, InputThatIsNoComProgramIsRefusedAndNothingRuns) {
    qxtest::TempDir dir;
    /* MOV AX,4C07h; INT 21h, then zeros up to the most a .COM may have. */
    const std::string ends_with_7("\xB8\x07\x4C\xCD\x21", 5);
    qxtest::write_file(dir.file("LARGEST.COM"), ends_with_7 + std::string(65280 - 5, '\0'));
    qxtest::write_file(dir.file("TOOLARGE.COM"), ends_with_7 + std::string(65281 - 5, '\0'));
    qxtest::write_file(dir.file("PROGRAM.EXE"), "MZ" + std::string(100, '\0'));
    qxtest::write_file(dir.file("OLDSTYLE.EXE"), "ZM" + std::string(100, '\0'));
    ASSERT_EQ(mkdir(dir.file("DIR.COM").c_str(), 0755), 0);
    ASSERT_EQ(mkfifo(dir.file("FIFO.COM").c_str(), 0644), 0);

    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{}, "qx: no program to run (usage: qxpc PROGRAM.COM [ARGUMENT]...)\n"},
        {{"MISSING.COM"}, "qx: MISSING.COM: no such file\n"},
        {{"DIR.COM"}, "qx: DIR.COM: a directory, not a .COM program\n"},
        {{"FIFO.COM"}, "qx: FIFO.COM: not a regular file, so no .COM program\n"},
        {{"TOOLARGE.COM"},
         "qx: TOOLARGE.COM: more than 65,280 bytes, too large for a .COM program\n"},
        {{"PROGRAM.EXE"},
         "qx: PROGRAM.EXE: an MZ executable (.EXE); qxpc runs only .COM programs\n"},
        {{"OLDSTYLE.EXE"},
         "qx: OLDSTYLE.EXE: an MZ executable (.EXE); qxpc runs only .COM programs\n"},
    };
    qxtest::TempDir shots;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.empty() ? "no argument" : c.args[0]);
        RunResult r = run(c.args, {{"QX_SNAPSHOTS", shots.path()}}, dir.path());
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.exit_code, 2);
        EXPECT_TRUE(qxtest::files_in(shots.path()).empty()); /* not even the machine ran */
    }
    RunResult r = run({"LARGEST.COM"}, {}, dir.path());
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exit_code, 7);
}

/* FOREVER.COM draws and loops; Ctrl+C (SIGINT) ends it with the terminal given back. */
TEST(Qxpc, CtrlCEndsAProgramThatNeverEnds) {
    qxtest::PtyOptions o;
    o.args = {fixture("FOREVER.COM")};
    o.env = {{"QX_CPU", "8088"}};
    qxtest::PtyProgram p(qxpc(), o);
    const std::string enter_screen = "\x1b[?1049h", leave_screen = "\x1b[?1049l";
    ASSERT_TRUE(p.wait_for_output(enter_screen, 10000)) << "the screen was never taken";
    ASSERT_EQ(kill(p.pid(), SIGINT), 0);
    ASSERT_TRUE(p.wait_for_end(10000)) << "goes on after Ctrl+C";
    ASSERT_TRUE(WIFSIGNALED(p.status()));
    EXPECT_EQ(WTERMSIG(p.status()), SIGINT);
    EXPECT_GT(p.output().rfind(leave_screen), p.output().rfind(enter_screen));
    EXPECT_TRUE(qxtest::same_mode(p.mode(), qxtest::fresh_pty_mode()));
}

} // namespace
