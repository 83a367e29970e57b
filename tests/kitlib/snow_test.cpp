/*
 * Snow control, proved from the host PC's trace: with no_snow set, every access to the colour
 * adapter's text buffer lies inside the retrace the library waited for, in the order of waits
 * the adapter needs, with interrupts off only around single-word accesses; without it, or
 * without a colour adapter, the port is never touched.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "host_pc.h"
#include "kitlib/screen.h"
#include "kitlib/settings.h"
#include "platform/bios_data.h"
#include "platform/host/devices/video.h"
#include "platform/pc.h"
#include "support/virtual_pc.h"

using host::TraceEvent;
using namespace qxtest;

namespace {

constexpr uint8_t HORIZONTAL = 0x01, VERTICAL = 0x08;

/* A step of the trace's expected shape; on a mismatch, where the trace went another way. */
#define EXPECT_STEP(reader, step) EXPECT_TRUE((reader).step) << #step << " " << (reader).where()
#define ASSERT_STEP(reader, step) ASSERT_TRUE((reader).step) << #step << " " << (reader).where()

class SnowControl : public ::testing::Test {
  protected:
    void SetUp() override {
        boot_detected(host::Adapter::cga, 3, true);
        raster = Raster::measure();
        ASSERT_GT(raster.frame_clocks(), 0u);
    }
    std::vector<TraceEvent> traced(const std::function<void()> &op) {
        host::start_trace();
        op();
        std::vector<TraceEvent> t = host::take_trace();
        host::stop_trace();
        EXPECT_TRUE(host::machine().interrupts_enabled);
        return t;
    }
    /* Every screen access inside a horizontal retrace and between a cli and its sti. */
    void expect_all_in_horizontal_retrace(const std::vector<TraceEvent> &trace) {
        bool disabled = false;
        for (const TraceEvent &e : trace) {
            if (e.kind == TraceEvent::cli) disabled = true;
            if (e.kind == TraceEvent::sti) disabled = false;
            if (!is_screen_access(e)) continue;
            EXPECT_TRUE(raster.status_at(e.time) & HORIZONTAL) << "access at " << e.time;
            EXPECT_TRUE(disabled) << "access with interrupts enabled at " << e.time;
        }
    }
    /* Every screen access inside a vertical retrace; gives the number of accesses per
       retrace, in order. */
    std::vector<int> accesses_per_vertical_retrace(const std::vector<TraceEvent> &trace) {
        std::map<uint64_t, int> per_frame;
        for (const TraceEvent &e : trace) {
            EXPECT_NE(e.kind, TraceEvent::cli);
            if (!is_screen_access(e)) continue;
            EXPECT_TRUE(raster.status_at(e.time) & VERTICAL) << "access at " << e.time;
            ++per_frame[raster.frame_of(e.time)];
        }
        std::vector<int> counts;
        for (auto &[frame, n] : per_frame)
            counts.push_back(n);
        return counts;
    }
    Raster raster;
};

TEST_F(SnowControl, PutCellStoresOneWordInAHorizontalRetrace) {
    auto trace = traced([] { put_cell(12, 40, 'Q', 0x1E); });
    TokenReader t(tokens(trace, HORIZONTAL));
    EXPECT_STEP(t, horizontal_access('W'));
    EXPECT_STEP(t, at_end());
    expect_all_in_horizontal_retrace(trace);
    auto cells = screen_accesses(trace);
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(cells[0].where, cell_address(0xB8000, 12, 40));
    EXPECT_EQ(cells[0].value, 0x1E51);
}

TEST_F(SnowControl, GetAttributeLoadsOneWordInAHorizontalRetrace) {
    poke_cell(0xB8000, 3, 7, 0xC341);
    int16_t attr = 0;
    auto trace = traced([&] { attr = get_attribute(3, 7); });
    EXPECT_EQ(attr, 0xC3);
    TokenReader t(tokens(trace, HORIZONTAL));
    EXPECT_STEP(t, horizontal_access('R'));
    EXPECT_STEP(t, at_end());
    expect_all_in_horizontal_retrace(trace);
    EXPECT_EQ(screen_accesses(trace).at(0).where, cell_address(0xB8000, 3, 7));
}

/* 400 characters take about 400 scan lines, so the text runs through a vertical blank, where
   the status bit stays set for many lines and a retrace must not be mistaken for a new one. */
TEST_F(SnowControl, PutTextStoresEachCharacterInItsOwnHorizontalRetrace) {
    std::string text;
    for (int i = 0; i < 400; ++i)
        text += (char)('A' + i % 26);
    auto trace = traced([&] { put_text(10, 0, text.c_str(), 0x4F); });
    TokenReader t(tokens(trace, HORIZONTAL));
    for (int i = 0; i < 400; ++i)
        ASSERT_STEP(t, horizontal_access('W')) << " character " << i;
    EXPECT_STEP(t, at_end());
    expect_all_in_horizontal_retrace(trace);
    auto cells = screen_accesses(trace);
    ASSERT_EQ(cells.size(), 400u);
    for (size_t i = 0; i < cells.size(); ++i) {
        EXPECT_EQ(cells[i].where, 0xB8000 + 10 * 160 + 2 * i);
        EXPECT_EQ(cells[i].value, 0x4F00 | (uint8_t)text[i]);
    }
    EXPECT_GT(cells.back().time - cells.front().time, raster.frame_clocks())
        << "the text did not run through a vertical blank";
}

TEST_F(SnowControl, EmptyTextTouchesNeitherPortNorBuffer) {
    auto trace = traced([] { put_text(0, 0, "", 0x07); });
    EXPECT_TRUE(trace.empty()) << tokens(trace, HORIZONTAL);
}

struct FillCase {
    int rows;
    std::vector<int> rows_per_retrace;
};

class SnowControlFill : public SnowControl, public ::testing::WithParamInterface<FillCase> {};

TEST_P(SnowControlFill, FillsAtMostThreeRowsPerVerticalRetrace) {
    const FillCase &c = GetParam();
    const int top = 2, left = 5, length = 60;
    auto trace = traced([&] { fill_rect(top, left, (int16_t)c.rows, length, 0xB1, 0x2A); });

    TokenReader t(tokens(trace, VERTICAL));
    for (int n : c.rows_per_retrace) {
        ASSERT_STEP(t, vertical_wait());
        ASSERT_STEP(t, exactly('W', n * length));
    }
    EXPECT_STEP(t, at_end());

    std::vector<int> expected;
    for (int n : c.rows_per_retrace)
        expected.push_back(n * length);
    EXPECT_EQ(accesses_per_vertical_retrace(trace), expected);

    auto cells = screen_accesses(trace);
    ASSERT_EQ(cells.size(), (size_t)(c.rows * length));
    for (int r = 0; r < c.rows; ++r)
        for (int i = 0; i < length; ++i) {
            const TraceEvent &e = cells[r * length + i];
            EXPECT_EQ(e.where, cell_address(0xB8000, top + r, left + i));
            EXPECT_EQ(e.value, 0x2AB1);
        }
}

INSTANTIATE_TEST_SUITE_P(Rows, SnowControlFill,
                         ::testing::Values(FillCase{1, {1}}, FillCase{3, {3}}, FillCase{4, {3, 1}},
                                           FillCase{7, {3, 3, 1}},
                                           FillCase{25, {3, 3, 3, 3, 3, 3, 3, 3, 1}}),
                         [](const auto &info) { return std::to_string(info.param.rows) + "rows"; });

/* A fill that begins while the previous one's retrace is still on waits for the next one. */
TEST_F(SnowControl, FillStartedInsideARetraceWaitsForTheNext) {
    auto trace = traced([] {
        fill_rect(0, 0, 1, 80, 'x', 0x07);
        fill_rect(1, 0, 1, 80, 'y', 0x07);
    });
    TokenReader t(tokens(trace, VERTICAL));
    EXPECT_STEP(t, vertical_wait());
    EXPECT_STEP(t, exactly('W', 80));
    TokenReader still_in_retrace = t;
    EXPECT_STEP(still_in_retrace, one('H'));
    EXPECT_STEP(t, vertical_wait());
    EXPECT_STEP(t, exactly('W', 80));
    EXPECT_STEP(t, at_end());
    EXPECT_EQ(accesses_per_vertical_retrace(trace), (std::vector<int>{80, 80}));
}

TEST_F(SnowControl, SaveScreenReadsTenPortionsInTenVerticalRetraces) {
    for (int i = 0; i < 2000; ++i)
        host::write_word(0xB8000 + 2 * i, (uint16_t)(i * 7919));
    static uint8_t buffer[SCREEN_BYTES];
    auto trace = traced([] { save_screen(buffer); });
    TokenReader t(tokens(trace, VERTICAL));
    for (int k = 0; k < 10; ++k) {
        ASSERT_STEP(t, vertical_wait()) << " portion " << k;
        ASSERT_STEP(t, exactly('R', 200)) << " portion " << k;
    }
    EXPECT_STEP(t, at_end());
    EXPECT_EQ(accesses_per_vertical_retrace(trace), std::vector<int>(10, 200));
    auto cells = screen_accesses(trace);
    ASSERT_EQ(cells.size(), 2000u);
    for (int i = 0; i < 2000; ++i) {
        EXPECT_EQ(cells[i].where, 0xB8000u + 2 * i);
        EXPECT_EQ(buffer[2 * i] | buffer[2 * i + 1] << 8, (uint16_t)(i * 7919));
    }
}

TEST_F(SnowControl, RestoreScreenWritesTenPortionsInTenVerticalRetraces) {
    static uint8_t buffer[SCREEN_BYTES];
    for (int i = 0; i < SCREEN_BYTES; ++i)
        buffer[i] = (uint8_t)(i * 31 + 5);
    auto trace = traced([] { restore_screen(buffer); });
    TokenReader t(tokens(trace, VERTICAL));
    for (int k = 0; k < 10; ++k) {
        ASSERT_STEP(t, vertical_wait()) << " portion " << k;
        ASSERT_STEP(t, exactly('W', 200)) << " portion " << k;
    }
    EXPECT_STEP(t, at_end());
    EXPECT_EQ(accesses_per_vertical_retrace(trace), std::vector<int>(10, 200));
    auto cells = screen_accesses(trace);
    ASSERT_EQ(cells.size(), 2000u);
    for (int i = 0; i < 2000; ++i)
        EXPECT_EQ(cells[i].where, 0xB8000u + 2 * i);
    EXPECT_EQ(0, memcmp(host::memory_at(0xB8000), buffer, SCREEN_BYTES));
}

/* The blanked clear is the colour adapter's, snow control or not. */
class ColourClear : public SnowControl, public ::testing::WithParamInterface<bool> {};

TEST_P(ColourClear, BlanksThePictureInAVerticalRetraceAndRestoresTheDataAreaValue) {
    kit_settings.no_snow = GetParam() ? 1 : 0;
    *host::memory_at(bios_data_address(BDA_MODE_CONTROL)) =
        0x09; /* whatever the BIOS last programmed, not a constant */
    auto trace = traced([] { clear_screen(0x5E); });
    TokenReader t(tokens(trace, VERTICAL));
    EXPECT_STEP(t, any('h'));
    EXPECT_STEP(t, one('H'));
    EXPECT_STEP(t, one('o'));
    EXPECT_STEP(t, exactly('W', 2000));
    EXPECT_STEP(t, one('o'));
    EXPECT_STEP(t, at_end());
    std::vector<TraceEvent> outs;
    for (const TraceEvent &e : trace)
        if (e.kind == TraceEvent::port_out) outs.push_back(e);
    ASSERT_EQ(outs.size(), 2u);
    EXPECT_EQ(outs[0].where, 0x3D8u);
    EXPECT_EQ(outs[0].value, 0x25);
    EXPECT_TRUE(raster.status_at(outs[0].time) & VERTICAL);
    EXPECT_EQ(outs[1].where, 0x3D8u);
    EXPECT_EQ(outs[1].value, 0x09);
    EXPECT_EQ(host::video::mode_control(), 0x09);
    for (int i = 0; i < 2000; ++i)
        ASSERT_EQ(host::read_word(0xB8000 + 2 * i), 0x5E20) << "cell " << i;
}

INSTANTIATE_TEST_SUITE_P(NoSnow, ColourClear, ::testing::Bool(), [](const auto &info) {
    return std::string(info.param ? "no_snow" : "snow_allowed");
});

TEST_F(SnowControl, ClearInModeTwoPutsBackModeTwosPicture) {
    set_display_type(DISPLAY_CGA_MONO);
    kit_settings.no_snow = 1;
    auto trace = traced([] { clear_screen(0x07); });
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back().kind, TraceEvent::port_out);
    EXPECT_EQ(trace.back().value, 0x2D); /* the IBM BIOS's value for mode 2 */
    EXPECT_TRUE(host::video::picture_on());
}

/* Without snow control nothing waits: the trace holds the screen accesses alone. */
TEST_F(SnowControl, WithoutSnowControlNothingWaits) {
    kit_settings.no_snow = 0;
    static uint8_t buffer[SCREEN_BYTES];
    auto trace = traced([] {
        put_cell(0, 0, 'a', 0x07);
        get_attribute(0, 0);
        put_text(1, 0, "abc", 0x07);
        fill_rect(2, 0, 7, 10, ' ', 0x07);
        save_screen(buffer);
        restore_screen(buffer);
    });
    EXPECT_EQ(tokens(trace, VERTICAL),
              "WRWWW" + std::string(70, 'W') + std::string(2000, 'R') + std::string(2000, 'W'));
}

/* A hand-edited settings file can ask for snow control with the monochrome display. Port 3DAh
   then belongs to no adapter and reads FFh for ever: the operations must neither wait on it
   nor hang, and the monochrome buffer gets the cells. */
struct MonoCase {
    host::Adapter adapter;
    bool detected; /* else: a colour adapter set to display type 0 */
};

class MonochromeWithSnowControl : public ::testing::TestWithParam<MonoCase> {};

TEST_P(MonochromeWithSnowControl, NeverWaitsOnTheColourAdaptersPort) {
    const MonoCase &c = GetParam();
    boot_detected(c.adapter, c.adapter == host::Adapter::cga ? 3 : 7, true);
    if (!c.detected) set_display_type(DISPLAY_MONO);
    ASSERT_EQ(screen_state.colour_adapter, 0);
    if (c.adapter != host::Adapter::cga) {
        EXPECT_EQ(pc_in(0x3DA), 0xFF);
    }

    static uint8_t buffer[SCREEN_BYTES];
    host::start_trace();
    put_cell(0, 0, 'a', 0x07);
    EXPECT_EQ(get_attribute(0, 0), 0x07);
    put_text(1, 0, "abc", 0x70);
    fill_rect(2, 0, 7, 10, '#', 0x0F);
    save_screen(buffer);
    restore_screen(buffer);
    clear_screen(0x07);
    auto trace = host::take_trace();
    host::stop_trace();
    for (const TraceEvent &e : trace)
        ASSERT_TRUE(is_screen_access(e)) << "event kind " << (int)e.kind << " at " << e.where;
    for (const TraceEvent &e : trace)
        ASSERT_TRUE(e.where >= 0xB0000 && e.where < 0xB0000 + SCREEN_BYTES) << e.where;
    EXPECT_EQ(buffer[2 * 80 * 2 + 1] << 8 | buffer[2 * 80 * 2], 0x0F23);
}

INSTANTIATE_TEST_SUITE_P(Adapters, MonochromeWithSnowControl,
                         ::testing::Values(MonoCase{host::Adapter::mda, true},
                                           MonoCase{host::Adapter::ega_mono, true},
                                           MonoCase{host::Adapter::cga, false}),
                         [](const auto &info) {
                             switch (info.param.adapter) {
                             case host::Adapter::mda:
                                 return std::string("mda");
                             case host::Adapter::ega_mono:
                                 return std::string("ega_mono");
                             default:
                                 return std::string("cga_set_to_type_0");
                             }
                         });

} // namespace

namespace {

/* A colour display type on a machine whose only adapter is monochrome (a hand-edited settings
   file): nothing answers port 3DAh, so the retrace never comes. The program must not hang; the
   first wait gives up and the rest of the run writes without waiting. */
TEST(SilentStatusPort, ColourTypeOnAMonochromeAdapterDoesNotHang) {
    boot_detected(host::Adapter::mda, 7, true);
    set_display_type(DISPLAY_COLOUR);
    ASSERT_NE(screen_state.colour_adapter, 0);
    ASSERT_EQ(pc_in(0x3DA), 0xFF);

    put_text(0, 0, "ok", 0x17);
    fill_rect(1, 0, 7, 80, '#', 0x1F);
    clear_screen(0x17);
    put_cell(24, 79, 'z', 0x1E);
    EXPECT_EQ(colour_cell(24, 79), 0x1E7A);
    EXPECT_EQ(colour_cell(0, 0), 0x1720);

    host::start_trace();
    put_text(2, 0, "abc", 0x17);
    auto trace = host::take_trace();
    host::stop_trace();
    size_t port_reads = 0;
    for (const TraceEvent &e : trace)
        port_reads += e.kind == TraceEvent::port_in;
    EXPECT_EQ(port_reads, 0u) << "the waits are given up for the rest of the run";
}

} // namespace

namespace {

/* Once a wait has given up on the silent port, the rest of the same operation must not poll
   it again: every further wait would take as long as the first, and a line of text or a screen
   save would stand still for minutes on a slow machine. */
struct SilentCase {
    const char *name;
    void (*op)();
};

void PrintTo(const SilentCase &c, std::ostream *os) {
    *os << c.name;
}

uint8_t silent_buffer[SCREEN_BYTES];

class SilentStatusPortOperation : public ::testing::TestWithParam<SilentCase> {};

TEST_P(SilentStatusPortOperation, StopsPollingOnceTheFirstWaitGivesUp) {
    boot_detected(host::Adapter::mda, 7, true);
    set_display_type(DISPLAY_COLOUR);
    host::start_trace();
    GetParam().op();
    auto trace = host::take_trace();
    host::stop_trace();
    size_t first_access = trace.size();
    for (size_t i = 0; i < trace.size() && first_access == trace.size(); ++i)
        if (is_screen_access(trace[i])) first_access = i;
    ASSERT_LT(first_access, trace.size()) << "the operation reached the buffer";
    for (size_t i = first_access; i < trace.size(); ++i)
        ASSERT_NE(trace[i].kind, TraceEvent::port_in) << "event " << i << " of " << trace.size();
}

INSTANTIATE_TEST_SUITE_P(
    Operations, SilentStatusPortOperation,
    ::testing::Values(SilentCase{"put_text", [] { put_text(0, 0, "abcdefgh", 0x17); }},
                      SilentCase{"fill_rect", [] { fill_rect(0, 0, 7, 80, ' ', 0x17); }},
                      SilentCase{"save_screen", [] { save_screen(silent_buffer); }},
                      SilentCase{"restore_screen", [] { restore_screen(silent_buffer); }}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace

namespace {

/* A host that polls the status port very fast: machine time moves on by 5 ns at every look at
   the clock, so that a frame takes millions of polls. A genuine wait for the retrace, which
   comes within a frame, must be waited out all the same, and the port never taken for a
   silent one. */
uint64_t fast_host_ns = 0;
uint64_t fast_host_clock() {
    return fast_host_ns += 5;
}

TEST(FastHost, WaitsOutAGenuineRetraceHoweverManyPollsItTakes) {
    host::set_monotonic_source(fast_host_clock);
    host::Config config = qxtest::virtual_pc(host::Adapter::cga, 3);
    config.clock = host::ClockKind::real;
    host::reset(config);
    kit_settings = kit_settings_record{};
    detect_display();
    kit_settings.no_snow = 1;

    /* The second fill begins inside the first one's retrace and waits nearly a frame for the
       next. */
    fill_rect(0, 0, 1, 80, 'x', 0x07);
    const uint64_t before = host::now();
    fill_rect(1, 0, 1, 80, 'y', 0x07);
    EXPECT_GT(host::now() - before, 19912u * 3 / 4) << "the wait was cut short";
    host::start_trace();
    put_text(2, 0, "ok", 0x17);
    auto trace = host::take_trace();
    host::stop_trace();
    size_t port_reads = 0;
    for (const TraceEvent &e : trace)
        port_reads += e.kind == TraceEvent::port_in;
    EXPECT_GT(port_reads, 0u) << "the status port was given up as silent";
    EXPECT_EQ(colour_cell(1, 79), 0x0779);

    host::set_monotonic_source(nullptr);
    qxtest::boot_virtual_pc();
}

} // namespace
