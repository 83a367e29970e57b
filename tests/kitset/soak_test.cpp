/*
 * The setup program under a million random keys, in virtual time, from fixed seeds: sixteen
 * shards of 62,500 keys, run side by side (40,000 in the sanitizer build). Each shard starts the
 * program again and again in one directory (as a user would, so every start reads what the last
 * Save left), on an adapter the seed picks, and hands it the next keys of its sequence one at a
 * time whenever it waits for one; Quit ends a session and the next one begins. No session may crash
 * or end otherwise than by Quit or the end of the keys, and every Save must leave a file that the
 * kit's own reader reads back to exactly the settings in force, without its error box.
 *
 * Each session runs in a child process of its own, as the program ends the process when it
 * quits; the keys used so far and any failure are kept in memory shared with the test.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "kitlib/settings.h"
#include "kitlib/settings_file.h"
#include "platform/host/devices/keyboard.h"
#include "platform/host/machine/key_script.h"
#include "platform/program.h"
#include "support/run_program.h"
#include "support/settings_text.h"
#include "support/temp_dir.h"
#include "support/virtual_pc.h"

namespace {

constexpr int SHARDS = 16;
/* Under the sanitizers (a build some twenty times slower) a twenty-fifth of the keys. */
#if defined(__SANITIZE_ADDRESS__)
constexpr size_t KEYS_PER_SHARD = 62500 / 25;
#else
constexpr size_t KEYS_PER_SHARD = 62500;
#endif

/* Every key the program answers, Quit's included; Enter and the moves come more often, as
   they do in use. */
const char KEY_NAMES[] = "Enter Enter Enter Esc Space Ins Up Up Down Down Home End PgUp PgDn "
                         "Left Right Ctrl+Left Ctrl+Right Ctrl+PgUp Ctrl+PgDn F1 Tab Backspace "
                         "M C S T R D Q m c s t r d x 1";

struct Shared {
    size_t next_key;
    unsigned saves_checked;
    char failure[1024]; /* the first failure: a key and two records described in full */
};

Shared *shared = nullptr;
const std::vector<uint16_t> *sequence = nullptr;
std::string last_file;
bool reading_back = false;

std::string settings_file_text() {
    return qxtest::read_file(SETTINGS_FILE_NAME);
}

using qxtest::describe;

void fail_with(const std::string &why) {
    if (!shared->failure[0])
        std::snprintf(shared->failure, sizeof shared->failure, "%s", why.c_str());
}

/* A file that changed since the last look was written by a Save: read it back as the next
   start of a kit program would, with the display type in force as the detected one. */
void check_saved_file() {
    const std::string text = settings_file_text();
    if (text == last_file) return;
    last_file = text;
    ++shared->saves_checked;
    const kit_settings_record saved = kit_settings;
    reading_back = true;
    read_kit_settings();
    reading_back = false;
    if (std::memcmp(&kit_settings, &saved, sizeof saved) != 0)
        fail_with("key " + std::to_string(shared->next_key) + ": saved " + describe(saved) +
                  ", read back " + describe(kit_settings));
    kit_settings = saved;
}

void on_key_wait() {
    if (reading_back) { /* only the error box waits for a key while the file is read */
        fail_with("key " + std::to_string(shared->next_key) +
                  ": the saved file shows the error box");
        host::keyboard::push_key(0x1C0D);
        return;
    }
    check_saved_file();
    if (shared->next_key < sequence->size())
        host::keyboard::push_key((*sequence)[shared->next_key++]);
}

[[noreturn]] void run_session(host::Adapter adapter, const std::string &dir) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    host::reset(qxtest::virtual_pc(adapter));
    last_file = settings_file_text();
    host::keyboard::on_wait_for_key(on_key_wait);
    char name[] = "qxkitset";
    char *argv[] = {name, nullptr};
    program_main(1, argv);
    _exit(3); /* the program never returns */
}

class Soak : public ::testing::TestWithParam<int> {};

TEST_P(Soak, RandomKeysNeverCrashAndEverySaveReadsBack) {
    std::vector<uint16_t> alphabet;
    std::string error;
    ASSERT_TRUE(host::parse_key_script(KEY_NAMES, alphabet, error)) << error;
    std::mt19937 rng(7919u * (unsigned)GetParam() + 1);
    std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
    std::vector<uint16_t> keys(KEYS_PER_SHARD);
    for (uint16_t &k : keys)
        k = alphabet[pick(rng)];
    sequence = &keys;

    void *memory =
        mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(memory, MAP_FAILED);
    shared = new (memory) Shared{};
    qxtest::TempDir dir;
    std::uniform_int_distribution<size_t> adapter_of(0, 3);
    int sessions = 0;

    while (shared->next_key < keys.size()) {
        const size_t first = shared->next_key;
        const host::Adapter adapter = qxtest::all_adapters[adapter_of(rng)];
        std::fflush(nullptr);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) run_session(adapter, dir.path());
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ++sessions;
        const std::string where = "session " + std::to_string(sessions) + " from key " +
                                  std::to_string(first) + " on " + qxtest::adapter_name(adapter);
        ASSERT_FALSE(WIFSIGNALED(status)) << where << ": " << strsignal(WTERMSIG(status));
        const int code = WEXITSTATUS(status);
        ASSERT_TRUE(code == 0 || code == 125) << where << ": exit code " << code;
        ASSERT_EQ(shared->failure[0], '\0') << where << ": " << shared->failure;
        ASSERT_GT(shared->next_key, first) << where << ": took no key";
    }
    EXPECT_GT(shared->saves_checked, 0u) << "no Save came in all those keys";
    std::cout << sessions << " sessions, " << shared->saves_checked << " saves read back\n";
    munmap(memory, sizeof(Shared));
}

INSTANTIATE_TEST_SUITE_P(Seeds, Soak, ::testing::Range(0, SHARDS));

} // namespace
