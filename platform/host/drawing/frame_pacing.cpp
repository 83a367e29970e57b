/*
 * The paced sink's moments for pictures, in machine time.
 */
#include "platform/host/drawing/frame_pacing.h"

#include "platform/host/drawing/frame_capture.h"
#include "platform/host/machine/machine.h"

namespace host {

namespace {

/* A frame's time in machine time, for the program thread's pictures. */
constexpr uint64_t FRAME_CLOCKS = PIT_HZ * FRAME_INTERVAL.count() / 1000000;

} // namespace

void PacedSink::screen_changed() {
    if (!showing()) {
        if (!start_showing()) {
            settle();
            return;
        }
        picture_at_ = now(); /* as if a picture of the blank screen had just been taken */
    }
    if (!changed_) mark_changed();
    settle();
}

/* A wait for a key shows the screen at once; a question whether one waits is a moment
   between two pieces of drawing, when a picture is whole, taken at the frame rate. */
void PacedSink::key_wanted(bool waiting) {
    if (showing()) {
        if (waiting)
            show_now();
        else if (changed_ && now() - picture_at_ >= FRAME_CLOCKS)
            show_soon();
    }
    settle();
}

/* Now and then between accesses while a change waits: the program has drawn, or drawn and
   gone on computing, for a frame's time without looking for a key. */
void PacedSink::attend() {
    if (changed_ && now() - changed_at_ >= FRAME_CLOCKS) show_soon();
    settle();
}

void PacedSink::start_over() {
    changed_ = false; /* the front end starts over without attention wanted */
    changed_at_ = picture_at_ = 0;
    settle();
}

void PacedSink::take_picture(Frame &frame) {
    capture_frame(frame);
    if (changed_) want_attention(false);
    changed_ = false;
    picture_at_ = now();
}

/* The screen changed since the last picture: from now on its picture is due a frame's time
   after this first change. */
void PacedSink::mark_changed() {
    changed_ = true;
    changed_at_ = now();
    want_attention(true);
}

} // namespace host
