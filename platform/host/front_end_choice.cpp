/*
 * Which front end a run has, chosen from the configuration at every reset, before the devices
 * reset: the snapshot writer when QX_SNAPSHOTS names a directory, the terminal display when the
 * screen goes to the terminal (told in that order, so that a snapshot is on disk before the
 * display draws); the keys from the key script when there is one, else from the terminal; and
 * the sound where QX_SPEAKER sends it: the sound device, a WAV recording, or nowhere.
 */
#include "platform/host/drawing/snapshot_writer.h"
#include "platform/host/machine/front_end.h"
#include "platform/host/machine/script_keys.h"
#include "platform/host/sound/speaker_alsa.h"
#include "platform/host/sound/speaker_wav.h"
#include "platform/host/terminal/display.h"

namespace host {

namespace {

ScriptKeys script_keys;

SoundSink *sound_for(const Config &config) {
    switch (config.speaker) {
    case SpeakerKind::sound:
        return &speaker::alsa::sink();
    case SpeakerKind::wav:
        return &speaker::wav::sink(config.wav_path);
    case SpeakerKind::none:
        break;
    }
    return &no_sound();
}

void connect(const Config &config) {
    display::reset(config);
    snapshot::reset(config);
    ScreenSink *sinks[2];
    std::size_t count = 0;
    if (!config.snapshot_dir.empty()) sinks[count++] = &snapshot::sink();
    if (config.screen == ScreenKind::terminal) sinks[count++] = &display::sink();

    KeySource *keys = &display::keys();
    if (config.script_keys || config.keys_from_stdin) {
        script_keys.reset(config.script_keys);
        keys = &script_keys;
    }
    connect_front_end(sinks, count, *keys, sound_for(config));
}

const FrontEndChoice front_end(connect);

} // namespace

} // namespace host
