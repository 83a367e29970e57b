/*
 * The device registry as a new device meets it: ports and services it registers answer through
 * the pc_* calls and show in the trace; a claim on what another device owns is refused at
 * registration with both names, and leaves the machine as it was; the shutdown runs every
 * step once, in its order around the front end's, and from a signal the steps' signal halves
 * in the same order.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/host/base/exit_codes.h"
#include "platform/host/devices/keyboard.h"
#include "platform/host/machine/device.h"
#include "platform/host/machine/front_end.h"
#include "platform/host/machine/machine.h"
#include "platform/pc.h"
#include "support/virtual_pc.h"

using host::Device;
using host::DeviceRegistration;
using host::TraceEvent;

namespace {

/* A card with four latches at ports 300h to 303h: each reads back what was last written to
   it, plus its own number, so that a wrong port would show. */
uint8_t latches[4];
uint8_t card_in(uint16_t port) {
    return (uint8_t)(latches[port - 0x300] + (port - 0x300));
}
void card_out(uint16_t port, uint8_t value) {
    latches[port - 0x300] = value;
}

class Registry : public ::testing::Test {
  protected:
    void SetUp() override { qxtest::boot_virtual_pc(); }
    void TearDown() override {
        host::stop_trace();
        qxtest::boot_virtual_pc();
    }
};

TEST_F(Registry, ARegisteredPortAnswersAndShowsInTheTrace) {
    EXPECT_EQ(pc_in(0x302), 0xFF);
    {
        DeviceRegistration card(
            {.name = "test card", .ports = {{0x300, 0x303, card_in, card_out}}});
        host::start_trace();
        pc_out(0x302, 0x40);
        const uint8_t got = pc_in(0x302);
        const uint8_t neighbour = pc_in(0x303);
        std::vector<TraceEvent> t = host::take_trace();

        EXPECT_EQ(got, 0x42);
        EXPECT_EQ(neighbour, latches[3] + 3);
        ASSERT_EQ(t.size(), 3u);
        EXPECT_EQ(t[0].kind, TraceEvent::port_out);
        EXPECT_EQ(t[0].where, 0x302u);
        EXPECT_EQ(t[0].value, 0x40);
        EXPECT_EQ(t[1].kind, TraceEvent::port_in);
        EXPECT_EQ(t[1].where, 0x302u);
        EXPECT_EQ(t[1].value, 0x42);
        EXPECT_EQ(t[2].where, 0x303u);
        /* Its neighbours stay unanswered. */
        EXPECT_EQ(pc_in(0x2FF), 0xFF);
        EXPECT_EQ(pc_in(0x304), 0xFF);
    }
    /* Gone with its registration. */
    pc_out(0x302, 0x10);
    EXPECT_EQ(pc_in(0x302), 0xFF);
    EXPECT_EQ(latches[2], 0x40);
}

uint16_t served_ax;
void serve_current_drive(pc_regs &r) { /* 19h, which the host's DOS does not have */
    served_ax = r.ax;
    r.ax = 0x1902; /* drive C: */
    r.flags &= (uint16_t)~PC_CARRY;
}

TEST_F(Registry, AnotherDeviceAddsOneDosFunctionBesideTheOthers) {
    DeviceRegistration drives(
        {.name = "test drives", .services = {{0x21, 0x19, serve_current_drive}}});
    pc_regs r = {};
    r.ax = 0x1900;
    r.flags = PC_CARRY;
    pc_int(0x21, &r);
    EXPECT_EQ(served_ax, 0x1900);
    EXPECT_EQ(r.ax, 0x1902);
    EXPECT_EQ(r.flags & PC_CARRY, 0);

    /* The DOS device still serves its own functions. */
    host::keyboard::push_key(0x1E61);
    r.ax = 0x0700;
    pc_int(0x21, &r);
    EXPECT_EQ(r.ax, 0x0761);
    /* And a function nobody serves leaves the registers. */
    r = {0x5400, 1, 2, 3, 4, 5, 6, 7, PC_CARRY};
    const pc_regs before = r;
    pc_int(0x21, &r);
    EXPECT_EQ(r.ax, before.ax);
    EXPECT_EQ(r.bx, before.bx);
    EXPECT_EQ(r.flags, before.flags);
}

void ignore(pc_regs &) {}

/* A gate that answers 19h itself and lets everything else through. */
bool drive_gate(uint8_t vector, pc_regs &r) {
    if (vector != 0x21 || reg_hi(r.ax) != 0x19) return false;
    r.ax = 0x1903; /* drive D: */
    return true;
}

TEST_F(Registry, AGateAnswersBeforeTheDeviceThatServes) {
    DeviceRegistration drives(
        {.name = "test drives", .services = {{0x21, 0x19, serve_current_drive}}});
    DeviceRegistration gate({.name = "test gate", .gate = drive_gate});
    served_ax = 0;
    pc_regs r = {};
    r.ax = 0x1900;
    pc_int(0x21, &r);
    EXPECT_EQ(r.ax, 0x1903);
    EXPECT_EQ(served_ax, 0); /* never reached */
    host::keyboard::push_key(0x1E61);
    r.ax = 0x0700;
    pc_int(0x21, &r);
    EXPECT_EQ(r.ax, 0x0761);
}

/* Where a call of what the machine lacks is a machine error (qxpc), the error names it: the
   DOS function, or the BIOS function of a device that serves its interrupt only in part. */
TEST_F(Registry, WhatNobodyProvidesCanBeAMachineError) {
    const struct {
        uint8_t vector;
        uint16_t ax;
        const char *message;
    } cases[] = {
        {0x21, 0x5400, "qx: DOS function 54h is not provided"},
        {0x16, 0x5500, "qx: BIOS function INT 16h AH=55h is not provided"},
        {0x10, 0x1B00, "qx: BIOS function INT 10h AH=1Bh is not provided"},
        {0x1A, 0x0000, "qx: BIOS function INT 1Ah AH=00h is not provided"},
        {0x17, 0x0300, "qx: BIOS function INT 17h AH=03h is not provided"},
        {0x33, 0x0000, "qx: INT 33h \\(AH=00h\\) is not provided"},
    };
    for (const auto &c : cases) {
        EXPECT_EXIT(
            {
                host::set_unprovided_is_fatal(true);
                pc_regs r = {};
                r.ax = c.ax;
                pc_int(c.vector, &r);
                std::_Exit(0);
            },
            ::testing::ExitedWithCode(host::EXIT_MACHINE_ERROR), c.message);
    }
}

struct Claim {
    const char *name;
    Device device;
    const char *message;
};

TEST_F(Registry, AClaimOnWhatAnotherDeviceOwnsIsRefusedWithBothNames) {
    const Claim claims[] = {
        {"a port of the colour adapter's",
         {.name = "test card", .ports = {{0x3DF, 0x3E0, card_in, card_out}}},
         "qx: port 03DFh is claimed by video and by test card"},
        {"the timer's port 61h inside a range",
         {.name = "test card", .ports = {{0x50, 0x70, card_in, nullptr}}},
         "qx: port 0061h is claimed by timer and by test card"},
        {"its own two ranges over each other",
         {.name = "test card",
          .ports = {{0x300, 0x303, card_in, card_out}, {0x303, 0x303, card_in, card_out}}},
         "qx: port 0303h is claimed by test card and by test card"},
        {"a port range that runs backwards",
         {.name = "test card", .ports = {{0x303, 0x300, card_in, card_out}}},
         "qx: test card: ports 0303h to 0300h run backwards"},
        {"the video BIOS",
         {.name = "test video", .services = {{0x10, host::EVERY_FUNCTION, ignore}}},
         "qx: INT 10h is claimed by video and by test video"},
        {"one function of the keyboard BIOS",
         {.name = "test keys", .services = {{0x16, 0x00, ignore}}},
         "qx: INT 16h function 00h is claimed by keyboard and by test keys"},
        {"a DOS function the DOS device serves",
         {.name = "test dos", .services = {{0x21, 0x4C, ignore}}},
         "qx: INT 21h function 4Ch is claimed by dos and by test dos"},
        {"all of DOS, some of whose functions are served",
         {.name = "test dos", .services = {{0x21, host::EVERY_FUNCTION, ignore}}},
         "qx: INT 21h function 02h is claimed by dos and by test dos"},
        {"a function that is no value of AH",
         {.name = "test dos", .services = {{0x21, 0x100, ignore}}},
         "qx: test dos: INT 21h function 256 is no value of AH"},
        {"a second device of the same name",
         {.name = "printer", .services = {{0x60, host::EVERY_FUNCTION, ignore}}},
         "qx: printer is registered twice"},
    };
    for (const Claim &c : claims) {
        try {
            DeviceRegistration refused(c.device);
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const std::logic_error &e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.name;
        }
    }
    /* Nothing of a refused device stays: its free ports float, the owners still answer (port
       61h as the BIOS leaves it), and the name is free again. */
    EXPECT_EQ(pc_in(0x3E0), 0xFF);
    EXPECT_EQ(pc_in(0x300), 0xFF);
    EXPECT_EQ(pc_in(0x61), 0x4C);
    DeviceRegistration accepted(
        {.name = "test card", .ports = {{0x300, 0x303, card_in, card_out}}});
    pc_out(0x300, 7);
    EXPECT_EQ(pc_in(0x300), 7);
}

/* What the shutdown did, in order. */
std::vector<std::string> steps;

class RecordingSink final : public host::ScreenSink {
  public:
    void program_ends() override { steps.push_back("sink: last look"); }
    void close() override { steps.push_back("sink: close"); }
    void program_ends_from_signal() override { steps.push_back("sink: last look, signal"); }
    void close_from_signal() override { steps.push_back("sink: close, signal"); }
};
class RecordingKeys final : public host::KeySource {
  public:
    bool next_key(uint16_t &, bool) override { return false; }
    void close() override { steps.push_back("keys: close"); }
    void close_from_signal() override { steps.push_back("keys: close, signal"); }
};
RecordingSink sink;
RecordingKeys keys;

TEST_F(Registry, ShutdownRunsEveryStepOnceInItsOrderAroundTheFrontEnd) {
    using namespace host::order;
    DeviceRegistration late(
        {.name = "late", .shutdown = {[] { steps.push_back("late"); }, after_front_end}});
    DeviceRegistration b({.name = "b", .shutdown = {[] { steps.push_back("b"); }}});
    DeviceRegistration a({.name = "a", .shutdown = {[] { steps.push_back("a"); }}});
    DeviceRegistration first(
        {.name = "first", .shutdown = {[] { steps.push_back("first"); }, device - 50}});
    host::ScreenSink *sinks[] = {&sink};
    host::connect_front_end(sinks, 1, keys);
    steps.clear();

    host::shutdown();
    host::shutdown();

    const std::vector<std::string> want = {"sink: last look", "first",       "a",   "b",
                                           "sink: close",     "keys: close", "late"};
    EXPECT_EQ(steps, want);
}

/* From a signal the steps' signal halves run instead, in the same order; a step without one
   has nothing to do then. Whichever shutdown comes first is the only one. */
TEST_F(Registry, ShutdownFromASignalRunsTheSignalHalvesInTheSameOrder) {
    using namespace host::order;
    DeviceRegistration late({.name = "late",
                             .shutdown = {[] { steps.push_back("late"); }, after_front_end,
                                          [] { steps.push_back("late, signal"); }}});
    DeviceRegistration normal_only(
        {.name = "normal only", .shutdown = {[] { steps.push_back("normal only"); }}});
    DeviceRegistration signal_only(
        {.name = "signal only",
         .shutdown = {nullptr, device, [] { steps.push_back("signal only, signal"); }}});
    DeviceRegistration first({.name = "first",
                              .shutdown = {[] { steps.push_back("first"); }, device - 50,
                                           [] { steps.push_back("first, signal"); }}});
    host::ScreenSink *sinks[] = {&sink};
    host::connect_front_end(sinks, 1, keys);
    steps.clear();

    host::shutdown_from_signal();
    host::shutdown_from_signal();
    host::shutdown();

    const std::vector<std::string> want = {"sink: last look, signal", "first, signal",
                                           "signal only, signal",     "sink: close, signal",
                                           "keys: close, signal",     "late, signal"};
    EXPECT_EQ(steps, want);
}

} // namespace
