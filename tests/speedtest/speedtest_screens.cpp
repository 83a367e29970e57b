/*
 * The expected screens, from the literal texts and places of each screen.
 */
#include "speedtest_screens.h"

#include <cstdio>

namespace qxtest {

const std::string BLANK = "                       ";
const std::string TESTING = "      * Testing *      ";
const std::string FILING = "     * Filing ... *    ";
const std::string FILED = "       * Filed *       ";
const std::string ERROR = "       * Error *       ";
const std::string CANT_OPEN = " Can't open SPEEDS.QX  ";
const std::string CANT_WRITE = " Can't write SPEEDS.QX ";
const std::string PROMPT = "  Enter machine name";

const std::string MORE_OR_STOP = " M=More \xC4 S=Stop ";
const std::string ALL_DONE = "\xC4\xC4\xC4\xC4 All done \xC4\xC4\xC4";
const std::string BORDER_17(17, '\xC4');

std::string speed_figure(long time) {
    char text[64];
    std::snprintf(text, sizeof text, "%3.2f", 695.0 / (double)time);
    return text;
}

std::string time_row(long time) {
    return "Speed test time : " + std::to_string(time) + " ";
}

std::string speed_row(long time) {
    if (time == 0) return "Too fast to be timed   ";
    return "Relative IBM PC : " + speed_figure(time) + " ";
}

Screen title_screen(int mode) {
    Screen s;
    s.mode = mode;
    s.shape = 0x2000;
    s.put(0, 0, 0xD5, PLAIN);
    s.put(24, 0, 0xD4, PLAIN);
    s.put(24, 79, 0xBE, PLAIN);
    s.put(0, 79, 0xB8, PLAIN);
    for (int c = 1; c <= 78; ++c) {
        s.put(0, c, 0xCD, PLAIN);
        s.put(24, c, 0xCD, PLAIN);
    }
    for (int r = 1; r <= 23; ++r) {
        s.put(r, 0, 0xB3, PLAIN);
        s.put(r, 79, 0xB3, PLAIN);
    }
    s.text(3, 33, "QUORAX", PLAIN);
    s.text(5, 21, "This is the Quorax speed test program", PLAIN);
    s.text(6, 29, "for IBM compatible micros.", PLAIN);
    s.text(8, 24, "Copyright Quorax. Free to copy.", PLAIN);
    s.text(19, 29, "     OPTIONS:", PLAIN);
    s.text(20, 29, "R = Run speed test", PLAIN);
    s.text(21, 29, "F = File results of test", PLAIN);
    s.text(22, 29, "V = View filed results", PLAIN);
    s.text(23, 29, "Q = Quit", PLAIN);
    s.text(24, 66, " version 2.1 ", PLAIN);
    s.cursor_row = 24;
    s.cursor_col = 79;
    return s;
}

void message_box(Screen &s) {
    s.single_box(10, 24, 6, 29, REVERSE);
}

void message(Screen &s, const std::string &first, const std::string &second) {
    s.text(12, 26, first, REVERSE);
    s.text(13, 26, second, REVERSE);
    s.cursor_row = 13;
    s.cursor_col = 26 + (int)second.size();
}

Screen tested_screen(int mode, long time) {
    Screen s = title_screen(mode);
    message_box(s);
    message(s, TESTING, BLANK);
    message(s, time_row(time), speed_row(time));
    return s;
}

Screen name_entry_screen(int mode, uint16_t shape, const std::string &typed) {
    Screen s = title_screen(mode);
    message_box(s);
    s.text(12, 26, PROMPT, REVERSE);
    s.fill(17, 19, 1, 41, ' ', REVERSE);
    s.text(17, 19, typed, REVERSE);
    s.shape = shape;
    s.cursor_row = 17;
    s.cursor_col = 19 + (int)typed.size();
    return s;
}

void blanked_field(Screen &s) {
    s.fill(17, 19, 1, 41, 0xDB, REVERSE);
}

Screen after_entry_screen(const std::string &first, const std::string &second) {
    Screen s = title_screen(3);
    message_box(s);
    blanked_field(s);
    message(s, first, second);
    return s;
}

void list_box(Screen &s, const std::vector<std::string> &lines) {
    s.single_box(10, 5, 6, 69, REVERSE);
    s.text(10, 6, "Machine Name " + std::string(24, '\xC4') + " Test speed \xC4 Speed vs IBM PC",
           REVERSE);
    for (size_t i = 0; i < lines.size(); ++i)
        s.text(11 + (int)i, 6, lines[i], REVERSE);
}

void list_footer(Screen &s, const std::string &text) {
    s.text(15, 10, text, REVERSE);
    s.cursor_row = 15;
    s.cursor_col = 27;
}

void erased_list(Screen &s) {
    s.fill(10, 5, 6, 70, 0xDB, REVERSE);
    s.cursor_row = 15;
    s.cursor_col = 75;
}

std::string result_line(const std::string &name, long time) {
    char line[128];
    std::snprintf(line, sizeof line, "%-40s  %3ld          %s\r\n", name.c_str(), time,
                  time == 0 ? "too fast" : speed_figure(time).c_str());
    return line;
}

} // namespace qxtest
