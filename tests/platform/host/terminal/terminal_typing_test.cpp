/*
 * Keys typed as a person types them, while the program is busy and cannot read them: Esc and
 * the key after it, which then wait together in the terminal, must still arrive as two keys,
 * and a key that Esc is part of as one. Each key goes in only once the program's key reader
 * has read the one before (its own thread, named "qx-keys", counts its bytes in /proc), and a
 * person's pause comes after that, so that a slow machine can only make the pauses longer.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <dirent.h>
#include <filesystem>
#include <sstream>
#include <thread>

#include "support/run_program.h"
#include "support/snapshot_files.h"
#include "tmux_session.h"

namespace qxtest {
namespace {

/* The thread of process pid that has the name, or 0. */
int thread_named(int pid, const std::string &name) {
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR *dir = opendir(tasks.c_str());
    if (!dir) return 0;
    int found = 0;
    while (dirent *e = readdir(dir)) {
        if (e->d_name[0] == '.') continue;
        if (trimmed(qxtest::read_file(tasks + "/" + e->d_name + "/comm")) == name)
            found = std::atoi(e->d_name);
    }
    closedir(dir);
    return found;
}

/* The bytes that thread has read so far. */
long thread_bytes_read(int pid, int tid) {
    std::stringstream in(
        qxtest::read_file("/proc/" + std::to_string(pid) + "/task/" + std::to_string(tid) + "/io"));
    std::string name;
    long value = -1;
    while (in >> name >> value)
        if (name == "rchar:") return value;
    return -1;
}

/* Types into a pane whose program reads its keys with the key reader. */
class Typist {
  public:
    explicit Typist(const TmuxSession &s) : s_(s) {
        EXPECT_TRUE(TmuxSession::wait_for([&] {
            pid_ = s_.child_pid() ? s_.child_pid() : std::stoi(s_.format("#{pane_pid}"));
            tid_ = thread_named(pid_, "qx-keys");
            return tid_ != 0;
        })) << "no key reader";
    }

    /* The bytes of one key press, then a person's pause before the next. The program may
       end with the key, its reader with it. */
    void press(const std::string &bytes) {
        const long before = thread_bytes_read(pid_, tid_);
        s_.bytes(bytes);
        ASSERT_TRUE(TmuxSession::wait_for([&] {
            const long now = thread_bytes_read(pid_, tid_);
            return now < 0 || now >= before + (long)bytes.size();
        })) << "the key reader did not read the key";
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }

  private:
    const TmuxSession &s_;
    int pid_ = 0, tid_ = 0;
};

std::vector<std::string> lines_of(const std::string &text) {
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back(); /* a DOS text file */
        lines.push_back(line);
    }
    return lines;
}

const char *const terminals[] = {"xterm-256color", "rxvt-unicode-256color", "screen",
                                 "tmux-256color"};

class TypedAhead : public ::testing::TestWithParam<const char *> {};

TEST_P(TypedAhead, EscAndTheKeyAfterItAreTwoKeys) {
    struct Press {
        const char *bytes;
        const char *word;
    };
    const Press presses[] = {
        {"\x1b", "011b"},
        {"\x1b[B", "5000"},
        {"\r", "1c0d"},
        {"\x1b", "011b"},
        {"a", "1e61"},
        {"\x1b"
         "a",
         "1e00"},
        {"\x1b", "011b"},
        {"\x1b[1;3B", "a000"},
    };
    const size_t n = sizeof presses / sizeof presses[0];
    PaneOptions pane;
    pane.term = GetParam();
    TmuxSession s(probe_path() + " busy GO.TXT " + std::to_string(n) + " KEYS.TXT", pane);
    ASSERT_TRUE(TmuxSession::wait_for([&] { return s.format("#{alternate_on}") == "1"; }));
    Typist typist(s);
    for (const Press &p : presses)
        typist.press(p.bytes);
    qxtest::write_file(s.file("GO.TXT"), "");

    std::vector<std::string> expected, words;
    for (const Press &p : presses)
        expected.push_back(p.word);
    TmuxSession::wait_for([&] {
        words = lines_of(qxtest::read_file(s.file("KEYS.TXT")));
        return words.size() >= n;
    });
    EXPECT_EQ(words, expected);
}

/* The setup program on a slow PC with snow control, where a redraw takes longer than a
   person's pause between keys: the keys typed give the screens and the settings file that the
   same keys give as a key script. Esc closes a picker and the menu, Enter chooses. */
TEST_P(TypedAhead, TheSetupProgramTypedGivesWhatItsKeyScriptGives) {
    struct Press {
        const char *name, *bytes;
    };
    const Press presses[] = {
        {"Space", " "},     {"Down", "\x1b[B"}, {"Down", "\x1b[B"}, {"Down", "\x1b[B"},
        {"Down", "\x1b[B"}, {"Enter", "\r"},    {"Down", "\x1b[B"}, {"Down", "\x1b[B"},
        {"Esc", "\x1b"},    {"Esc", "\x1b"},    {"Down", "\x1b[B"}, {"Down", "\x1b[B"},
        {"Down", "\x1b[B"}, {"Down", "\x1b[B"}, {"Down", "\x1b[B"}, {"Enter", "\r"},
        {"Down", "\x1b[B"}, {"Enter", "\r"},    {"Enter", "\r"},    {"Esc", "\x1b"},
        {"Enter", "\r"},    {"Down", "\x1b[B"}, {"Enter", "\r"},    {"Up", "\x1b[A"},
        {"Up", "\x1b[A"},   {"Enter", "\r"},    {"Up", "\x1b[A"},   {"Enter", "\r"},
    };
    const std::string env = "QX_ADAPTER=cga QX_CPU=8088 QX_SPEAKER=none";
    const std::string program = qxtest::program_path("kitset/qxkitset");

    /* the key script */
    std::string script;
    for (const Press &p : presses)
        script += std::string(script.empty() ? "" : " ") + p.name;
    TempDir scripted;
    std::filesystem::create_directory(scripted.file("snaps"));
    qxtest::RunOptions run;
    run.cwd = scripted.path();
    run.env = {{"QX_ADAPTER", "cga"}, {"QX_CPU", "8088"},  {"QX_SPEAKER", "none"},
               {"QX_SCREEN", "none"}, {"QX_KEYS", script}, {"QX_SNAPSHOTS", "snaps"}};
    ASSERT_EQ(qxtest::run_program(program, run).exit_code, 0);

    /* typed */
    PaneOptions pane;
    pane.term = GetParam();
    TmuxSession s("mkdir snaps; " + env + " QX_SNAPSHOTS=snaps " + program + "; echo $? > status",
                  pane);
    ASSERT_TRUE(TmuxSession::wait_for([&] { return s.format("#{alternate_on}") == "1"; }));
    Typist typist(s);
    for (const Press &p : presses)
        typist.press(p.bytes);
    std::string status;
    ASSERT_TRUE(TmuxSession::wait_for(
        [&] { return !(status = qxtest::read_file(s.file("status"))).empty(); }, 60000))
        << s.capture_text();
    EXPECT_EQ(status, "0\n");

    const auto expected = qxtest::snapshot_texts(scripted.file("snaps"));
    const auto got = qxtest::snapshot_texts(s.file("snaps"));
    EXPECT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < std::min(got.size(), expected.size()); ++i)
        EXPECT_EQ(got[i], expected[i]) << "snapshot " << i + 1;
    EXPECT_EQ(qxtest::read_file(s.file("QXKIT.INI")),
              qxtest::read_file(scripted.file("QXKIT.INI")));
}

INSTANTIATE_TEST_SUITE_P(Terminals, TypedAhead, ::testing::ValuesIn(terminals),
                         [](const auto &info) {
                             std::string name = info.param;
                             return name.substr(0, name.find('-'));
                         });

} // namespace
} // namespace qxtest
