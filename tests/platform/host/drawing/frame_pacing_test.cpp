/*
 * Frame pacing as a front end that draws the screen sees it: a paced sink that records what it
 * is asked to do, connected in place of the configuration's front end, on the virtual clock.
 * The program's changes come through the machine as a program makes them; its questions for a
 * key and the moments between its accesses are the front end's calls the keyboard and the
 * machine make.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/host/drawing/frame_pacing.h"
#include "platform/host/machine/device.h"
#include "platform/host/machine/front_end.h"
#include "platform/host/machine/machine.h"
#include "platform/pc.h"
#include "support/virtual_pc.h"

namespace {

constexpr uint64_t FRAME = host::PIT_HZ * host::FRAME_INTERVAL.count() / 1000000;

std::vector<std::string> told;

class RecordingSink final : public host::PacedSink {
  public:
    bool can_show = true;
    bool shows = false;
    host::Frame picture;

  private:
    bool showing() const override { return shows; }
    bool start_showing() override {
        told.push_back("start");
        shows = can_show;
        return shows;
    }
    void show_now() override {
        told.push_back(change_waits() ? "now, a new picture" : "now");
        if (change_waits()) take_picture(picture);
    }
    void show_soon() override {
        told.push_back("soon");
        take_picture(picture);
    }
};

RecordingSink sink;

class NoKeys final : public host::KeySource {
  public:
    bool next_key(uint16_t &, bool) override { return false; }
};
NoKeys no_keys;

void connect_paced_sink(const host::Config &) {
    host::ScreenSink *sinks[] = {&sink};
    host::connect_front_end(sinks, 1, no_keys);
    sink.start_over();
}

class FramePacing : public ::testing::Test {
  protected:
    std::optional<host::DeviceRegistration> front_end;

    void SetUp() override {
        front_end.emplace(host::Device{
            .name = "paced front end",
            .reset = {connect_paced_sink, host::order::front_end + 1},
        });
        sink.can_show = true;
        sink.shows = false;
        sink.picture = host::Frame{};
        qxtest::boot_virtual_pc(); /* mode 3, blank: no change */
        told.clear();
    }
    void TearDown() override {
        front_end.reset();
        qxtest::boot_virtual_pc();
    }

    static void draw(uint16_t offset, uint16_t cell) { pc_pokew(0xB800, offset, cell); }
    static void wait(uint64_t clocks) { host::machine().virtual_clocks += clocks; }
    /* The moment between two accesses at which the machine calls attend(), while wanted. */
    static void between_accesses() {
        if (host::attention_wanted) host::attend_sinks();
    }
};

TEST_F(FramePacing, NothingIsShownBeforeTheScreenFirstChanges) {
    host::key_wanted(true);
    host::key_wanted(false);
    between_accesses();
    EXPECT_TRUE(told.empty()) << told.front();
}

TEST_F(FramePacing, TheFirstChangeStartsTheShowingAndTheRestWaitForThePicture) {
    draw(0, 0x0741);
    EXPECT_FALSE(sink.hears_changes());
    EXPECT_EQ(host::attention_wanted, 1);
    draw(2, 0x0742);
    draw(4, 0x0743);
    EXPECT_EQ(told, std::vector<std::string>{"start"});
}

TEST_F(FramePacing, AWaitForAKeyShowsTheWholeDrawingAtOnce) {
    draw(0, 0x0741);
    draw(2, 0x1F42);
    host::key_wanted(true);
    EXPECT_EQ(told, (std::vector<std::string>{"start", "now, a new picture"}));
    EXPECT_EQ(sink.picture.cell(0, 0), 0x0741);
    EXPECT_EQ(sink.picture.cell(0, 1), 0x1F42);
    EXPECT_TRUE(sink.hears_changes());
    EXPECT_EQ(host::attention_wanted, 0);

    host::key_wanted(true); /* nothing changed since: shown again as it is */
    EXPECT_EQ(told.back(), "now");
}

TEST_F(FramePacing, DrawingWithoutAskingForAKeyShowsAFrameAfterItsFirstChange) {
    draw(0, 0x0741);
    wait(FRAME - 10);
    draw(2, 0x0742);
    between_accesses();
    EXPECT_EQ(told, std::vector<std::string>{"start"}) << "less than a frame since the change";
    wait(10);
    between_accesses();
    EXPECT_EQ(told, (std::vector<std::string>{"start", "soon"}));
    EXPECT_EQ(sink.picture.cell(0, 1), 0x0742);
    EXPECT_TRUE(sink.hears_changes());
    between_accesses(); /* no change waits: no more pictures */
    EXPECT_EQ(told.size(), 2u);
}

TEST_F(FramePacing, AQuestionForAKeyShowsAChangeAFrameAfterTheLastPicture) {
    draw(0, 0x0741);
    host::key_wanted(true); /* a picture now */
    told.clear();
    draw(0, 0x0758);
    wait(FRAME / 2);
    host::key_wanted(false);
    EXPECT_TRUE(told.empty()) << "within a frame of the last picture";
    wait(FRAME - FRAME / 2);
    host::key_wanted(false);
    EXPECT_EQ(told, std::vector<std::string>{"soon"});
    EXPECT_EQ(sink.picture.cell(0, 0), 0x0758);
    host::key_wanted(false); /* nothing new to show */
    EXPECT_EQ(told.size(), 1u);
}

TEST_F(FramePacing, WithNowhereToShowTheScreenEveryChangeTriesAgainAndNothingIsShown) {
    sink.can_show = false;
    draw(0, 0x0741);
    EXPECT_TRUE(sink.hears_changes());
    EXPECT_EQ(host::attention_wanted, 0);
    draw(2, 0x0742);
    wait(FRAME);
    host::key_wanted(true);
    host::key_wanted(false);
    between_accesses();
    EXPECT_EQ(told, (std::vector<std::string>{"start", "start"}));
}

TEST_F(FramePacing, AResetStartsOverWithNoChangeWaiting) {
    draw(0, 0x0741);
    ASSERT_FALSE(sink.hears_changes());
    qxtest::boot_virtual_pc();
    EXPECT_TRUE(sink.hears_changes());
    EXPECT_EQ(host::attention_wanted, 0);
    sink.shows = true; /* still showing what it took */
    told.clear();
    host::key_wanted(true);
    EXPECT_EQ(told, std::vector<std::string>{"now"});
}

} // namespace
