/*
 * twotone with QX_SPEAKER=sound against ALSA set-ups of our own making (ALSA_CONFIG_PATH), so
 * that the outcome does not hang on the sound hardware of the machine that runs the tests: a
 * sound system that cannot be opened says nothing; a device that takes samples as fast as they
 * come (ALSA's file plugin) is fed no faster than the alert plays; and what it is fed is the
 * machine's timeline, every tone one tick long, the first too, sample for sample what a WAV
 * recording of the same run holds, only later by the device's latency. On the real clock the
 * run is made in-process, so that its own timeline can be rendered beside what was played.
 */
#include <chrono>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

#include "platform/host/devices/speaker.h"
#include "platform/host/machine/machine.h"
#include "platform/host/sound/speaker_wav.h"
#include "platform/program.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "support/timer_fixture.h"
#include "support/wav_analysis.h"

namespace {

constexpr int BYTES_PER_SECOND = 44100 * 2;
constexpr double TICK_SAMPLES = 65536.0 * 44100 / host::PIT_HZ;

qxtest::RunResult run_with_alsa_config(const std::string &config_path, const char *clock) {
    qxtest::RunOptions o;
    o.env = {{"QX_CLOCK", clock}, {"QX_SPEAKER", "sound"}, {"ALSA_CONFIG_PATH", config_path}};
    return qxtest::run_program(qxtest::program_path("twotone/twotone"), o);
}

struct BrokenAlsa {
    const char *name;
    const char *config; /* nullptr: the configuration file is missing */
};

void PrintTo(const BrokenAlsa &b, std::ostream *os) {
    *os << b.name;
}

class NoSoundDevice : public testing::TestWithParam<BrokenAlsa> {};

TEST_P(NoSoundDevice, TheAlertRunsAndNothingIsSaid) {
    qxtest::TempDir dir;
    std::string path = dir.file("asound.conf");
    if (GetParam().config) qxtest::write_file(path, GetParam().config);
    qxtest::RunResult r = run_with_alsa_config(path, "virtual");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
}

INSTANTIATE_TEST_SUITE_P(
    Setups, NoSoundDevice,
    testing::Values(BrokenAlsa{"MissingConfiguration", nullptr},
                    BrokenAlsa{"CorruptConfiguration", "pcm.!default {{{ garbage\n"},
                    BrokenAlsa{"PluginNotInstalled", "pcm.!default { type qxnosuchplugin }\n"},
                    BrokenAlsa{"NoDefaultDevice", "pcm.other { type null }\n"}),
    [](const testing::TestParamInfo<BrokenAlsa> &info) { return std::string(info.param.name); });

/* An ALSA set-up whose default device is the file plugin, writing raw 16-bit samples. */
struct FileDevice {
    qxtest::TempDir dir;
    std::string config = dir.file("asound.conf"), sink = dir.file("played.raw");
    FileDevice() {
        qxtest::write_file(config, "pcm.!default { type file slave.pcm { type null } file \"" +
                                       sink + "\" format raw }\n");
    }
    std::vector<int16_t> played() const {
        const std::string raw = qxtest::read_file(sink);
        std::vector<int16_t> samples(raw.size() / 2);
        std::memcpy(samples.data(), raw.data(), samples.size() * 2);
        return samples;
    }
};

/* What twotone on the virtual clock had the file plugin play. */
std::vector<int16_t> played_through_file(qxtest::RunResult &r) {
    FileDevice device;
    r = run_with_alsa_config(device.config, "virtual");
    return device.played();
}

/* Samples played that differ from the recording shifted to where the sound begins (the
   device's latency); the recording is taken to be silent outside its own length. */
size_t differences_but_for_the_shift(const std::vector<int16_t> &played,
                                     const std::vector<int16_t> &recorded, size_t &shift) {
    shift = qxtest::first_sound(played) - qxtest::first_sound(recorded);
    size_t differing = 0;
    for (size_t i = 0; i < played.size(); ++i) {
        const int16_t expected =
            i >= shift && i - shift < recorded.size() ? recorded[i - shift] : 0;
        differing += played[i] != expected;
    }
    return differing;
}

TEST(FilePlugin, HearsEveryToneForOneTickTheFirstIncluded) {
    qxtest::RunResult r;
    const std::vector<int16_t> samples = played_through_file(r);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.err, "");
    const std::vector<qxtest::Tone> tones = qxtest::find_tones(samples, 44100);
    ASSERT_EQ(tones.size(), 20u);
    for (size_t i = 0; i < tones.size(); ++i) {
        const double end =
            i + 1 < tones.size() ? tones[i + 1].start : (double)qxtest::end_of_sound(samples);
        EXPECT_NEAR(end - tones[i].start, TICK_SAMPLES, TICK_SAMPLES / 100) << "tone " << i + 1;
        EXPECT_NEAR(tones[i].frequency, i % 2 ? 1193180.0 / 1988 : 1193180.0 / 994, 1)
            << "tone " << i + 1;
    }
}

TEST(FilePlugin, HearsTheWavRecordingOfTheSameRunALatencyLater) {
    qxtest::RunResult r;
    const std::vector<int16_t> played = played_through_file(r);
    EXPECT_EQ(r.exit_code, 0);

    qxtest::TempDir dir;
    qxtest::RunOptions o;
    o.env = {{"QX_CLOCK", "virtual"}, {"QX_SPEAKER", "wav:" + dir.file("alert.wav")}};
    ASSERT_EQ(qxtest::run_program(qxtest::program_path("twotone/twotone"), o).exit_code, 0);
    const qxtest::Wav wav = qxtest::parse_wav(qxtest::read_file(dir.file("alert.wav")));
    ASSERT_TRUE(wav.valid) << wav.problem;

    ASSERT_GT(qxtest::first_sound(played), qxtest::first_sound(wav.samples)) << "no latency";
    size_t shift = 0;
    EXPECT_EQ(differences_but_for_the_shift(played, wav.samples, shift), 0u)
        << "of " << played.size() << " samples, shifted by " << shift;
    EXPECT_GE(played.size(), qxtest::end_of_sound(wav.samples) + shift) << "the end is missing";
}

/* On the real clock, in-process: what the device was fed is the WAV rendering of the run's
   own timeline, whatever that timeline was (on a loaded host the program may see a tick
   late, and its tone then lasts longer on the machine too). */
TEST(FilePluginOnTheRealClock, HearsTheWavRenderingOfTheRunsOwnTimelineALatencyLater) {
    FileDevice device;
    ASSERT_EQ(setenv("ALSA_CONFIG_PATH", device.config.c_str(), 1), 0);
    host::Config c = qxtest::virtual_machine();
    c.clock = host::ClockKind::real;
    c.speaker = host::SpeakerKind::sound;
    host::reset(c);
    char name[] = "twotone";
    char *argv[] = {name, nullptr};
    EXPECT_EQ(program_main(1, argv), 0);
    const uint64_t end = host::now();
    host::shutdown(); /* what was played sounds out */
    const std::vector<host::speaker::Event> timeline = host::speaker::timeline();
    host::reset(qxtest::virtual_machine());
    ASSERT_EQ(timeline.size(), 40u);

    qxtest::TempDir dir;
    const std::string wav = dir.file("timeline.wav");
    host::speaker::wav::begin(wav);
    for (const host::speaker::Event &e : timeline)
        host::speaker::wav::add(e);
    host::speaker::wav::finish(end);
    const qxtest::Wav recorded = qxtest::parse_wav(qxtest::read_file(wav));
    ASSERT_TRUE(recorded.valid) << recorded.problem;

    const std::vector<int16_t> played = device.played();
    ASSERT_GT(qxtest::first_sound(played), qxtest::first_sound(recorded.samples));
    size_t shift = 0;
    EXPECT_EQ(differences_but_for_the_shift(played, recorded.samples, shift), 0u)
        << "of " << played.size() << " samples, shifted by " << shift;
    EXPECT_EQ(qxtest::find_tones(played, 44100).size(), 20u);
    EXPECT_GE(played.size(), qxtest::end_of_sound(recorded.samples) + shift);
}

TEST(SoundDevice, ThatNeverBlocksIsFedNoFasterThanTheAlertPlays) {
    qxtest::TempDir dir;
    std::string config = dir.file("asound.conf"), sink = dir.file("played.raw");
    qxtest::write_file(config, "pcm.!default { type file slave.pcm { type null } file \"" + sink +
                                   "\" format raw }\n");
    auto start = std::chrono::steady_clock::now();
    qxtest::RunResult r = run_with_alsa_config(config, "real");
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.err, "");

    std::string raw = qxtest::read_file(sink);
    ASSERT_FALSE(raw.empty()) << "nothing was played";
    /* What the run lasted, and the small lead the device may be given: far less than what a
       thread writing as fast as it can puts into a file in the same time. */
    EXPECT_LE((double)raw.size(), (wall + 0.25) * BYTES_PER_SECOND);

    std::vector<int16_t> samples(raw.size() / 2);
    std::memcpy(samples.data(), raw.data(), samples.size() * 2);
    std::vector<qxtest::Tone> tones = qxtest::find_tones(samples, 44100);
    ASSERT_FALSE(tones.empty());
    for (const qxtest::Tone &t : tones)
        EXPECT_TRUE(std::fabs(t.frequency - 1193180.0 / 994) < 1 ||
                    std::fabs(t.frequency - 1193180.0 / 1988) < 1)
            << t.frequency << " Hz";
}

} // namespace
