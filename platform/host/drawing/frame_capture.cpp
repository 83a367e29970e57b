/*
 * Taking a picture of the emulated adapter's screen.
 */
#include "platform/host/drawing/frame_capture.h"

#include <bit>
#include <cstring>

#include "platform/host/devices/video.h"
#include "platform/host/machine/machine.h"

namespace host {

void capture_frame(Frame &frame) {
    frame.mode = video::mode();
    frame.columns = video::columns() == 40 ? 40 : 80;
    frame.picture_on = video::picture_on();
    frame.blink = video::blink_enabled();
    frame.cursor_position = video::cursor_position();
    frame.cursor_shape = video::cursor_shape();
    const uint32_t start = video::shown_buffer();
    const std::size_t bytes = (std::size_t)ROWS * frame.columns * 2;
    if (std::endian::native == std::endian::little && start + bytes <= PcMemory::SIZE) {
        std::memcpy(frame.cells, memory_at(start), bytes);
    } else {
        for (std::size_t i = 0; i < bytes / 2; ++i)
            frame.cells[i] = read_word(start + 2 * i);
    }
}

} // namespace host
