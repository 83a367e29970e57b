/*
 * Reading the setup program's snapshots back into frames.
 */
#include "bench/support/screens.h"

#include <cstdio>
#include <filesystem>

#include "bench/support/key_runs.h"
#include "platform/host/screen/snapshot_format.h"
#include "support/files.h"
#include "support/pty_program.h"

namespace qxbench {

namespace {

/* The keys that lead through the screens: the banner (1), the main menu (2), the bar one entry
   down (3), four more down to a colour entry (4 to 7), its picker (8), its pointer moved (9):
   see ShownScreen. */
constexpr const char *KEYS = "Space Down Down Down Down Down Enter Down";

/* The row and column of the snow control entry's mark in the main menu. */
constexpr int SNOW_MARK_ROW = 6, SNOW_MARK_COLUMN = 3;
constexpr uint8_t DIAMOND = 0x04;

bool load(const std::string &dir, int number, Screen &screen) {
    char name[32];
    std::snprintf(name, sizeof name, "/%04d.txt", number);
    screen.file = dir + name;
    const std::string text = qxtest::read_file(screen.file);
    if (text.empty()) return false;
    return frame_from_snapshot(text, screen.frame);
}

} // namespace

bool frame_from_snapshot(const std::string &text, host::Frame &f) {
    host::snapshot::Screen s;
    std::string error;
    if (!host::snapshot::parse(text, s, error)) return false;
    host::snapshot::frame_of_screen(s, f);
    return true;
}

std::string snapshot_of(const host::Frame &f) {
    host::snapshot::Screen s;
    host::snapshot::screen_of_frame(f, s);
    return host::snapshot::format(s);
}

KitScreens kit_screens(const std::string &dir) {
    KitScreens s;
    const std::string snapshots = dir + "/snapshots";
    std::filesystem::create_directories(snapshots);
    qxtest::PtyOptions options;
    options.env = {{"QX_CLOCK", "virtual"},
                   {"QX_SCREEN", "none"},
                   {"QX_SNAPSHOTS", snapshots},
                   {"QX_KEYS", KEYS}};
    options.cwd = dir;
    qxtest::PtyProgram run(QX_QXKITSET, options);
    run.wait_for_end(RUN_TIMEOUT_MS);
    for (Screen screen; load(snapshots, (int)s.shown.size() + 1, screen);)
        s.shown.push_back(screen);
    if (s.shown.size() < PICKER_POINTER_MOVED + 1) {
        s.problem = "the setup program left fewer snapshots than its keys lead through";
        return s;
    }
    s.banner = s.shown[BANNER];
    s.menu = s.shown[MENU];
    s.menu_bar_moved = s.shown[MENU_BAR_MOVED];
    s.picker = s.shown[PICKER];
    s.picker_pointer_moved = s.shown[PICKER_POINTER_MOVED];
    s.menu_one_cell = s.menu;
    uint16_t &mark = s.menu_one_cell.frame
                         .cells[SNOW_MARK_ROW * s.menu_one_cell.frame.columns + SNOW_MARK_COLUMN];
    mark = (uint16_t)((mark & 0xFF00) | DIAMOND);
    s.menu_one_cell.file = snapshots + "/menu-one-cell.txt";
    qxtest::write_file(s.menu_one_cell.file, snapshot_of(s.menu_one_cell.frame));
    s.ok = true;
    return s;
}

} // namespace qxbench
