/*
 * What speedtest's screens should look like, drawn on the screen model from the texts they
 * show: the title screen, the message box and its messages, the name field, the list box.
 */
#ifndef QX_TESTS_SPEEDTEST_SPEEDTEST_SCREENS_H
#define QX_TESTS_SPEEDTEST_SPEEDTEST_SCREENS_H

#include <string>
#include <vector>

#include "speedtest_run.h"

namespace qxtest {

enum : uint8_t { PLAIN = 0x07, REVERSE = 0x70 };

/* The message texts, 23 characters each. */
extern const std::string BLANK, TESTING, FILING, FILED, ERROR, CANT_OPEN, CANT_WRITE;
extern const std::string PROMPT;

/* The C library's two-decimal text of 695 / time, in at least 3 characters. */
std::string speed_figure(long time);
/* The two rows of the box after a test of that time. */
std::string time_row(long time);
std::string speed_row(long time);

/* The frame and banner on a cleared screen in mode, the cursor hidden behind the version
   text, as start-up leaves it. */
Screen title_screen(int mode);

/* The empty message box. */
void message_box(Screen &s);
/* Two message rows written into the box; the cursor stands behind the second. */
void message(Screen &s, const std::string &first, const std::string &second);
/* The title screen with the box showing a test of that time. */
Screen tested_screen(int mode, long time);

/* The name field as it stands while a name is typed: prompt in the empty box, the typed text
   in reverse, the cursor shown (shape) in the cell after it. */
Screen name_entry_screen(int mode, uint16_t shape, const std::string &typed);
/* The field blanked with full blocks after the entry, the box empty or with a message. */
void blanked_field(Screen &s);
/* The title screen after a name was entered: the field blanked, the two message rows in the
   box (filed, or why not). */
Screen after_entry_screen(const std::string &first, const std::string &second);

/* The list box with its column titles and up to four lines in rows 11 to 14. */
void list_box(Screen &s, const std::vector<std::string> &lines);
/* The text over the bottom border at column 10 (the pause prompt or the end text). */
void list_footer(Screen &s, const std::string &text);
extern const std::string MORE_OR_STOP, ALL_DONE, BORDER_17;
/* Columns 5 to 74 of rows 10 to 15 black, as the viewer leaves them. */
void erased_list(Screen &s);

/* A line of SPEEDS.QX as the program writes it, with its CR LF. */
std::string result_line(const std::string &name, long time);

} // namespace qxtest

#endif
