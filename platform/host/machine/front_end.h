/*
 * The host PC's front end as the machine sees it: screen sinks that are told what happens to
 * the screen (the terminal display, the snapshot writer, or none at all), one key source the
 * keyboard takes its keys from (the terminal, or a key script), and one sound sink the speaker
 * plays into (sound_sink.h). The devices reach the front end only through the calls here;
 * which sinks and which source a run has is chosen from the configuration at every reset,
 * outside the machine, by the front end choice the executable links.
 */
#ifndef QX_HOST_FRONT_END_H
#define QX_HOST_FRONT_END_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/host/machine/config.h"
#include "platform/host/machine/sound_sink.h"

namespace host {

class ScreenSink {
  public:
    /* Video memory or what the adapter shows (mode, cursor, mode control) changed. Often, so
       only while the sink hears changes: one that needs to know only of the first change after
       some moment stops hearing them meanwhile. */
    virtual void screen_changed() {}
    bool hears_changes() const { return hears_changes_; }
    /* The program is about to wait for a key, or asks whether one is waiting: the moment its
       user looks at the screen. waiting: it will stop until a key comes, none being at hand
       (a wait for a key typed ahead, or in a script, is not one). */
    virtual void key_wanted(bool waiting) { (void)waiting; }
    /* Now and then between two of the program's accesses to the machine, while the sink asked
       for it (want_attention): the program thread is the sink's to look at the screen, which
       it may not touch from any other thread. */
    virtual void attend() {}
    /* The program ends, however it ends: the last look at the screen. */
    virtual void program_ends() {}
    /* After the devices have stopped: give back what the sink took (the terminal). */
    virtual void close() {}
    /* The same two when a signal ends the program, from its handler: async-signal-safe, on
       what was prepared beforehand. */
    virtual void program_ends_from_signal() {}
    virtual void close_from_signal() {}
    /* The terminal shows this sink's picture, so console output has to wait until close. */
    virtual bool holds_terminal() const { return false; }

  protected:
    ~ScreenSink() = default;
    void hear_changes(bool on) { hears_changes_ = on; }

  private:
    bool hears_changes_ = true;
};

class KeySource {
  public:
    /* Keys typed before the program started (a script given whole): the keyboard queues them
       at reset, ahead of any it is given later. */
    virtual void typed_ahead(std::vector<uint16_t> &keys) { (void)keys; }
    /* The next key as a BIOS key word (scan code * 256 + ASCII). With wait, waits for one;
       without, takes one only if it is there. False when none came; with wait, none ever will
       (the script ran out, the terminal went away). */
    virtual bool next_key(uint16_t &word, bool wait) = 0;
    /* With the sinks' close: give back the terminal's input mode. */
    virtual void close() {}
    virtual void close_from_signal() {} /* async-signal-safe */

  protected:
    ~KeySource() = default;
};

/* The sinks (told in this order), the key source and the sound sink of the run (none: no
   sound); they stay connected until the next call. The objects must outlive the run. */
void connect_front_end(ScreenSink *const *sinks, std::size_t count, KeySource &keys,
                       SoundSink *sound = nullptr);

/* Chooses and connects the front end for a configuration. The executable's choice registers
   at file scope with a FrontEndChoice; the machine calls it at every reset, before the devices
   reset, so that they can reach the front end as they do. Without one, no sinks, no keys and
   no sound. */
using FrontEndChooser = void (*)(const Config &config);
class FrontEndChoice {
  public:
    explicit FrontEndChoice(FrontEndChooser choose);
    ~FrontEndChoice();
    FrontEndChoice(const FrontEndChoice &) = delete;
    FrontEndChoice &operator=(const FrontEndChoice &) = delete;
};

/* For the machine's reset: the front end chosen for the configuration, before the devices
   reset; and after them. The screen they set up is no change to tell the sinks of. */
void begin_front_end_reset(const Config &config);
void end_front_end_reset();

/* For the devices. */
void screen_changed(); /* tells the sinks, and counts the change (screen_generation) */
/* Every change of video memory since the reset (the screen as reset is 0), and of what the
   screen shows (mode, cursor, mode control port), counted: what the tests see of whether a
   call changed the screen, as no sink need be connected for it. */
uint64_t screen_generation();
/* For the sinks: whether their attend() is called from now on. Program thread only. */
void want_attention(bool wanted);

/* For the machine, on every access a program makes: cheap while no sink wants attention, and
   even then the sinks are called only every ATTENTION_INTERVAL accesses. */
constexpr int ATTENTION_INTERVAL = 64;
extern int attention_wanted, attention_countdown;
void attend_sinks();
inline void front_end_attend() {
    if (attention_wanted && --attention_countdown <= 0) attend_sinks();
}
void key_wanted(bool waiting);
KeySource &front_end_keys();
SoundSink &front_end_sound();
bool front_end_holds_terminal();

/* For the machine's shutdown, and for its shutdown from a signal (async-signal-safe). */
void front_end_program_ends();
void front_end_close();
void front_end_program_ends_from_signal();
void front_end_close_from_signal();

} // namespace host

#endif
