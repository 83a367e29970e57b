/*
 * The speed test's runs that quit, and reading its screens.
 */
#include "speedtest_run.h"

#include <regex>

namespace qxtest {

::testing::AssertionResult quit_cleanly(const SpeedtestRun &run) {
    return ended(run, 0, "");
}

std::string cells_text(const SnapshotFile &s, int row, int column, int count) {
    if (row >= (int)s.text_rows.size()) return "";
    std::vector<std::string> cells = qxtest::cells_of(s.text_rows[row]);
    std::string text;
    for (int c = column; c < column + count && c < (int)cells.size(); ++c)
        text += cells[c].size() == 1 ? cells[c] : "?";
    return text;
}

long shown_time(const SnapshotFile &s) {
    static const std::regex time_text("Speed test time : (0|[1-9][0-9]*) .*");
    std::smatch m;
    std::string row = cells_text(s, 12, 26, 26);
    if (!std::regex_match(row, m, time_text)) return -1;
    return std::stol(m[1]);
}

} // namespace qxtest
