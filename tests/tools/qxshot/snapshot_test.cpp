/*
 * Reading snapshot files back: the cells, the mode's width and the cursor as the host PC wrote
 * them, and files that are not snapshots refused with the line at fault.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/screen/snapshot_format.h"
#include "png_read.h"

using qxtest::MadeUpScreen;

namespace {

TEST(Snapshot, CellsAndCursorComeBack) {
    MadeUpScreen made;
    made.mode = 7;
    made.cursor_row = 24;
    made.cursor_column = 79;
    made.shape = 0x0b0c;
    made.put(0, 0, 0x00, 0x00);
    made.put(3, 4, 0xC9, 0x70);
    made.put(24, 79, 0xFF, 0x8f);
    made.put(12, 40, 0xB0, 0x1e);
    host::snapshot::Screen s;
    std::string error;
    ASSERT_TRUE(host::snapshot::parse(made.text(), s, error)) << error;
    EXPECT_EQ(s.mode, 7);
    EXPECT_EQ(s.columns, 80);
    EXPECT_EQ(s.cursor_row, 24);
    EXPECT_EQ(s.cursor_column, 79);
    EXPECT_EQ(s.cursor_shape, 0x0b0c);
    EXPECT_EQ(s.chars[0][0], 0x20); /* 00h is written as a space, and looks like one */
    EXPECT_EQ(s.attributes[0][0], 0x00);
    EXPECT_EQ(s.chars[3][4], 0xC9);
    EXPECT_EQ(s.attributes[3][4], 0x70);
    EXPECT_EQ(s.chars[24][79], 0xFF);
    EXPECT_EQ(s.attributes[24][79], 0x8f);
    EXPECT_EQ(s.chars[12][40], 0xB0);
    EXPECT_EQ(s.chars[12][41], 0x20);
    EXPECT_EQ(s.attributes[12][41], 0x07);
}

TEST(Snapshot, FortyColumnModes) {
    for (int mode : {0, 1, 4, 5}) {
        MadeUpScreen made;
        made.mode = mode;
        made.put(2, 39, 'x', 0x4f);
        host::snapshot::Screen s;
        std::string error;
        ASSERT_TRUE(host::snapshot::parse(made.text(), s, error)) << mode << ": " << error;
        EXPECT_EQ(s.columns, 40);
        EXPECT_EQ(s.chars[2][39], 'x');
        EXPECT_EQ(s.attributes[2][39], 0x4f);
    }
}

/* A snapshot read into a frame and written from it again is the same text, in the columns of
   its mode: a frame of 40 columns holds its rows 40 cells apart. */
TEST(Snapshot, ComesBackThroughAFrame) {
    for (int mode : {1, 3, 4, 7}) {
        MadeUpScreen made;
        made.mode = mode;
        made.cursor_row = 5;
        made.cursor_column = 7;
        made.put(1, 0, 0xDB, 0x1e);
        made.put(2, 39, 'x', 0x4f);
        made.put(24, 38, 0xC9, 0x70);
        host::snapshot::Screen s;
        std::string error;
        ASSERT_TRUE(host::snapshot::parse(made.text(), s, error)) << mode << ": " << error;
        host::Frame frame;
        host::snapshot::frame_of_screen(s, frame);
        EXPECT_EQ(frame.columns, s.columns) << mode;
        EXPECT_EQ(frame.cell(2, 39), 0x4f00 | 'x') << mode;
        EXPECT_EQ(frame.cell(1, 0), 0x1eDB) << mode;
        EXPECT_EQ(frame.cursor_position, 5 << 8 | 7) << mode;
        host::snapshot::Screen again;
        host::snapshot::screen_of_frame(frame, again);
        EXPECT_EQ(host::snapshot::format(again), made.text()) << mode;
    }
}

/* Written, a snapshot is its header line, 25 rows of glyphs, an empty line and 25 rows of
   attributes, each line ending in a line feed; 00h is written as a space. */
TEST(Snapshot, IsWrittenAsHeaderGlyphsEmptyLineAttributes) {
    host::snapshot::Screen s;
    s.mode = 1;
    s.columns = 40;
    s.cursor_row = 2;
    s.cursor_column = 17;
    s.cursor_shape = 0x0607;
    s.chars[0][0] = 0xC9;
    s.attributes[0][0] = 0x1e;
    s.chars[0][1] = 'A';
    s.attributes[0][1] = 0x07;
    s.chars[24][39] = 0xDB;
    s.attributes[24][39] = 0xf0;
    const std::string text = host::snapshot::format(s);
    std::vector<std::string> lines;
    for (size_t at = 0, end; at < text.size(); at = end + 1) {
        end = text.find('\n', at);
        ASSERT_NE(end, std::string::npos) << "a last line without its line feed";
        lines.push_back(text.substr(at, end - at));
    }
    ASSERT_EQ(lines.size(), 52u);
    EXPECT_EQ(lines[0], "mode=01 cursor=2,17 shape=0607");
    EXPECT_EQ(lines[1], "\u2554A" + std::string(38, ' '));
    EXPECT_EQ(lines[25], std::string(39, ' ') + "\u2588");
    EXPECT_EQ(lines[26], "");
    EXPECT_EQ(lines[27], "1e07" + std::string(76, '0'));
    EXPECT_EQ(lines[51], std::string(78, '0') + "f0");
}

/* A good snapshot with line n (1-based) replaced. */
std::string with_line(int n, const std::string &replacement) {
    std::string text = MadeUpScreen().text();
    size_t start = 0;
    for (int i = 1; i < n; ++i)
        start = text.find('\n', start) + 1;
    size_t end = text.find('\n', start);
    return text.substr(0, start) + replacement + text.substr(end);
}

struct Bad {
    const char *name;
    std::string text;
    const char *error;
};

void PrintTo(const Bad &b, std::ostream *os) {
    *os << b.name;
}

class SnapshotRefused : public ::testing::TestWithParam<Bad> {};

TEST_P(SnapshotRefused, AtTheLineAtFault) {
    host::snapshot::Screen s;
    std::string error;
    EXPECT_FALSE(host::snapshot::parse(GetParam().text, s, error));
    EXPECT_EQ(error, GetParam().error);
}

const std::string spaces_79(79, ' ');

INSTANTIATE_TEST_SUITE_P(
    Cases, SnapshotRefused,
    ::testing::Values(
        Bad{"empty", "", "line 0: a snapshot has 52 lines, this has 0"},
        Bad{"cut", MadeUpScreen().text().substr(0, 500),
            "line 7: a snapshot has 52 lines, this has 7"},
        Bad{"header", with_line(1, "mode=03 cursor=0,0"),
            "line 1: not \"mode=MM cursor=R,C shape=SSSS\""},
        Bad{"header_tail", with_line(1, "mode=03 cursor=0,0 shape=0607 x"),
            "line 1: not \"mode=MM cursor=R,C shape=SSSS\""},
        Bad{"short_row", with_line(5, spaces_79), "line 5: fewer than 80 glyphs"},
        Bad{"long_row", with_line(5, spaces_79 + "ab"), "line 5: more than 80 glyphs"},
        Bad{"foreign_glyph", with_line(3, "\xd0\xb6" + spaces_79),
            "line 3: column 1 is no code page 437 glyph"},
        Bad{"tab", with_line(26, spaces_79 + "\t"), "line 26: column 80 is no code page 437 glyph"},
        Bad{"not_empty", with_line(27, " "), "line 27: not empty"},
        Bad{"upper_case_hex", with_line(28, std::string(158, '0') + "0F"),
            "line 28: not lowercase hex digits"},
        Bad{"short_attributes", with_line(52, std::string(158, '0')),
            "line 52: not 160 hex digits"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
