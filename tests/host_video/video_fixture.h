/*
 * Shared set-up of the video tests: a machine with a given adapter and start mode on the
 * virtual clock, and INT 10h calls in one line.
 */
#ifndef QX_TESTS_HOST_VIDEO_FIXTURE_H
#define QX_TESTS_HOST_VIDEO_FIXTURE_H

#include <string>

#include "platform/host/config.h"
#include "platform/host/machine.h"
#include "platform/pc.h"

namespace videotest {

inline host::Config config_for(host::Adapter adapter, int start_mode) {
    host::Config c;
    c.adapter = adapter;
    c.start_mode = start_mode;
    c.clock = host::ClockKind::virtual_;
    c.key_script = "";
    c.screen = host::ScreenKind::none;
    return c;
}

inline int default_mode(host::Adapter a) {
    return (a == host::Adapter::mda || a == host::Adapter::ega_mono) ? 7 : 3;
}

inline void start(host::Adapter adapter, int start_mode) {
    host::reset(config_for(adapter, start_mode));
}

inline pc_regs int10(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    pc_regs r = {};
    r.ax = ax;
    r.bx = bx;
    r.cx = cx;
    r.dx = dx;
    pc_int(0x10, &r);
    return r;
}

inline uint16_t cell(uint32_t linear_address) {
    return host::read_word(linear_address);
}
inline uint8_t bda(uint16_t offset) {
    return *host::linear(0x400 + offset);
}
inline uint16_t bda_word(uint16_t offset) {
    return host::read_word(0x400 + offset);
}

inline const char *name(host::Adapter a) {
    switch (a) {
    case host::Adapter::mda:
        return "mda";
    case host::Adapter::cga:
        return "cga";
    case host::Adapter::ega:
        return "ega";
    case host::Adapter::ega_mono:
        return "ega_mono";
    }
    return "?";
}

constexpr host::Adapter all_adapters[] = {host::Adapter::mda, host::Adapter::cga,
                                          host::Adapter::ega, host::Adapter::ega_mono};

} // namespace videotest

#endif
