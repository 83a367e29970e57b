/*
 * Reading the setup program's snapshots back into frames.
 */
#include "bench/support/screens.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "bench/support/pty_process.h"
#include "platform/host/screen/snapshot_format.h"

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
    const std::string text = read_file(screen.file);
    if (text.empty()) return false;
    return frame_from_snapshot(text, screen.frame);
}

} // namespace

std::string read_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_file(const std::string &path, const std::string &text) {
    std::ofstream(path, std::ios::binary) << text;
}

bool frame_from_snapshot(const std::string &text, host::Frame &f) {
    host::snapshot::Screen s;
    std::string error;
    if (!host::snapshot::parse(text, s, error)) return false;
    f = host::Frame{};
    f.mode = (uint8_t)s.mode;
    f.columns = (uint8_t)s.columns;
    f.cursor_position = (uint16_t)(s.cursor_row << 8 | s.cursor_column);
    f.cursor_shape = s.cursor_shape;
    for (int r = 0; r < host::ROWS; ++r)
        for (int c = 0; c < f.columns; ++c)
            f.cells[r * f.columns + c] = (uint16_t)(s.attributes[r][c] << 8 | s.chars[r][c]);
    return true;
}

std::string snapshot_of(const host::Frame &f) {
    host::snapshot::Screen s;
    s.mode = f.mode;
    s.columns = f.columns;
    s.cursor_row = f.cursor_position >> 8;
    s.cursor_column = f.cursor_position & 0xFF;
    s.cursor_shape = f.cursor_shape;
    for (int r = 0; r < host::ROWS; ++r)
        for (int c = 0; c < f.columns; ++c) {
            s.chars[r][c] = (uint8_t)f.cell(r, c);
            s.attributes[r][c] = (uint8_t)(f.cell(r, c) >> 8);
        }
    return host::snapshot::format(s);
}

KitScreens kit_screens(const std::string &dir) {
    KitScreens s;
    const std::string snapshots = dir + "/snapshots";
    std::filesystem::create_directories(snapshots);
    PtyProcess run(QX_QXKITSET, {},
                   environment({"QX_CLOCK=virtual", "QX_SCREEN=none", "QX_SNAPSHOTS=" + snapshots,
                                std::string("QX_KEYS=") + KEYS}),
                   dir);
    std::string output;
    run.finish(output);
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
    write_file(s.menu_one_cell.file, snapshot_of(s.menu_one_cell.frame));
    s.ok = true;
    return s;
}

} // namespace qxbench
