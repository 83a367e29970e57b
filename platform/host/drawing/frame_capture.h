/*
 * Taking a picture of the emulated adapter's screen (screen/frame.h), for the front ends that
 * draw it and the snapshot writer. Program thread only, as it reads the machine; and
 * async-signal-safe, as the last snapshot is taken from a signal handler.
 */
#ifndef QX_HOST_FRAME_CAPTURE_H
#define QX_HOST_FRAME_CAPTURE_H

#include "platform/host/screen/frame.h"

namespace host {

/* The machine's screen now. */
void capture_frame(Frame &frame);

} // namespace host

#endif
