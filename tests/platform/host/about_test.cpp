/*
 * --help and --version of the real executables: answered by the host PC before the program
 * starts, and only when one of them is the whole argument list; anything else still goes to
 * the program.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "built_programs.h"
#include "support/param_names.h"
#include "support/run_program.h"
#include "support/snapshot_files.h"
#include "support/temp_dir.h"

using qxtest::run_program;
using qxtest::RunOptions;

namespace qxtest {
void PrintTo(const BuiltProgram &p, std::ostream *os) {
    *os << p.name;
}
} // namespace qxtest

namespace {

using Program = qxtest::BuiltProgram;

class About : public ::testing::TestWithParam<Program> {};

TEST_P(About, HelpIsTheUsageFileOfTheBuild) {
    RunOptions o;
    o.args = {"--help"};
    auto r = run_program(qxtest::program_path(GetParam().path), o);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.err, "");
    std::string usage_file = std::string(QX_SOURCE_DIR) + "/doc/usage/" + GetParam().name + ".txt";
    EXPECT_EQ(r.out, qxtest::read_file(usage_file));
    EXPECT_EQ(r.out.rfind(std::string("Usage: ") + GetParam().name, 0), 0u) << r.out;
    EXPECT_NE(r.out.find("quorax(7)"), std::string::npos);
    EXPECT_NE(r.out.find(std::string("man ") + GetParam().name + "\n"), std::string::npos);
}

TEST_P(About, VersionIsTheProjectVersion) {
    RunOptions o;
    o.args = {"--version"};
    auto r = run_program(qxtest::program_path(GetParam().path), o);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.err, "");
    auto lines = qxtest::lines_of(r.out);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], std::string(GetParam().name) + " (Quorax toolkit) " QX_PROJECT_VERSION);
    EXPECT_EQ(lines[1].rfind("Copyright", 0), 0u);
}

/* The machine is not even set up: a bad QX_* value does not stop the answer, and nothing of
   the PC (snapshots, a screen, the speaker) happens. */
TEST_P(About, AnsweredBeforeTheMachineStarts) {
    qxtest::TempDir shots;
    for (const char *option : {"--help", "--version"}) {
        RunOptions o;
        o.args = {option};
        o.env = {{"QX_ADAPTER", "vga"}, {"QX_SNAPSHOTS", shots.path()}};
        auto r = run_program(qxtest::program_path(GetParam().path), o);
        EXPECT_EQ(r.exit_code, 0) << option;
        EXPECT_EQ(r.err, "") << option;
    }
    EXPECT_TRUE(qxtest::files_in(shots.path()).empty());
}

TEST_P(About, FullStandardOutputIsAnError) {
    RunOptions o;
    o.args = {"--help"};
    o.output_file = "/dev/full";
    auto r = run_program(qxtest::program_path(GetParam().path), o);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "qx: standard output: No space left on device\n");
}

INSTANTIATE_TEST_SUITE_P(EveryProgram, About, ::testing::ValuesIn(qxtest::built_programs),
                         [](const auto &info) { return std::string(info.param.name); });

/* Argument lists that are not exactly one of the two options reach the program as typed. */
struct PassedOn {
    const char *path;
    std::vector<std::string> args;
    int exit_code;
    const char *out_start;
    const char *err;
};

void PrintTo(const PassedOn &c, std::ostream *os) {
    *os << c.path;
    for (const auto &a : c.args)
        *os << ' ' << a;
}

/* The program and its arguments as a case name: "lpsend___help_27" for lpsend --help 27. */
std::string passed_on_name(const ::testing::TestParamInfo<PassedOn> &info) {
    std::string name = info.param.path;
    name = name.substr(name.rfind('/') + 1);
    for (const std::string &a : info.param.args)
        name += " " + a;
    return qxtest::param_name(name);
}

class PassedOnToTheProgram : public ::testing::TestWithParam<PassedOn> {};

TEST_P(PassedOnToTheProgram, AsTyped) {
    const PassedOn &c = GetParam();
    qxtest::TempDir dir;
    RunOptions o;
    o.args = c.args;
    o.cwd = dir.path();
    o.env = {{"QX_LPT1", dir.file("lpt1.prn")},
             {"QX_CMOS", dir.file("no-clock")},
             {"QX_CLOCK", "virtual"}};
    auto r = run_program(qxtest::program_path(c.path), o);
    EXPECT_EQ(r.exit_code, c.exit_code);
    EXPECT_EQ(r.out.rfind(c.out_start, 0), 0u) << r.out;
    EXPECT_EQ(r.err, c.err);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PassedOnToTheProgram,
    ::testing::Values(
        PassedOn{"lpsend/lpsend", {"--help", "27"}, 1, "Lpsend: unknown command --help\n", ""},
        PassedOn{
            "lpsend/lpsend", {"27", "--version"}, 1, "Lpsend: unknown command --version\n", ""},
        PassedOn{"lpsend/lpsend", {"--HELP"}, 1, "Lpsend: unknown command --HELP\n", ""},
        PassedOn{"lpsend/lpsend", {"-h"}, 1, "Lpsend: unknown command -h\n", ""},
        PassedOn{"lpsend/lpsend", {"--help="}, 1, "Lpsend: unknown command --help=\n", ""},
        PassedOn{"rtclock/rtclock", {"--help", "--version"}, 0, "QUORAX TOOLKIT  Rtclock", ""},
        PassedOn{"rtclock/rtclock", {"--Version"}, 1, "", "Rtclock: invalid option\n"},
        PassedOn{"rtclock/rtclock", {"--", "--help"}, 0, "QUORAX TOOLKIT  Rtclock", ""}),
    passed_on_name);

} // namespace
