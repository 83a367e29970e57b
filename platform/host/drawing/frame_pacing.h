/*
 * Frame pacing, for any front end that draws the PC's screen (the terminal display, a window).
 *
 * A write to video memory only marks the screen changed; pictures of the screen (frame.h) are
 * taken on the program thread at the moments the user should see: when the program waits for a
 * key (drawn at once), when it asks whether a key waits and a frame's time has passed since the
 * last picture, and when it has gone on drawing or computing for a frame's time since its first
 * change without either (measured in machine time, so that a run on the virtual clock shows the
 * same frames every time, and seen at the program's next access to the machine: memory, a
 * port, an interrupt). So a burst of drawing that ends within a frame's time is shown whole,
 * never half drawn, and a long one still shows as it goes. The front end draws the pictures at
 * most sixty times a second (FrameRate), so that a program that draws fast does not flood a
 * slow link.
 */
#ifndef QX_HOST_FRAME_PACING_H
#define QX_HOST_FRAME_PACING_H

#include <chrono>
#include <cstdint>

#include "platform/host/machine/front_end.h"
#include "platform/host/screen/frame.h"

namespace host {

/* The time from one frame to the next: a sixtieth of a second. */
constexpr std::chrono::microseconds FRAME_INTERVAL{16667};

/* A screen sink that takes its pictures at the moments above; the front end says how it shows
   them. Program thread only. */
class PacedSink : public ScreenSink {
  public:
    void screen_changed() override;
    void key_wanted(bool waiting) override;
    void attend() override;

    /* Starts over for a run: no change waits for its picture. */
    void start_over();

  protected:
    ~PacedSink() = default;

    /* The picture of the screen now, into frame, which ends the wait of a change: for show_now
       and show_soon. */
    void take_picture(Frame &frame);
    /* The screen changed since the last picture. */
    bool change_waits() const { return changed_; }

  private:
    /* The sink has somewhere to show the screen (it took the terminal). */
    virtual bool showing() const = 0;
    /* The first change while the sink shows nothing: it takes where it shows the screen; false
       when there is nowhere to show it. */
    virtual bool start_showing() = 0;
    /* The program waits for a key: the screen shown at once, with a new picture when a change
       waits for one. */
    virtual void show_now() = 0;
    /* A change has waited a frame's time, or a question for a key came a frame after the last
       picture: a new picture, shown at the sink's frame rate. */
    virtual void show_soon() = 0;

    void mark_changed();
    /* Once the screen has changed, more changes tell nothing new until its picture is taken:
       attend() watches the clock meanwhile. */
    void settle() { hear_changes(!changed_); }

    bool changed_ = false;
    uint64_t changed_at_ = 0; /* machine time of the first change since the last picture */
    uint64_t picture_at_ = 0; /* machine time of the last picture */
};

/* The drawing side's pace: a frame drawn at most once a FRAME_INTERVAL on the wall clock. */
class FrameRate {
  public:
    using Clock = std::chrono::steady_clock;
    /* The next frame may come at once. */
    void start() { next_ = Clock::now(); }
    /* A frame was drawn just now. */
    void drawn() { next_ = Clock::now() + FRAME_INTERVAL; }
    /* Milliseconds until the next frame may be drawn, rounded up; 0: now. */
    int wait_ms() const {
        const auto now = Clock::now();
        if (now >= next_) return 0;
        return (int)std::chrono::ceil<std::chrono::milliseconds>(next_ - now).count();
    }

  private:
    Clock::time_point next_;
};

} // namespace host

#endif
