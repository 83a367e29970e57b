/*
 * Filing: the name field and its keys, and the line that reaches SPEEDS.QX, byte for byte.
 */
#include <filesystem>

#include "speedtest_run.h"
#include "speedtest_screens.h"

namespace qxtest {
namespace {

class Filing : public SpeedtestTest {
  protected:
    long time = 0;
    void SetUp() override {
        time = shown_time(run("R").last());
        ASSERT_GT(time, 0);
    }
};

TEST_F(Filing, FAsksForTheNameInAnEmptyFieldWithTheCursorShown) {
    SpeedtestRun r = run("R F");
    ASSERT_TRUE(ran_out_of_keys(r));
    EXPECT_TRUE(same_screen(r.last(), name_entry_screen(3, 0x0607, "")));
}

TEST_F(Filing, TheFieldShowsWhatIsTyped) {
    SpeedtestRun r = run("R F \"AT 6\"");
    ASSERT_TRUE(ran_out_of_keys(r));
    EXPECT_TRUE(same_screen(r.last(), name_entry_screen(3, 0x0607, "AT 6")));
}

TEST_F(Filing, TheCursorHasTheMonochromeShapeInModeSeven) {
    SpeedtestRun r = run("R F x", {{"QX_ADAPTER", "ega-mono"}});
    ASSERT_TRUE(ran_out_of_keys(r));
    Screen expected = name_entry_screen(7, 0x0B0C, "x");
    EXPECT_TRUE(same_screen(r.last(), expected));
}

TEST_F(Filing, AFiledNameIsPaddedToFortyAndFollowedByTimeAndSpeed) {
    SpeedtestRun r = run("R F \"AT\" Enter");
    ASSERT_TRUE(ran_out_of_keys(r));
    EXPECT_EQ(shown_time(r.snapshots[1]), time); /* the time this run showed is the one filed */
    EXPECT_TRUE(same_screen(r.last(), after_entry_screen(FILED, BLANK)));
    std::string line = results();
    EXPECT_EQ(line, result_line("AT", time));
    EXPECT_EQ(line.substr(0, 42), "AT" + std::string(40, ' '));
    EXPECT_EQ(line.substr(line.size() - 2), "\r\n");
}

/* Each name field edit and the name that results. */
struct NameCase {
    const char *title;
    const char *keys;  /* typed after R F */
    const char *field; /* what the field shows before Enter */
    const char *name;  /* what is filed */
};

void PrintTo(const NameCase &c, std::ostream *os) {
    *os << c.title;
}

class NameEntry : public Filing, public ::testing::WithParamInterface<NameCase> {};

TEST_P(NameEntry, TheFieldAndTheFiledNameAgree) {
    SpeedtestRun typing = run(std::string("R F ") + GetParam().keys);
    ASSERT_TRUE(ran_out_of_keys(typing));
    EXPECT_TRUE(same_screen(typing.last(), name_entry_screen(3, 0x0607, GetParam().field)));
    EXPECT_FALSE(std::filesystem::exists(results_path()));

    SpeedtestRun filing = run(std::string("R F ") + GetParam().keys + " Enter");
    ASSERT_TRUE(ran_out_of_keys(filing));
    EXPECT_EQ(results(), result_line(GetParam().name, time));
}

const std::string forty = "0123456789abcdefghijABCDEFGHIJ0123456789";

INSTANTIATE_TEST_SUITE_P(
    Keys, NameEntry,
    ::testing::Values(
        NameCase{"three_characters", "P C 1", "PC1", "PC1"},
        NameCase{"backspace_takes_the_last_back", "a b c Backspace d", "abd", "abd"},
        NameCase{"backspace_in_an_empty_field_does_nothing", "Backspace Backspace x", "x", "x"},
        NameCase{"backspace_down_to_empty_and_again", "a b Backspace Backspace Backspace c", "c",
                 "c"},
        NameCase{"forty_characters_fill_the_field", "\"0123456789abcdefghijABCDEFGHIJ0123456789\"",
                 forty.c_str(), forty.c_str()},
        NameCase{"the_41st_character_is_neither_stored_nor_shown",
                 "\"0123456789abcdefghijABCDEFGHIJ0123456789\" X Y", forty.c_str(), forty.c_str()},
        NameCase{"backspace_after_a_full_field",
                 "\"0123456789abcdefghijABCDEFGHIJ0123456789\" X Backspace Z",
                 "0123456789abcdefghijABCDEFGHIJ012345678Z",
                 "0123456789abcdefghijABCDEFGHIJ012345678Z"},
        NameCase{"extended_keys_are_dropped_whole", "a Left Right F1 Ins b PgDn Del c", "abc",
                 "abc"},
        NameCase{"option_letters_are_plain_characters", "R F V Q", "RFVQ", "RFVQ"}),
    [](const ::testing::TestParamInfo<NameCase> &info) { return std::string(info.param.title); });

/* A cancelled entry: the field blanked and the box drawn empty again, the hidden cursor left
   in the box's last cell drawn. */
Screen cancelled_screen() {
    Screen s = title_screen(3);
    message_box(s);
    blanked_field(s);
    s.cursor_row = 14;
    s.cursor_col = 52;
    return s;
}

TEST_F(Filing, EscFilesNothingAndLeavesAnEmptyBox) {
    SpeedtestRun r = run("R F a b Esc");
    ASSERT_TRUE(ran_out_of_keys(r));
    EXPECT_TRUE(same_screen(r.last(), cancelled_screen()));
    EXPECT_FALSE(std::filesystem::exists(results_path()));
}

TEST_F(Filing, EnterOnAnEmptyFieldFilesNothing) {
    SpeedtestRun r = run("R F a Backspace Enter");
    ASSERT_TRUE(ran_out_of_keys(r));
    EXPECT_TRUE(same_screen(r.last(), cancelled_screen()));
    EXPECT_FALSE(std::filesystem::exists(results_path()));
}

TEST_F(Filing, ResultsAreAppendedOldestFirst) {
    SpeedtestRun r = run("R F \"one\" Enter F \"two\" Enter");
    ASSERT_TRUE(ran_out_of_keys(r));
    SpeedtestRun more = run("F \"three\" Enter");
    ASSERT_TRUE(ran_out_of_keys(more));
    EXPECT_EQ(results(),
              result_line("one", time) + result_line("two", time) + result_line("three", time));
}

/* The file is positioned at its physical end, its content not looked at: a Ctrl-Z that another
   program left at the end stays in front of the new line. */
TEST_F(Filing, AppendingKeepsWhatTheFileHeldCtrlZIncluded) {
    write_results("OLD LINE\r\n\x1a");
    SpeedtestRun r = run("R F \"new\" Enter");
    ASSERT_TRUE(ran_out_of_keys(r));
    EXPECT_EQ(results(), "OLD LINE\r\n\x1a" + result_line("new", time));
}

TEST_F(Filing, TheFiledMessageStaysUntilAnotherOptionDrawsOverIt) {
    SpeedtestRun r = run("R F \"AT\" Enter x y");
    ASSERT_TRUE(ran_out_of_keys(r));
    EXPECT_TRUE(same_screen(r.last(), after_entry_screen(FILED, BLANK)));
}

} // namespace
} // namespace qxtest
