/*
 * The playback thread. The program's thread only stores the tone in an atomic; the playback
 * thread renders short periods of the wave with the tone it finds there and writes them with
 * blocking writes into a small device buffer, so a change is heard within a period or two.
 * Stopping drops what the device still holds, so no tone sounds on after the program.
 */
#include "platform/host/speaker_alsa.h"

#include <alsa/asoundlib.h>
#include <atomic>
#include <cmath>
#include <thread>

#include "platform/host/machine.h"
#include "platform/host/speaker_wave.h"

namespace host::speaker::alsa {

namespace {

constexpr unsigned LATENCY_US = 30000;
constexpr int PERIOD_FRAMES = 256; /* about 6 ms */

std::atomic<uint32_t> tone{0};
std::atomic<bool> stopping{false};
std::atomic<bool> unavailable{false}; /* no sound device: do not try again */
std::thread player;

void quiet(const char *, int, const char *, int, const char *, ...) {}

void play() {
    snd_lib_error_set_handler(quiet); /* "cannot find card" is the normal case in containers */
    snd_pcm_t *pcm = nullptr;
    /* Non-blocking open: a device held by someone else must not hang the program. */
    if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
        unavailable = true;
        return;
    }
    if (snd_pcm_nonblock(pcm, 0) < 0 ||
        snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, SAMPLE_RATE,
                           1, LATENCY_US) < 0) {
        unavailable = true;
        snd_pcm_close(pcm);
        return;
    }
    const double length = (double)PIT_HZ / SAMPLE_RATE;
    uint32_t playing = 0;
    double phase = 0; /* timer clocks into the present wave */
    int16_t frames[PERIOD_FRAMES];
    while (!stopping) {
        uint32_t divisor = tone;
        if (divisor != playing) {
            playing = divisor;
            phase = 0; /* the counter starts each tone at the top of its wave */
        }
        for (int16_t &f : frames) {
            double sum = wave_integral(playing, phase + length) - wave_integral(playing, phase);
            f = (int16_t)std::lround(AMPLITUDE * sum / length);
            phase += length;
            phase = playing ? std::fmod(phase, (double)playing) : 0;
        }
        snd_pcm_sframes_t done = snd_pcm_writei(pcm, frames, PERIOD_FRAMES);
        if (done < 0 && snd_pcm_recover(pcm, (int)done, 1) < 0) break;
    }
    snd_pcm_drop(pcm);
    snd_pcm_close(pcm);
}

} // namespace

void set(uint32_t divisor) {
    tone = divisor;
    if (!divisor || unavailable || player.joinable()) return;
    stopping = false;
    try {
        player = std::thread(play);
    } catch (...) {
        unavailable = true; /* no thread, no sound: the program runs on silently */
    }
}

void stop() {
    tone = 0;
    if (!player.joinable()) return;
    stopping = true;
    player.join();
    stopping = false;
}

} // namespace host::speaker::alsa
