/*
 * The playback thread. The program's thread only stamps each change of the speaker with its
 * machine time and queues it (a queue of one writer and one reader, so that neither ever waits
 * for the other, nor a signal handler for either). The playback thread renders the speaker's
 * track (speaker_track.h) as far as the timeline is known, on the real clock up to what the
 * clock says, on the virtual clock up to the latest change, and writes those samples behind a
 * lead of silence on which the device starts. While the device is fed in time it plays sample
 * n at its start plus n samples' time, so every edge is heard a constant latency after the
 * machine made it, to a fraction of a sample, the first tone's as every other.
 *
 * A device that falls behind the real clock by far (its clock slower than ours, or held up) has
 * its timeline skipped ahead; one that runs dry starts again on a new lead. At the end, what
 * was played sounds out, which takes the latency; a tone still on when the program ends, and
 * every stop from a reset, end at once instead, the device's buffer dropped.
 */
#include "platform/host/sound/speaker_alsa.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

#include "platform/host/base/signals.h"
#include "platform/host/machine/machine.h"
#include "platform/host/sound/alsa_library.h"
#include "platform/host/sound/speaker_track.h"

namespace host::speaker::alsa {

namespace {

constexpr int PERIOD_FRAMES = 256;                          /* about 6 ms */
constexpr unsigned BUFFER_US = 200000;                      /* the lead and room to catch up */
constexpr snd_pcm_uframes_t LEAD_FRAMES = SAMPLE_RATE / 25; /* 40 ms: the latency */
/* The real clock read on this thread may run a hair ahead of the program thread's stamps. */
constexpr uint64_t MARGIN_CLOCKS = PIT_HZ / 1000;
/* Further behind the real clock than this, the timeline is skipped ahead. */
constexpr uint64_t BEHIND_CLOCKS = PIT_HZ / 2;
/* How long the end may take to sound out before it is cut. */
constexpr std::chrono::milliseconds SOUND_OUT_LIMIT{400};

/* Changes from the program thread to the playback thread. */
class Queue {
  public:
    static constexpr std::size_t SIZE = 4096;
    bool push(const Event &e) { /* writer */
        const std::size_t tail = tail_.load(std::memory_order_relaxed);
        if (tail - head_.load(std::memory_order_acquire) == SIZE) return false;
        events_[tail % SIZE] = e;
        tail_.store(tail + 1, std::memory_order_release);
        return true;
    }
    bool pop(Event &e) { /* reader */
        const std::size_t head = head_.load(std::memory_order_relaxed);
        if (head == tail_.load(std::memory_order_acquire)) return false;
        e = events_[head % SIZE];
        head_.store(head + 1, std::memory_order_release);
        return true;
    }
    void clear() { /* neither side running */
        head_ = 0;
        tail_ = 0;
    }

  private:
    Event events_[SIZE];
    std::atomic<std::size_t> head_{0}, tail_{0};
};

Queue queue;
std::atomic<bool> stamping{false};  /* the program thread holds a change not queued yet */
std::atomic<bool> stopping{false};  /* end now */
std::atomic<bool> finishing{false}; /* end once end_time has sounded out */
std::atomic<uint64_t> end_time{0};
std::atomic<bool> done{false};        /* the playback thread has let the device go */
std::atomic<bool> overflowed{false};  /* a change was lost: the end cannot sound out right */
std::atomic<bool> unavailable{false}; /* no sound device: do not try again */
std::thread player;

/* Set by the program thread before the playback thread starts. */
bool virtual_clock = false;
uint64_t start_ns = 0;

void quiet(const char *, int, const char *, int, const char *, ...) {}

uint64_t steady_ns() {
    using namespace std::chrono;
    return (uint64_t)duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

/* The real clock's machine time, on this thread. */
uint64_t real_now() {
    return clocks_from_ns(steady_ns() - start_ns);
}

void pause_ms(long ms) {
    timespec t = {0, ms * 1000000};
    nanosleep(&t, nullptr);
}

/* The device, opened to play mono 16-bit samples, starting once the lead is in. */
snd_pcm_t *open_device(const Library &lib) {
    lib.lib_error_set_handler(quiet); /* "cannot find card" is the normal case in containers */
    snd_pcm_t *pcm = nullptr;
    /* Non-blocking open: a device held by someone else must not hang the program. */
    if (lib.pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0)
        return nullptr;
    snd_pcm_sw_params_t *sw = nullptr;
    bool ok = lib.pcm_nonblock(pcm, 0) == 0 &&
              lib.pcm_set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1,
                                 SAMPLE_RATE, 1, BUFFER_US) == 0 &&
              lib.pcm_sw_params_malloc(&sw) == 0 && lib.pcm_sw_params_current(pcm, sw) == 0 &&
              lib.pcm_sw_params_set_start_threshold(pcm, sw, LEAD_FRAMES) == 0 &&
              lib.pcm_sw_params(pcm, sw) == 0;
    if (sw) lib.pcm_sw_params_free(sw);
    if (!ok) {
        lib.pcm_close(pcm);
        return nullptr;
    }
    return pcm;
}

/* The samples of one period on their way to the device. */
class Feed {
  public:
    Feed(const Library &lib, snd_pcm_t *pcm) : lib_(lib), pcm_(pcm) {}

    /* Silence for the device to start on. */
    bool lead() {
        int16_t zeros[PERIOD_FRAMES] = {};
        for (snd_pcm_uframes_t left = LEAD_FRAMES; left > 0;) {
            const snd_pcm_uframes_t n = left < PERIOD_FRAMES ? left : PERIOD_FRAMES;
            if (!write(zeros, n)) return false;
            left -= n;
        }
        return true;
    }
    bool put(int16_t sample) {
        samples_[count_++] = sample;
        return count_ < PERIOD_FRAMES || flush();
    }
    bool flush() {
        const bool ok = write(samples_, count_);
        count_ = 0;
        return ok;
    }
    bool failed() const { return failed_; }

  private:
    bool write(const int16_t *frames, snd_pcm_uframes_t n) {
        while (n > 0 && !failed_ && !stopping) {
            const snd_pcm_sframes_t done = lib_.pcm_writei(pcm_, frames, n);
            if (done >= 0) {
                frames += done;
                n -= (snd_pcm_uframes_t)done;
            } else if (lib_.pcm_recover(pcm_, (int)done, 1) < 0) {
                failed_ = true;
            } else if (done == -EPIPE && !lead()) { /* ran dry: start again on a new lead */
                failed_ = true;
            }
        }
        return !failed_;
    }

    const Library &lib_;
    snd_pcm_t *pcm_;
    int16_t samples_[PERIOD_FRAMES];
    snd_pcm_uframes_t count_ = 0;
    bool failed_ = false;
};

/* Waits until the device has played what it holds, within the limit. */
void sound_out(const Library &lib, snd_pcm_t *pcm) {
    const auto limit = std::chrono::steady_clock::now() + SOUND_OUT_LIMIT;
    snd_pcm_sframes_t delay = 0;
    while (!stopping && std::chrono::steady_clock::now() < limit &&
           lib.pcm_state(pcm) == SND_PCM_STATE_RUNNING && lib.pcm_delay(pcm, &delay) == 0 &&
           delay > 0)
        pause_ms(2);
}

void play() {
    const Library *lib = library();
    snd_pcm_t *pcm = lib ? open_device(*lib) : nullptr;
    if (!pcm) {
        unavailable = true;
        done = true;
        return;
    }
    Feed feed(*lib, pcm);
    Track track;
    Event first;
    if (!queue.pop(first)) first = tone_change(0, 0); /* the first tone, queued before */
    track.restart(Track::sample_at(first.time));
    track.add(first);
    uint64_t known = first.time; /* the timeline is complete up to here */
    feed.lead();

    while (!stopping && !feed.failed()) {
        const bool ending = finishing;
        uint64_t horizon = known;
        if (!ending && !virtual_clock) {
            const uint64_t now = real_now();
            if (!stamping && now > known + MARGIN_CLOCKS) horizon = now - MARGIN_CLOCKS;
        }
        for (Event e; track.waiting() < Queue::SIZE && queue.pop(e);) {
            track.add(e);
            if (e.time > known) known = e.time;
        }
        /* At the end, up to the sample in which the program ended. */
        if (ending) horizon = end_time + PIT_HZ / SAMPLE_RATE + 1;
        if (virtual_clock && !ending) horizon = known;

        if (!virtual_clock && !ending &&
            horizon > Track::sample_time(track.next_sample()) + BEHIND_CLOCKS)
            track.render((double)horizon, 0, [](int16_t) {}); /* skipped, never heard */
        const uint64_t before = track.next_sample();
        track.render((double)horizon, 0, [&](int16_t sample) { feed.put(sample); });
        if (ending && track.next_sample() > Track::sample_at(end_time)) {
            if (feed.flush()) sound_out(*lib, pcm);
            break;
        }
        if (track.next_sample() == before) pause_ms(virtual_clock ? 1 : 2);
    }
    lib->pcm_drop(pcm);
    lib->pcm_close(pcm);
    done = true;
}

void end_thread() {
    player.join();
    queue.clear();
    stopping = finishing = done = overflowed = false;
}

} // namespace

Event change(uint32_t divisor) {
    stamping = true;
    const Event e = tone_change(now(), divisor);
    if (!unavailable && !queue.push(e)) overflowed = true;
    stamping = false;
    if (divisor && !unavailable && !player.joinable()) {
        virtual_clock = machine().config.clock == ClockKind::virtual_;
        start_ns = machine().real_start_ns;
        done = false;
        try {
            AllSignalsBlocked signals_to_the_program_thread;
            player = std::thread(play);
        } catch (...) {
            unavailable = true; /* no thread, no sound: the program runs on silently */
        }
    }
    return e;
}

void finish(uint64_t end, bool sounding) {
    if (!player.joinable()) return;
    if (!sounding && !overflowed) {
        end_time = end;
        finishing = true;
        const auto limit = std::chrono::steady_clock::now() + SOUND_OUT_LIMIT * 2;
        while (!done && std::chrono::steady_clock::now() < limit)
            pause_ms(2);
    }
    stopping = true;
    end_thread();
}

void silence() {
    stopping = true;
}

void stop() {
    if (!player.joinable()) {
        queue.clear(); /* changes queued while no device could be had */
        return;
    }
    stopping = true;
    end_thread();
}

namespace {

class AlsaSink final : public SoundSink {
  public:
    Event change(uint32_t divisor) override { return alsa::change(divisor); }
    void finish(uint64_t end, bool sounding) override { alsa::finish(end, sounding); }
    /* The playback thread goes with the process, and the device drops what it still holds
       when the process closes it. */
    void finish_from_signal() override { silence(); }
    void stop() override { alsa::stop(); }
};

AlsaSink alsa_sink;

} // namespace

SoundSink &sink() {
    return alsa_sink;
}

} // namespace host::speaker::alsa
