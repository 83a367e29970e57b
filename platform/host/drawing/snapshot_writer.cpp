/*
 * Snapshots of the screen into QX_SNAPSHOTS: whenever a program is about to wait for, or ask
 * about, a key, the screen is what its user would be looking at, so that is when a snapshot is
 * taken; one more follows when the program ends. A file is written only when the screen's text
 * differs from the last file's, so a program that polls the keyboard in a loop leaves one file
 * per screen it showed, not one per poll.
 *
 * The last snapshot is also taken when a signal ends the program, from the handler: so the text
 * is made in fixed buffers without the heap or stdio, the next file's path is prepared after
 * each file, and a snapshot in progress holds the ending signals back until it is done. A file
 * is created afresh, never through a link or into a FIFO, and a failure makes the program's end
 * say so.
 */
#include "platform/host/drawing/snapshot_writer.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <initializer_list>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/host/base/quote.h"
#include "platform/host/base/signals.h"
#include "platform/host/devices/console.h"
#include "platform/host/drawing/frame_capture.h"
#include "platform/host/screen/snapshot_format.h"

namespace host::snapshot {

namespace {

struct Text {
    char bytes[MAX_TEXT];
    size_t length = 0;
};

std::string directory;
std::string next_path; /* the file the next snapshot goes to */
Text shown, last_written;
Frame picture; /* the screen the text is made from: not on the handler's stack */
bool any_written = false;
int count = 0;
bool write_failed = false;

/* The screen as a snapshot file holds it, taken as the front ends that draw take it.
   Async-signal-safe. */
void render_into(Text &t) {
    Screen s;
    capture_frame(picture);
    screen_of_frame(picture, s);
    t.length = format_into(s, t.bytes);
}

/* A new file, made there and then: never through a link, never opening a FIFO (which would
   wait for a reader while the ending signals are held). A plain file of that name, left by an
   earlier run, makes way; anything else there is a failure. Async-signal-safe. */
int create_file(const char *path) {
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    int fd = open(path, flags, 0666);
    struct stat st;
    if (fd < 0 && errno == EEXIST && lstat(path, &st) == 0 && S_ISREG(st.st_mode) &&
        unlink(path) == 0)
        fd = open(path, flags, 0666);
    return fd;
}

bool write_file(const char *path, const Text &t) {
    const int fd = create_file(path);
    if (fd < 0) return false;
    size_t done = 0;
    bool ok = true;
    while (ok && done < t.length) {
        const ssize_t n = ::write(fd, t.bytes + done, t.length - done);
        if (n > 0)
            done += (size_t)n;
        else if (n < 0 && errno == EINTR)
            continue;
        else
            ok = false;
    }
    if (close(fd) != 0) ok = false;
    return ok;
}

void prepare_next_path() {
    char name[16] = "0000.txt";
    int n = count + 1;
    for (int i = 3; i >= 0; --i, n /= 10)
        name[i] = (char)('0' + n % 10);
    next_path = directory + "/" + name;
}

enum class Taken { nothing, written, failed_first, failed_again };

/* Takes a snapshot when the screen changed. Async-signal-safe. A failure is to be said only
   the first time; the program goes on, as it has not failed itself, and the next try writes
   the same number again, so that the numbers stay without gaps. */
Taken take() {
    if (directory.empty()) return Taken::nothing;
    render_into(shown);
    if (any_written && shown.length == last_written.length &&
        std::memcmp(shown.bytes, last_written.bytes, shown.length) == 0)
        return Taken::nothing;
    if (!write_file(next_path.c_str(), shown)) {
        const bool first = !write_failed;
        write_failed = true;
        return first ? Taken::failed_first : Taken::failed_again;
    }
    ++count;
    any_written = true;
    std::memcpy(last_written.bytes, shown.bytes, shown.length);
    last_written.length = shown.length;
    return Taken::written;
}

const char CANNOT_WRITE[] = "qx: QX_SNAPSHOTS: cannot write ";

/* The failure is said after the section, as writing to standard error may wait. */
void take_and_report() {
    Taken taken;
    {
        EndingSignalsHeld hold;
        taken = take();
        if (taken == Taken::written) prepare_next_path();
    }
    if (taken == Taken::failed_first) {
        const std::string text = CANNOT_WRITE + quoted(next_path) + "\n";
        console::write(2, text.data(), text.size());
    }
    if (taken == Taken::failed_first || taken == Taken::failed_again) console::host_output_failed();
}

/* The screen sink. From a signal the display still holds the terminal when the snapshot is
   taken, so a failure to write it is said with the console's notes, after the terminal is
   back; and the next path is not prepared again, as there is no next snapshot. */
class Writer final : public ScreenSink {
  public:
    void key_wanted(bool) override { take_and_report(); }
    void program_ends() override { take_and_report(); }
    void program_ends_from_signal() override {
        if (take() != Taken::failed_first) return;
        console::note_from_signal(CANNOT_WRITE);
        console::note_from_signal_quoted(next_path.c_str());
        console::note_from_signal("\n");
    }
};

Writer writer;

} // namespace

std::string render() {
    EndingSignalsHeld hold;
    render_into(shown);
    return std::string(shown.bytes, shown.length);
}

int files_written() {
    return count;
}

void reset(const Config &config) {
    EndingSignalsHeld hold;
    directory = config.snapshot_dir;
    last_written.length = 0;
    any_written = false;
    count = 0;
    write_failed = false;
    prepare_next_path();
}

ScreenSink &sink() {
    return writer;
}

} // namespace host::snapshot
