/*
 * The mode control port: the program can switch the picture off with 25h and on again with
 * the BIOS's copy of the mode value, as the kit library's screen clear does; the port belongs
 * to the adapter that is fitted.
 */
#include <gtest/gtest.h>

#include "platform/bios_data.h"
#include "platform/host/devices/video.h"
#include "platform/host/machine/front_end.h"
#include "support/video_fixture.h"

using namespace qxtest;
using host::Adapter;

namespace {

TEST(ModeControl, PictureOffWith25hUntilTheDataAreaValueIsWrittenBack) {
    for (Adapter a : {Adapter::cga, Adapter::ega}) {
        SCOPED_TRACE(adapter_name(a));
        boot_virtual_pc(a, 3);
        uint64_t before = host::screen_generation();
        pc_out(0x3D8, 0x25);
        EXPECT_FALSE(host::video::picture_on());
        EXPECT_EQ(host::video::mode_control(), 0x25);
        EXPECT_TRUE(host::video::blink_enabled());
        EXPECT_GT(host::screen_generation(), before);
        /* The BIOS's copy is the program's to restore; the port write leaves it. */
        EXPECT_EQ(pc_peek(BIOS_DATA_SEGMENT, BDA_MODE_CONTROL), 0x29);

        pc_out(0x3D8, 0x21); /* still no video signal */
        EXPECT_FALSE(host::video::picture_on());
        pc_out(0x3D8, pc_peek(BIOS_DATA_SEGMENT, BDA_MODE_CONTROL));
        EXPECT_TRUE(host::video::picture_on());
        EXPECT_EQ(host::video::mode_control(), 0x29);
    }
}

TEST(ModeControl, BlinkFollowsBit5) {
    boot_virtual_pc(Adapter::cga, 3);
    EXPECT_TRUE(host::video::blink_enabled());
    pc_out(0x3D8, 0x09);
    EXPECT_FALSE(host::video::blink_enabled());
    EXPECT_TRUE(host::video::picture_on());
}

TEST(ModeControl, SettingAModeTurnsThePictureBackOn) {
    boot_virtual_pc(Adapter::ega, 3);
    pc_out(0x3D8, 0x25);
    int10(0x0002);
    EXPECT_TRUE(host::video::picture_on());
    EXPECT_EQ(host::video::mode_control(), 0x2D);
}

TEST(ModeControl, ProgramWritesAreTracedTheBiosOwnAreNot) {
    boot_virtual_pc(Adapter::cga, 3);
    host::start_trace();
    pc_out(0x3D8, 0x25);
    int10(0x0003);
    auto trace = host::take_trace();
    host::stop_trace();
    ASSERT_EQ(trace.size(), 1u);
    EXPECT_EQ(trace[0].kind, host::TraceEvent::port_out);
    EXPECT_EQ(trace[0].where, 0x3D8u);
    EXPECT_EQ(trace[0].value, 0x25);
}

TEST(ModeControl, MonochromeAdaptersHaveNoPortAt3D8h) {
    for (Adapter a : {Adapter::mda, Adapter::ega_mono}) {
        SCOPED_TRACE(adapter_name(a));
        boot_virtual_pc(a, 7);
        pc_out(0x3D8, 0x25);
        EXPECT_TRUE(host::video::picture_on());
        EXPECT_EQ(host::video::mode_control(), 0x29);
        /* Their own mode control port is at 3B8h. */
        pc_out(0x3B8, 0x21);
        EXPECT_FALSE(host::video::picture_on());
        pc_out(0x3B8, 0x29);
        EXPECT_TRUE(host::video::picture_on());
    }
}

TEST(ModeControl, ColourAdaptersHaveNoPortAt3B8h) {
    boot_virtual_pc(Adapter::ega, 3);
    pc_out(0x3B8, 0x21);
    EXPECT_TRUE(host::video::picture_on());
    EXPECT_EQ(host::video::mode_control(), 0x29);
}

} // namespace
