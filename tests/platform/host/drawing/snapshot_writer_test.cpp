/*
 * Snapshot files, taken through the real keyboard path: the format of a file, one file per
 * screen shown at a key wait, none when nothing changed, the end snapshot, and the shown
 * buffer of each kind of mode.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/host/devices/video.h"
#include "platform/host/drawing/snapshot_writer.h"
#include "platform/host/machine/key_script.h"
#include "support/run_program.h"
#include "support/snapshot_files.h"
#include "support/temp_dir.h"
#include "support/video_fixture.h"

using namespace qxtest;
using host::Adapter;

namespace {

using qxtest::files_in;
using qxtest::lines_of;

/* A line cut into its UTF-8 characters. */
std::vector<std::string> split_glyphs(const std::string &s) {
    std::vector<std::string> g;
    for (unsigned char c : s) {
        if ((c & 0xC0) != 0x80 || g.empty()) g.emplace_back();
        g.back() += (char)c;
    }
    return g;
}

class Snapshots : public ::testing::Test {
  protected:
    qxtest::TempDir dir;

    void start_with(Adapter adapter, int mode, const std::string &keys = "a b c d e f") {
        host::Config c = virtual_pc(adapter, mode);
        c.script_keys = host::keys_of_script(keys);
        c.snapshot_dir = dir.path();
        host::reset(c);
    }
    void wait_for_key() {
        pc_regs r = {};
        r.ax = 0x0000;
        pc_int(0x16, &r);
    }
    void ask_for_key() {
        pc_regs r = {};
        r.ax = 0x0100;
        pc_int(0x16, &r);
    }
    std::string file(int n) {
        char name[16];
        std::snprintf(name, sizeof name, "%04d.txt", n);
        return qxtest::read_file(dir.file(name));
    }
    void TearDown() override { host::reset(virtual_pc(Adapter::ega, 3)); }
};

TEST_F(Snapshots, FileHoldsModeCursorGlyphsAndAttributes) {
    start_with(Adapter::ega, 3);
    int10(0x0200, 0, 0, 0x0000);
    int10(0x09C9, 0x001F, 1);    /* ╔ in white on blue */
    pc_pokew(0xB800, 2, 0x4E00); /* 00h shows as a space */
    pc_pokew(0xB800, 4, 0x0F41);
    pc_pokew(0xB800, (24 * 80 + 79) * 2, 0x70B0);
    int10(0x0200, 0, 0, 0x050A);
    int10(0x0100, 0, 0x2000);
    wait_for_key();

    auto files = files_in(dir.path());
    ASSERT_EQ(files, std::vector<std::string>{"0001.txt"});
    std::string text = file(1);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    auto lines = lines_of(text);
    ASSERT_EQ(lines.size(), 52u);
    EXPECT_EQ(lines[0], "mode=03 cursor=5,10 shape=2000");
    EXPECT_EQ(lines[1], "╔ A" + std::string(77, ' '));
    for (int row = 1; row < 24; ++row)
        EXPECT_EQ(lines[1 + row], std::string(80, ' ')) << row;
    EXPECT_EQ(lines[25], std::string(79, ' ') + "░");
    EXPECT_EQ(lines[26], "");
    std::string attrs0 = "1f4e0f";
    for (int i = 3; i < 80; ++i)
        attrs0 += "07";
    EXPECT_EQ(lines[27], attrs0);
    for (int row = 1; row < 24; ++row) {
        std::string expected;
        for (int i = 0; i < 80; ++i)
            expected += "07";
        EXPECT_EQ(lines[27 + row], expected) << row;
    }
    EXPECT_EQ(lines[51].substr(156), "0770");
    EXPECT_EQ(text, host::snapshot::render());
}

TEST_F(Snapshots, EveryByteShowsAsItsCodePage437Glyph) {
    start_with(Adapter::cga, 3);
    for (int b = 0; b < 256; ++b)
        pc_pokew(0xB800, (uint16_t)(b * 2), (uint16_t)(0x0700 | b));
    wait_for_key();
    auto lines = lines_of(file(1));
    ASSERT_EQ(lines.size(), 52u);
    std::vector<std::string> cells;
    for (int row = 0; row < 25; ++row) {
        auto g = split_glyphs(lines[1 + row]);
        ASSERT_EQ(g.size(), 80u) << row;
        cells.insert(cells.end(), g.begin(), g.end());
    }
    const std::pair<int, const char *> known[] = {
        {0x00, " "}, {0x01, "☺"}, {0x0A, "◙"}, {0x0D, "♪"}, {0x1B, "←"},     {0x20, " "},
        {0x41, "A"}, {0x7F, "⌂"}, {0x80, "Ç"}, {0xB0, "░"}, {0xB3, "│"},     {0xC4, "─"},
        {0xC9, "╔"}, {0xDB, "█"}, {0xE1, "ß"}, {0xFE, "■"}, {0xFF, "\u00a0"}};
    for (auto [byte, glyph] : known)
        EXPECT_EQ(cells[byte], glyph) << std::hex << byte;
    for (int b = 256; b < 2000; ++b)
        ASSERT_EQ(cells[b], " ") << b;
}

TEST_F(Snapshots, NoNewFileWhileTheScreenStaysTheSame) {
    start_with(Adapter::ega, 3);
    wait_for_key();
    ask_for_key();
    wait_for_key();
    pc_pokew(0xB800, 0, 0x0720); /* a write that changes nothing on screen */
    ask_for_key();
    EXPECT_EQ(files_in(dir.path()).size(), 1u);
    EXPECT_EQ(host::snapshot::files_written(), 1);

    pc_pokew(0xB800, 0, 0x0758);
    ask_for_key();
    int10(0x0200, 0, 0, 0x0101); /* the cursor alone is a change too */
    wait_for_key();
    host::shutdown(); /* the end: nothing changed since the last file */
    EXPECT_EQ(files_in(dir.path()), (std::vector<std::string>{"0001.txt", "0002.txt", "0003.txt"}));
    EXPECT_EQ(lines_of(file(2))[1].substr(0, 1), "X");
    EXPECT_EQ(lines_of(file(2))[0], "mode=03 cursor=0,0 shape=0607");
    EXPECT_EQ(lines_of(file(3))[0], "mode=03 cursor=1,1 shape=0607");
}

TEST_F(Snapshots, EndSnapshotShowsTheLastScreen) {
    start_with(Adapter::ega, 3);
    wait_for_key();
    int10(0x0200, 0, 0, 0x0000);
    int10(0x0945, 0x0070, 3);
    host::shutdown();
    host::shutdown(); /* once only */
    auto files = files_in(dir.path());
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(lines_of(file(2))[1].substr(0, 4), "EEE ");
}

TEST_F(Snapshots, EndSnapshotOfAProgramThatNeverWaited) {
    start_with(Adapter::mda, 7);
    host::shutdown();
    ASSERT_EQ(files_in(dir.path()), std::vector<std::string>{"0001.txt"});
    EXPECT_EQ(lines_of(file(1))[0], "mode=07 cursor=0,0 shape=0b0c");
}

TEST_F(Snapshots, ShownBufferOfEachKindOfMode) {
    struct Case {
        Adapter adapter;
        uint8_t mode;
        uint16_t segment;
        size_t columns;
    };
    const Case cases[] = {{Adapter::mda, 7, 0xB000, 80}, {Adapter::ega_mono, 7, 0xB000, 80},
                          {Adapter::cga, 1, 0xB800, 40}, {Adapter::ega, 0, 0xB800, 40},
                          {Adapter::cga, 2, 0xB800, 80}, {Adapter::cga, 4, 0xB800, 40},
                          {Adapter::ega, 6, 0xB800, 80}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(adapter_name(c.adapter)) + " mode " + std::to_string(c.mode));
        qxtest::TempDir fresh;
        host::Config cfg = virtual_pc(c.adapter, c.mode);
        cfg.script_keys = host::keys_of_script("a");
        cfg.snapshot_dir = fresh.path();
        host::reset(cfg);
        pc_pokew(c.segment, (uint16_t)(c.columns * 2), 0x0731);              /* row 1, column 0 */
        pc_pokew(c.segment ^ 0x0800, (uint16_t)(c.columns * 2 + 2), 0x0732); /* the other buffer */
        wait_for_key();
        auto lines = lines_of(qxtest::read_file(fresh.file("0001.txt")));
        ASSERT_EQ(lines.size(), 52u);
        char head[40];
        std::snprintf(head, sizeof head, "mode=%02x cursor=0,0 shape=%s", c.mode,
                      c.mode == 7 ? "0b0c" : "0607");
        EXPECT_EQ(lines[0], head);
        std::string row1(c.columns, ' ');
        row1[0] = '1';
        EXPECT_EQ(lines[2], row1);
        EXPECT_EQ(lines[27 + 1].size(), c.columns * 2);
    }
}

TEST_F(Snapshots, ShownPageIsTheSelectedOne) {
    start_with(Adapter::ega, 3);
    int10(0x0501);
    int10(0x0200, 0x0100, 0, 0x0203);
    int10(0x0200, 0x0100, 0, 0x0000);
    int10(0x0950, 0x0107, 1); /* page 1, row 0 */
    int10(0x0200, 0x0100, 0, 0x0203);
    wait_for_key();
    auto lines = lines_of(file(1));
    EXPECT_EQ(lines[0], "mode=03 cursor=2,3 shape=0607");
    EXPECT_EQ(lines[1].substr(0, 2), "P ");
}

TEST_F(Snapshots, NothingIsWrittenWithoutADirectory) {
    host::Config c = virtual_pc(Adapter::ega, 3);
    c.script_keys = host::keys_of_script("a");
    host::reset(c);
    wait_for_key();
    host::shutdown();
    EXPECT_EQ(host::snapshot::files_written(), 0);
    EXPECT_TRUE(files_in(dir.path()).empty());
}

TEST_F(Snapshots, UnwritableFileIsReportedOnceAndTheProgramGoesOn) {
    start_with(Adapter::ega, 3);
    std::filesystem::create_directory(dir.file("0001.txt")); /* a directory where the file goes */
    testing::internal::CaptureStderr();
    wait_for_key();
    pc_pokew(0xB800, 0, 0x0758);
    wait_for_key();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "qx: QX_SNAPSHOTS: cannot write " + dir.file("0001.txt") + "\n");
    EXPECT_EQ(host::snapshot::files_written(), 0);
    /* Once it can write again, the numbers go on without a gap. */
    std::filesystem::remove(dir.file("0001.txt"));
    pc_pokew(0xB800, 0, 0x0759);
    wait_for_key();
    EXPECT_EQ(files_in(dir.path()), std::vector<std::string>{"0001.txt"});
    EXPECT_EQ(split_glyphs(lines_of(file(1))[1])[0], "Y");
}

TEST(SnapshotsOfARealProgram, ScriptRunningOutEndsWithTheLastScreen) {
    qxtest::TempDir dir;
    qxtest::RunOptions o;
    o.args = {"bios"};
    o.env = {{"QX_KEYS", "a b"},
             {"QX_CLOCK", "virtual"},
             {"QX_SNAPSHOTS", dir.path()},
             {"QX_ADAPTER", "cga"},
             {"QX_MODE", "1"}};
    auto r = qxtest::run_program(qxtest::program_path("tests/platform/host/qx_probe"), o);
    EXPECT_EQ(r.exit_code, 125);
    /* The probe never draws: its one screen is the blank 40-column one it started with. */
    ASSERT_EQ(files_in(dir.path()), std::vector<std::string>{"0001.txt"});
    auto lines = lines_of(qxtest::read_file(dir.file("0001.txt")));
    ASSERT_EQ(lines.size(), 52u);
    EXPECT_EQ(lines[0], "mode=01 cursor=0,0 shape=0607");
    EXPECT_EQ(lines[1], std::string(40, ' '));
    EXPECT_EQ(lines[27], [] {
        std::string s;
        for (int i = 0; i < 40; ++i)
            s += "07";
        return s;
    }());
}

/* What a user or anyone else put under a snapshot's name is neither followed nor opened: a
   FIFO (whose open would wait for a reader for ever, with the ending signals held back) and a
   link to a file elsewhere (which would be overwritten) only fail the snapshot. */
TEST(SnapshotsOfARealProgram, AreNeverWrittenIntoAFifoOrThroughALink) {
    qxtest::TempDir dir, elsewhere;
    const std::string keep = elsewhere.file("keep.txt");
    qxtest::write_file(keep, "kept");
    const std::function<int(const std::string &)> make[] = {
        [](const std::string &path) { return mkfifo(path.c_str(), 0600); },
        [&](const std::string &path) { return symlink(keep.c_str(), path.c_str()); },
    };
    for (const auto &made : make) {
        const std::string first = dir.file("0001.txt");
        ASSERT_EQ(made(first), 0);
        qxtest::RunOptions o;
        o.args = {"bios"};
        o.env = {{"QX_KEYS", "a"}, {"QX_CLOCK", "virtual"}, {"QX_SNAPSHOTS", dir.path()}};
        auto r = qxtest::run_program(qxtest::program_path("tests/platform/host/qx_probe"), o);
        EXPECT_EQ(r.signal, 0);
        EXPECT_EQ(r.exit_code, 125);
        EXPECT_NE(r.err.find("qx: QX_SNAPSHOTS: cannot write " + first), std::string::npos)
            << r.err;
        EXPECT_EQ(qxtest::read_file(keep), "kept");
        EXPECT_EQ(files_in(dir.path()), std::vector<std::string>{"0001.txt"});
        std::filesystem::remove(first);
    }
}

/* A snapshot of an earlier run under the same name makes way for the new one. */
TEST(SnapshotsOfARealProgram, ReplaceThoseOfAnEarlierRun) {
    qxtest::TempDir dir;
    qxtest::write_file(dir.file("0001.txt"), "an earlier run's");
    qxtest::RunOptions o;
    o.args = {"bios"};
    o.env = {{"QX_KEYS", "a"}, {"QX_CLOCK", "virtual"}, {"QX_SNAPSHOTS", dir.path()}};
    auto r = qxtest::run_program(qxtest::program_path("tests/platform/host/qx_probe"), o);
    EXPECT_EQ(r.exit_code, 125);
    EXPECT_EQ(r.err, "qx: no more keys\n");
    EXPECT_EQ(lines_of(qxtest::read_file(dir.file("0001.txt"))).size(), 52u);
}

} // namespace
