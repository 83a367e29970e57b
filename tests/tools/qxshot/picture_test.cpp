/*
 * The qxshot executable: pictures of real screens of the setup program and of made-up ones,
 * read back dot by dot. Each cell looked at must show its glyph's dots in the foreground colour
 * and the rest in the background colour that the attribute names in the PC's palette.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "png_read.h"
#include "support/run_program.h"
#include "support/snapshot_files.h"
#include "support/temp_dir.h"
#include "tools/qxshot/psf_font.h"

using qxtest::Picture;
using qxtest::RunOptions;

namespace {

/* The colour adapter's sixteen colours as RGB: the picture's palette. */
constexpr uint32_t PALETTE[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                  0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                  0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

std::string qxshot() {
    return qxtest::program_path("tools/qxshot/qxshot");
}

const qxshot::Font &font() {
    static const qxshot::Font f = [] {
        qxshot::Font loaded;
        std::string error;
        if (!qxshot::load_font(qxshot::DEFAULT_FONT, loaded, error)) ADD_FAILURE() << error;
        return loaded;
    }();
    return f;
}

/* Runs qxshot on one snapshot file and reads the picture back. */
Picture picture_of(const std::string &snapshot, const qxtest::TempDir &dir) {
    RunOptions o;
    o.args = {snapshot, "-o", dir.file("picture.png")};
    auto r = qxtest::run_program(qxshot(), o);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    Picture p;
    EXPECT_TRUE(qxtest::read_png(dir.file("picture.png"), p));
    return p;
}

Picture picture_of_text(const std::string &snapshot_text, const qxtest::TempDir &dir) {
    qxtest::write_file(dir.file("0001.txt"), snapshot_text);
    return picture_of(dir.file("0001.txt"), dir);
}

/* Checks the 8 x 16 cell at (row, column) of an 80-column picture: glyph c, colours fg on bg.
   Lines from cursor_from on are the cursor's, all in fg. */
void expect_cell(const Picture &p, int row, int column, uint8_t c, uint32_t fg, uint32_t bg,
                 int dot_width = 1, int cursor_from = 16) {
    int wrong = 0;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 8 * dot_width; ++x) {
            bool lit = y >= cursor_from || font().dot(c, x / dot_width, y);
            uint32_t want = lit ? fg : bg;
            uint32_t got = p.at((unsigned)(column * 8 * dot_width + x), (unsigned)(row * 16 + y));
            if (got != want && ++wrong <= 3)
                ADD_FAILURE() << "cell " << row << "," << column << " dot " << x << "," << y << ": "
                              << std::hex << got << " instead of " << want;
        }
    }
}

int attribute_at(const std::string &attribute_row, int column) {
    return std::stoi(attribute_row.substr((size_t)column * 2, 2), nullptr, 16);
}

/* The setup program's main menu as it really stands on the screen. */
TEST(Picture, SetupMenuMatchesItsSnapshot) {
    qxtest::TempDir dir;
    RunOptions o;
    o.input = "Space";
    o.cwd = dir.path();
    o.env = {{"QX_CLOCK", "virtual"}, {"QX_SNAPSHOTS", dir.path()}};
    auto run = qxtest::run_program(qxtest::program_path("kitset/qxkitset"), o);
    ASSERT_EQ(run.exit_code, 125) << run.err;
    const std::string last = qxtest::files_in(dir.path()).back();
    const std::string snapshot = dir.file(last);
    const qxtest::SnapshotFile file = qxtest::parse_snapshot(qxtest::read_file(snapshot));
    ASSERT_TRUE(qxtest::is_whole(file));
    ASSERT_EQ(file.header, "mode=03 cursor=0,0 shape=2000"); /* no cursor to draw */

    Picture p = picture_of(snapshot, dir);
    ASSERT_EQ(p.width, 640u);
    ASSERT_EQ(p.height, 400u);

    /* The title's Q, the diamond of the display type in force, the sample box's top left
       corner, the menu shadow's half block, a blank of the desktop, a letter of the sample
       text, the menu's separator and its highlighted first entry. */
    const struct {
        int row, column;
        const char *glyph;
        uint8_t c;
    } cells[] = {{0, 19, "Q", 0x51},  {4, 3, "♦", 0x04},  {2, 50, "┌", 0xDA}, {2, 34, "▄", 0xDC},
                 {23, 70, " ", 0x20}, {3, 52, "N", 0x4E}, {7, 2, "─", 0xC4},  {3, 4, "M", 0x4D}};
    for (const auto &cell : cells) {
        SCOPED_TRACE(cell.glyph);
        ASSERT_EQ(qxtest::cells_of(file.text_rows[(size_t)cell.row])[(size_t)cell.column],
                  cell.glyph);
        int a = attribute_at(file.attr_rows[(size_t)cell.row], cell.column);
        expect_cell(p, cell.row, cell.column, cell.c, PALETTE[a & 15], PALETTE[(a >> 4) & 7]);
    }
}

TEST(Picture, CursorBlinkAndFortyColumns) {
    qxtest::TempDir dir;
    {
        SCOPED_TRACE("the cursor of shape 0607 fills the last quarter of its cell");
        qxtest::MadeUpScreen s;
        s.cursor_row = 5;
        s.cursor_column = 10;
        s.shape = 0x0607;
        s.put(5, 10, 'A', 0x1E);
        Picture p = picture_of_text(s.text(), dir);
        expect_cell(p, 5, 10, 'A', PALETTE[14], PALETTE[1], 1, 12);
        expect_cell(p, 5, 11, ' ', PALETTE[7], PALETTE[0]);
    }
    {
        SCOPED_TRACE("a blinking cell shows its visible phase on one of the first eight colours");
        qxtest::MadeUpScreen s;
        s.put(24, 79, 'B', 0x9E);
        s.put(0, 0, 0xDB, 0xF4);
        Picture p = picture_of_text(s.text(), dir);
        expect_cell(p, 24, 79, 'B', PALETTE[14], PALETTE[1]);
        expect_cell(p, 0, 0, 0xDB, PALETTE[4], PALETTE[7]);
    }
    {
        SCOPED_TRACE("40 columns: the same screen width, every dot twice as wide");
        qxtest::MadeUpScreen s;
        s.mode = 1;
        s.cursor_row = 24;
        s.cursor_column = 39;
        s.shape = 0x0007;
        s.put(12, 39, 'W', 0x2F);
        Picture p = picture_of_text(s.text(), dir);
        ASSERT_EQ(p.width, 640u);
        expect_cell(p, 12, 39, 'W', PALETTE[15], PALETTE[2], 2);
        expect_cell(p, 24, 39, ' ', PALETTE[7], PALETTE[0], 2, 0);
    }
}

TEST(Picture, MonochromeAdapterAttributes) {
    qxtest::TempDir dir;
    qxtest::MadeUpScreen s;
    s.mode = 7;
    s.put(1, 1, 'N', 0x07); /* normal */
    s.put(1, 2, 'I', 0x0F); /* intense */
    s.put(1, 3, 'R', 0x70); /* reverse */
    s.put(1, 4, 'X', 0x00); /* invisible */
    s.put(1, 5, 'U', 0x01); /* underlined */
    Picture p = picture_of_text(s.text(), dir);
    expect_cell(p, 1, 1, 'N', PALETTE[7], PALETTE[0]);
    expect_cell(p, 1, 2, 'I', PALETTE[15], PALETTE[0]);
    expect_cell(p, 1, 3, 'R', PALETTE[0], PALETTE[7]);
    expect_cell(p, 1, 4, ' ', PALETTE[0], PALETTE[0]);
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(p.at((unsigned)(5 * 8 + x), 16 + 14), PALETTE[7]) << "underline dot " << x;
}

TEST(Picture, SeveralSnapshotsIntoADirectory) {
    qxtest::TempDir dir;
    qxtest::MadeUpScreen s;
    qxtest::write_file(dir.file("0001.txt"), s.text());
    s.put(0, 0, 'x', 0x07);
    qxtest::write_file(dir.file("0002.txt"), s.text());
    RunOptions o;
    o.args = {dir.file("0001.txt"), dir.file("0002.txt"), "-o", dir.file("pictures")};
    auto r = qxtest::run_program(qxshot(), o);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(qxtest::files_in(dir.file("pictures")),
              (std::vector<std::string>{"0001.png", "0002.png"}));
    Picture first, second;
    ASSERT_TRUE(qxtest::read_png(dir.file("pictures/0001.png"), first));
    ASSERT_TRUE(qxtest::read_png(dir.file("pictures/0002.png"), second));
    EXPECT_NE(first.rgb, second.rgb);
    expect_cell(second, 0, 0, 'x', PALETTE[7], PALETTE[0]);
}

struct Failing {
    const char *name;
    std::vector<std::string> args; /* "@" stands for the test's folder */
    int exit_code;
    const char *err;
};

void PrintTo(const Failing &f, std::ostream *os) {
    *os << f.name;
}

class Refused : public ::testing::TestWithParam<Failing> {};

TEST_P(Refused, WithAMessageAndNoPicture) {
    qxtest::TempDir dir;
    qxtest::write_file(dir.file("good.txt"), qxtest::MadeUpScreen().text());
    qxtest::write_file(dir.file("bad.txt"), "mode=03\n");
    RunOptions o;
    for (std::string arg : GetParam().args) {
        if (arg.rfind("@", 0) == 0) arg = dir.path() + arg.substr(1);
        o.args.push_back(arg);
    }
    auto r = qxtest::run_program(qxshot(), o);
    EXPECT_EQ(r.exit_code, GetParam().exit_code);
    std::string err = r.err;
    for (size_t at; (at = err.find(dir.path())) != std::string::npos;)
        err.replace(at, dir.path().size(), "@");
    EXPECT_EQ(err, GetParam().err);
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.png")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.png.part")));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Refused,
    ::testing::Values(
        Failing{"no_output", {"@/good.txt"}, 2, "qxshot: no -o given\nTry 'qxshot --help'.\n"},
        Failing{"no_snapshot",
                {"-o", "@/out.png"},
                2,
                "qxshot: no snapshot given\nTry 'qxshot --help'.\n"},
        Failing{"unknown_option",
                {"-x", "@/good.txt", "-o", "@/out.png"},
                2,
                "qxshot: unknown option -x\nTry 'qxshot --help'.\n"},
        Failing{"bad_snapshot",
                {"@/bad.txt", "-o", "@/out.png"},
                1,
                "qxshot: @/bad.txt: line 1: a snapshot has 52 lines, this has 1\n"},
        Failing{"missing_snapshot",
                {"@/none.txt", "-o", "@/out.png"},
                1,
                "qxshot: @/none.txt: cannot read\n"},
        Failing{"missing_font",
                {"--font", "@/none.psf", "@/good.txt", "-o", "@/out.png"},
                1,
                "qxshot: @/none.psf: cannot open\n"},
        Failing{"unwritable",
                {"@/good.txt", "-o", "@/no/such/dir/out.png"},
                1,
                "qxshot: @/no/such/dir/out.png: No such file or directory\n"}),
    [](const auto &info) { return std::string(info.param.name); });

/* terminal_picture: a screen as xterm shows it in its default setting (8 colours, no UTF-8).
   The colour picker's sixteen bars, full blocks on the dialog's grey, must show as sixteen
   different cells: xterm's eight colours as blanks, the bright ones as a bold # that xterm
   draws in the bright colour on the dark one, white unlike the grey around it. */
TEST(Picture, EightColourXtermShowsTheSixteenBarsApart) {
    constexpr uint32_t XTERM[16] = {0x000000, 0xCD0000, 0x00CD00, 0xCDCD00, 0x0000EE, 0xCD00CD,
                                    0x00CDCD, 0xE5E5E5, 0x7F7F7F, 0xFF0000, 0x00FF00, 0xFFFF00,
                                    0x5C5CFF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    /* terminal colour numbers are ANSI's: red 1, blue 4; the PC's are blue 1, red 4 */
    constexpr int ANSI_OF_PC[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    qxtest::TempDir dir;
    qxtest::MadeUpScreen s;
    for (int colour = 0; colour < 16; ++colour) {
        s.put(2 + colour, 4, ' ', 0x70);
        for (int column = 5; column < 25; ++column)
            s.put(2 + colour, column, 0xDB, (uint8_t)(0x70 | colour));
    }
    qxtest::write_file(dir.file("0001.txt"), s.text());
    RunOptions o;
    o.args = {dir.file("0001.txt"), "-o", dir.file("picture.png")};
    auto r = qxtest::run_program(
        qxtest::program_path("tests/platform/host/terminal/terminal_picture"), o);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    Picture p;
    ASSERT_TRUE(qxtest::read_png(dir.file("picture.png"), p));
    for (int colour = 0; colour < 16; ++colour) {
        SCOPED_TRACE("colour " + std::to_string(colour));
        const int dark = ANSI_OF_PC[colour & 7];
        if (colour < 8)
            expect_cell(p, 2 + colour, 5, ' ', XTERM[dark], XTERM[dark]);
        else
            expect_cell(p, 2 + colour, 24, '#', XTERM[dark + 8], XTERM[dark]);
    }
    expect_cell(p, 17, 4, ' ', XTERM[7], XTERM[7]); /* the grey beside the white bar */
}

} // namespace
