/*
 * INT 10h on every adapter against the IBM BIOS: what setting a mode leaves in the buffer and
 * the data area, the cursor functions per page, page selection, and the two character writes
 * that keep the cursor where it is.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "platform/host/devices/video.h"
#include "platform/host/machine/front_end.h"
#include "support/video_fixture.h"

using namespace qxtest;
using host::Adapter;

namespace {

/* The IBM BIOS's figures for modes 0 to 7. */
struct ModeFacts {
    uint8_t mode;
    uint8_t columns;
    uint16_t page_size;
    uint8_t mode_control;
    uint8_t palette;
    uint16_t crtc;
    uint32_t buffer;
    uint16_t blank; /* the cell every position holds afterwards */
    uint16_t shape;
};

const ModeFacts mode_facts[] = {
    {0, 40, 0x0800, 0x2C, 0x30, 0x3D4, 0xB8000, 0x0720, 0x0607},
    {1, 40, 0x0800, 0x28, 0x30, 0x3D4, 0xB8000, 0x0720, 0x0607},
    {2, 80, 0x1000, 0x2D, 0x30, 0x3D4, 0xB8000, 0x0720, 0x0607},
    {3, 80, 0x1000, 0x29, 0x30, 0x3D4, 0xB8000, 0x0720, 0x0607},
    {4, 40, 0x4000, 0x2A, 0x30, 0x3D4, 0xB8000, 0x0000, 0x0607},
    {5, 40, 0x4000, 0x2E, 0x30, 0x3D4, 0xB8000, 0x0000, 0x0607},
    {6, 80, 0x4000, 0x1E, 0x3F, 0x3D4, 0xB8000, 0x0000, 0x0607},
    {7, 80, 0x1000, 0x29, 0x30, 0x3B4, 0xB0000, 0x0720, 0x0B0C},
};

class SetMode : public ::testing::TestWithParam<std::tuple<Adapter, ModeFacts>> {};

TEST_P(SetMode, LeavesBufferDataAreaAndAdapterAsTheBiosDoes) {
    auto [adapter, f] = GetParam();
    boot_virtual_pc(adapter);
    /* Dirty everything the mode set must put right. */
    for (uint32_t a = 0xB0000; a < host::VIDEO_END; a += 2)
        host::write_word(a, 0x4E41);
    int10(0x0100, 0, 0x0000);
    int10(0x0200, 0x0000, 0, 0x0C22);
    int10(0x0200, 0x0300, 0, 0x0405);
    int10(0x0501);
    uint64_t before = host::screen_generation();

    int10(f.mode);

    for (uint32_t a = f.buffer; a < f.buffer + 0x4000; a += 2) {
        ASSERT_EQ(cell(a), f.blank) << std::hex << "at " << a;
    }
    EXPECT_EQ(bda(0x49), f.mode);
    EXPECT_EQ(bda_word(0x4A), f.columns);
    EXPECT_EQ(bda_word(0x4C), f.page_size);
    EXPECT_EQ(bda_word(0x4E), 0);
    for (int p = 0; p < 8; ++p)
        EXPECT_EQ(bda_word(0x50 + 2 * p), 0) << "page " << p;
    EXPECT_EQ(bda(0x60), f.shape & 0xFF); /* end line */
    EXPECT_EQ(bda(0x61), f.shape >> 8);   /* start line */
    EXPECT_EQ(bda(0x62), 0);
    EXPECT_EQ(bda_word(0x63), f.crtc);
    EXPECT_EQ(bda(0x65), f.mode_control);
    EXPECT_EQ(bda(0x66), f.palette);

    pc_regs r = int10(0x0F00);
    EXPECT_EQ(reg_lo(r.ax), f.mode);
    EXPECT_EQ(reg_hi(r.ax), f.columns);
    EXPECT_EQ(reg_hi(r.bx), 0);

    EXPECT_EQ(host::video::mode(), f.mode);
    EXPECT_EQ(host::video::columns(), f.columns);
    EXPECT_EQ(host::video::shown_buffer(), f.buffer);
    EXPECT_EQ(host::video::mode_control(), f.mode_control);
    EXPECT_TRUE(host::video::picture_on());
    EXPECT_EQ(host::video::cursor_position(), 0);
    EXPECT_EQ(host::video::cursor_shape(), f.shape);
    EXPECT_EQ(host::video::active_page(), 0);
    EXPECT_GT(host::screen_generation(), before);
}

INSTANTIATE_TEST_SUITE_P(AllModesOnAllAdapters, SetMode,
                         ::testing::Combine(::testing::ValuesIn(all_adapters),
                                            ::testing::ValuesIn(mode_facts)),
                         [](const auto &info) {
                             return std::string(adapter_name(std::get<0>(info.param))) + "_mode" +
                                    std::to_string(std::get<1>(info.param).mode);
                         });

class Bios : public ::testing::TestWithParam<Adapter> {
  protected:
    void SetUp() override { boot_virtual_pc(GetParam()); }
    uint32_t buffer() const { return default_start_mode(GetParam()) == 7 ? 0xB0000 : 0xB8000; }
};

TEST_P(Bios, CursorShapeIsKeptAndReadBack) {
    for (uint16_t shape : {0x2000, 0x0007, 0x0C0D, 0x0607}) {
        uint64_t before = host::screen_generation();
        int10(0x0100, 0, shape);
        EXPECT_EQ(bda_word(0x60), shape);
        EXPECT_EQ(int10(0x0300).cx, shape);
        EXPECT_EQ(host::video::cursor_shape(), shape);
        EXPECT_GT(host::screen_generation(), before);
    }
}

TEST_P(Bios, CursorPositionIsKeptPerPage) {
    int10(0x0200, 0x0000, 0, 0x1834); /* page 0: row 24, column 52 */
    int10(0x0200, 0x0300, 0, 0x0102); /* page 3 */
    EXPECT_EQ(int10(0x0300, 0x0000).dx, 0x1834);
    EXPECT_EQ(int10(0x0300, 0x0300).dx, 0x0102);
    EXPECT_EQ(int10(0x0300, 0x0100).dx, 0x0000);
    EXPECT_EQ(bda_word(0x50), 0x1834);
    EXPECT_EQ(bda_word(0x56), 0x0102);
    /* Only the shown page's cursor moves on the screen. */
    EXPECT_EQ(host::video::cursor_position(), 0x1834);
}

TEST_P(Bios, ReadCursorGivesShapeAndPositionTogether) {
    int10(0x0100, 0, 0x0507);
    int10(0x0200, 0, 0, 0x0A14);
    pc_regs r = int10(0x0300);
    EXPECT_EQ(r.cx, 0x0507);
    EXPECT_EQ(r.dx, 0x0A14);
}

TEST_P(Bios, SelectPageShowsThatPageAndItsCursor) {
    int10(0x0200, 0x0200, 0, 0x0305);
    uint64_t before = host::screen_generation();
    int10(0x0502);
    EXPECT_EQ(bda(0x62), 2);
    EXPECT_EQ(bda_word(0x4E), 2 * 0x1000);
    EXPECT_EQ(reg_hi(int10(0x0F00).bx), 2);
    EXPECT_EQ(host::video::active_page(), 2);
    EXPECT_EQ(host::video::cursor_position(), 0x0305);
    EXPECT_GT(host::screen_generation(), before);
    uint32_t shown = default_start_mode(GetParam()) == 7 ? 0xB0000 : 0xB8000 + 0x2000;
    EXPECT_EQ(host::video::shown_buffer(), shown);
    /* Moving the cursor of the shown page now moves the one on screen. */
    int10(0x0200, 0x0200, 0, 0x0708);
    EXPECT_EQ(host::video::cursor_position(), 0x0708);
    int10(0x0200, 0x0000, 0, 0x0909);
    EXPECT_EQ(host::video::cursor_position(), 0x0708);
}

TEST_P(Bios, WriteCharacterAndAttributeFillsCountCellsWithoutMovingTheCursor) {
    int10(0x0200, 0, 0, 0x024E); /* row 2, column 78: the cells run on into row 3 */
    uint64_t before = host::screen_generation();
    int10(0x09DB, 0x0070, 4);
    uint32_t at = buffer() + (2 * 80 + 78) * 2;
    EXPECT_EQ(cell(at - 2), 0x0720);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(cell(at + 2 * i), 0x70DB) << i;
    EXPECT_EQ(cell(at + 8), 0x0720);
    EXPECT_EQ(int10(0x0300).dx, 0x024E);
    EXPECT_GT(host::screen_generation(), before);
}

TEST_P(Bios, WriteCharacterKeepsTheAttribute) {
    int10(0x0200, 0, 0, 0x0000);
    int10(0x0941, 0x001E, 3);
    int10(0x0201, 0, 0, 0x0001);
    int10(0x0A5A, 0x00FF, 1); /* BL is no attribute for 0Ah */
    EXPECT_EQ(cell(buffer() + 0), 0x1E41);
    EXPECT_EQ(cell(buffer() + 2), 0x1E5A);
    EXPECT_EQ(cell(buffer() + 4), 0x1E41);
    int10(0x0200, 0, 0, 0x0100);
    int10(0x0AB3, 0, 2); /* on cells the mode set left: light grey on black */
    EXPECT_EQ(cell(buffer() + 160), 0x07B3);
    EXPECT_EQ(cell(buffer() + 162), 0x07B3);
    EXPECT_EQ(cell(buffer() + 164), 0x0720);
    EXPECT_EQ(int10(0x0300).dx, 0x0100);
}

TEST_P(Bios, CountZeroWritesNothing) {
    int10(0x0200, 0, 0, 0x0000);
    int10(0x0941, 0x001E, 0);
    int10(0x0A41, 0, 0);
    EXPECT_EQ(cell(buffer()), 0x0720);
}

TEST_P(Bios, WritesGoToThePageNamedInBh) {
    int10(0x0200, 0x0100, 0, 0x0001);
    int10(0x0943, 0x0170, 1);
    EXPECT_EQ(cell(buffer() + 0x1000 + 2), 0x7043);
    EXPECT_EQ(cell(buffer() + 2), 0x0720);
}

TEST_P(Bios, FortyColumnRowsAreFortyCellsLong) {
    int10(0x0001); /* any adapter takes any mode */
    int10(0x0200, 0, 0, 0x0101);
    int10(0x0958, 0x0007, 1);
    EXPECT_EQ(cell(0xB8000 + (40 + 1) * 2), 0x0758);
}

TEST_P(Bios, BiosReadsModeAndColumnsFromTheDataArea) {
    /* Like the IBM BIOS, 0Fh answers what the data area holds. */
    *host::memory_at(bios_data_address(BDA_MODE)) = 0x02;
    pc_regs r = int10(0x0F00);
    EXPECT_EQ(reg_lo(r.ax), 0x02);
    EXPECT_EQ(reg_hi(r.ax), 80);
}

TEST_P(Bios, UnknownFunctionsLeaveTheRegisters) {
    pc_regs r = int10(0x7F12, 0x3456, 0x789A, 0xBCDE);
    EXPECT_EQ(r.ax, 0x7F12);
    EXPECT_EQ(r.bx, 0x3456);
    EXPECT_EQ(r.cx, 0x789A);
    EXPECT_EQ(r.dx, 0xBCDE);
}

TEST_P(Bios, BiosWritesStayOutOfThePortAndMemoryTrace) {
    host::start_trace();
    int10(0x0003);
    int10(0x0100, 0, 0x2000);
    int10(0x0200, 0, 0, 0x0101);
    int10(0x0941, 0x0007, 5);
    int10(0x0501);
    EXPECT_TRUE(host::take_trace().empty());
    host::stop_trace();
}

INSTANTIATE_TEST_SUITE_P(EveryAdapter, Bios, ::testing::ValuesIn(all_adapters),
                         [](const auto &info) { return std::string(adapter_name(info.param)); });

} // namespace
