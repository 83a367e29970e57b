/*
 * The setup program's real screens, as its snapshots show them: a run on the virtual clock
 * with a key script through the banner, the main menu and a colour picker. Each screen is
 * kept as a frame the terminal display would draw and as a snapshot file.
 */
#ifndef QX_BENCH_SCREENS_H
#define QX_BENCH_SCREENS_H

#include <string>
#include <vector>

#include "platform/host/screen/frame.h"

namespace qxbench {

struct Screen {
    std::string file; /* the snapshot */
    host::Frame frame;
};

struct KitScreens {
    bool ok = false;
    std::string problem;
    /* Every screen the run showed, in turn: the banner, the main menu, its bar moved down one
       entry, and four more down to a colour entry, its picker, its pointer moved. */
    std::vector<Screen> shown;
    Screen banner, menu, menu_bar_moved, picker, picker_pointer_moved;
    Screen menu_one_cell; /* the main menu with the snow control mark drawn: one cell more */
};

/* Where the screens above stand in shown. */
enum ShownScreen { BANNER = 0, MENU = 1, MENU_BAR_MOVED = 2, PICKER = 7, PICKER_POINTER_MOVED = 8 };

/* Runs the setup program in dir and reads its screens back. */
KitScreens kit_screens(const std::string &dir);

/* A snapshot file's text as a frame (false when it is no snapshot), and a frame as a snapshot
   file's text (snapshot_format.h). */
bool frame_from_snapshot(const std::string &text, host::Frame &frame);
std::string snapshot_of(const host::Frame &frame);

std::string read_file(const std::string &path);
void write_file(const std::string &path, const std::string &text);

} // namespace qxbench

#endif
