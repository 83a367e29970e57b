/*
 * Start-up in every video mode an adapter can start in, the options loop's keys, and Q, which
 * gives the start-up mode back.
 */
#include "speedtest_run.h"
#include "speedtest_screens.h"

namespace qxtest {
namespace {

struct StartCase {
    const char *adapter;
    int start_mode;
    int run_mode; /* the text mode the program chooses */
};

void PrintTo(const StartCase &c, std::ostream *os) {
    *os << c.adapter << " mode " << c.start_mode;
}

std::string case_name(const ::testing::TestParamInfo<StartCase> &info) {
    std::string name =
        std::string(info.param.adapter) + "_mode" + std::to_string(info.param.start_mode);
    for (auto &ch : name)
        if (ch == '-') ch = '_';
    return name;
}

class StartUp : public SpeedtestTest, public ::testing::WithParamInterface<StartCase> {
  protected:
    Env env() const {
        return {{"QX_ADAPTER", GetParam().adapter},
                {"QX_MODE", std::to_string(GetParam().start_mode)}};
    }
};

/* The screen that setting the start-up mode again leaves: cleared, the cursor at the top left
   in the mode's own shape; the graphics modes' buffer all zeros. */
Screen cleared_screen(int mode) {
    Screen s;
    s.mode = mode;
    s.columns = (mode == 0 || mode == 1 || mode == 4 || mode == 5) ? 40 : 80;
    s.shape = mode == 7 ? 0x0B0C : 0x0607;
    if (mode >= 4 && mode <= 6) s.fill(0, 0, 25, 80, ' ', 0x00);
    return s;
}

TEST_P(StartUp, ShowsTheFramedTitleScreenInAnEightyColumnTextMode) {
    SpeedtestRun r = run("", env());
    ASSERT_TRUE(ran_out_of_keys(r));
    ASSERT_EQ(r.snapshots.size(), 1u);
    EXPECT_TRUE(same_screen(r.last(), title_screen(GetParam().run_mode)));
}

TEST_P(StartUp, QuitSetsTheStartUpModeAgain) {
    SpeedtestRun r = run("Q", env());
    ASSERT_TRUE(quit_cleanly(r));
    ASSERT_EQ(r.snapshots.size(), 2u);
    EXPECT_TRUE(same_screen(r.snapshots[0], title_screen(GetParam().run_mode)));
    EXPECT_TRUE(same_screen(r.last(), cleared_screen(GetParam().start_mode)));
}

INSTANTIATE_TEST_SUITE_P(Adapters, StartUp,
                         ::testing::Values(StartCase{"cga", 0, 2}, StartCase{"cga", 1, 3},
                                           StartCase{"cga", 2, 2}, StartCase{"cga", 3, 3},
                                           StartCase{"cga", 4, 3}, StartCase{"cga", 5, 3},
                                           StartCase{"cga", 6, 3}, StartCase{"ega", 0, 2},
                                           StartCase{"ega", 1, 3}, StartCase{"ega", 2, 2},
                                           StartCase{"ega", 3, 3}, StartCase{"ega", 4, 3},
                                           StartCase{"ega", 5, 3}, StartCase{"ega", 6, 3},
                                           StartCase{"mda", 7, 7}, StartCase{"ega-mono", 7, 7}),
                         case_name);

/* Letters other than the four, control keys, extended keys whose scan code is no option
   letter: all passed over without a trace on the screen. */
TEST_F(SpeedtestTest, EveryOtherKeyIsIgnored) {
    SpeedtestRun r = run("x z 1 Space Esc Enter Tab Backspace F1 Up Home Del");
    ASSERT_TRUE(ran_out_of_keys(r));
    ASSERT_EQ(r.snapshots.size(), 1u);
    EXPECT_TRUE(same_screen(r.last(), title_screen(3)));
}

TEST_F(SpeedtestTest, LowerCaseQQuitsToo) {
    SpeedtestRun r = run("q");
    ASSERT_TRUE(quit_cleanly(r));
    EXPECT_TRUE(same_screen(r.last(), cleared_screen(3)));
}

/* Page Down arrives as 0 and 51h, and 51h reads as Q. */
TEST_F(SpeedtestTest, PageDownQuitsByItsScanCode) {
    SpeedtestRun r = run("PgDn");
    ASSERT_TRUE(quit_cleanly(r));
    EXPECT_TRUE(same_screen(r.last(), cleared_screen(3)));
}

/* Nothing given on the command line changes anything. */
TEST_F(SpeedtestTest, ArgumentsAreIgnored) {
    KeyRunOptions options;
    options.args = {"Q", "/?", "--help"};
    SpeedtestRun r = run_keys("Q", options);
    EXPECT_TRUE(quit_cleanly(r));
    EXPECT_TRUE(same_screen(r.last(), cleared_screen(3)));
}

} // namespace
} // namespace qxtest
