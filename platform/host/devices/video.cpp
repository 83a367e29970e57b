/*
 * The display adapters and their BIOS: the IBM monochrome adapter, the colour graphics
 * adapter, and the EGA with a colour or a monochrome monitor. It keeps what the adapter
 * shows (mode, page, cursor, mode control register), answers the status and mode control
 * ports, and serves INT 10h the way the IBM BIOS does, bookkeeping in the BIOS data area.
 *
 * Two views are kept apart on purpose. The BIOS works from the data area, as the real one
 * does, so a program that reads 0040h:0049h or 0040h:0065h sees what it would on a PC. What the
 * screen shows is the adapter's own state, changed only by the BIOS programming it or by the
 * program writing the mode control port; poking the data area moves nothing on screen.
 * The BIOS reaches the adapter directly, so its own port writes stay out of the port trace.
 */
#include "platform/host/devices/video.h"

#include "platform/bios_data.h"
#include "platform/host/machine/device.h"
#include "platform/host/machine/front_end.h"
#include "platform/host/machine/machine.h"

namespace host::video {

namespace {

/* The BIOS keeps its fields of the data area where programs can read them. */
uint8_t &bda(uint16_t field) {
    return *memory_at(bios_data_address(field));
}
uint16_t bda_word(uint16_t field) {
    return read_word(bios_data_address(field));
}
void set_bda_word(uint16_t field, uint16_t value) {
    write_word(bios_data_address(field), value);
}

constexpr uint32_t MONO_BUFFER = 0xB0000;
constexpr uint32_t COLOUR_BUFFER = 0xB8000;
constexpr uint32_t BUFFER_WINDOW = 0x8000; /* each buffer's 32 KB window of the address space */

/* The mode control values the IBM BIOS programs for modes 0 to 7. */
constexpr uint8_t mode_control_table[8] = {0x2C, 0x28, 0x2D, 0x29, 0x2A, 0x2E, 0x1E, 0x29};

struct ModeInfo {
    uint8_t columns;
    uint16_t page_size;
    bool graphics;
    bool mono;
    uint8_t mode_control;
};

/* Mode numbers above 7 have no table entry in the IBM BIOS; they get mode 3's geometry so
   that a program that sets one again at its end still finds a sane text screen. */
ModeInfo mode_info(uint8_t mode) {
    uint8_t m = mode <= 7 ? mode : 3;
    ModeInfo info{};
    /* 320-dot modes have 40 columns, the graphics modes 4 and 5 as well as text modes 0 and 1. */
    info.columns = (m == 0 || m == 1 || m == 4 || m == 5) ? 40 : 80;
    info.page_size = (m == 0 || m == 1) ? 0x0800 : (m >= 4 && m <= 6) ? 0x4000 : 0x1000;
    info.graphics = m >= 4 && m <= 6;
    info.mono = m == 7;
    info.mode_control = mode_control_table[m];
    return info;
}

bool colour_adapter(Adapter a) {
    return a == Adapter::cga || a == Adapter::ega;
}
bool ega_adapter(Adapter a) {
    return a == Adapter::ega || a == Adapter::ega_mono;
}

/* What the adapter shows. */
struct Shown {
    Adapter adapter = Adapter::ega;
    uint8_t mode = 3;
    uint8_t page = 0;
    uint16_t cursor = 0; /* of the shown page */
    uint16_t shape = 0x0607;
    uint8_t mode_control = 0x29;
};

Shown shown;

uint16_t mode_control_port() {
    return colour_adapter(shown.adapter) ? 0x3D8 : 0x3B8;
}
uint16_t status_port() {
    return colour_adapter(shown.adapter) ? 0x3DA : 0x3BA;
}

uint32_t buffer_base(uint8_t mode) {
    return mode_info(mode).mono ? MONO_BUFFER : COLOUR_BUFFER;
}

void set_mode(uint8_t mode) {
    ModeInfo info = mode_info(mode);
    uint32_t base = buffer_base(mode);
    /* Text modes get blanks in light grey on black, graphics modes all pixels off; the whole
       window, so that every page starts clean. */
    for (uint32_t a = base; a < base + BUFFER_WINDOW; a += 2)
        write_word(a, info.graphics ? 0x0000 : 0x0720);

    uint16_t shape = info.mono ? 0x0B0C : 0x0607;
    bda(BDA_MODE) = mode;
    set_bda_word(BDA_COLUMNS, info.columns);
    set_bda_word(BDA_PAGE_SIZE, info.page_size);
    set_bda_word(BDA_PAGE_START, 0);
    for (uint32_t p = 0; p < 8; ++p)
        set_bda_word(BDA_CURSOR_POS + 2 * p, 0);
    set_bda_word(BDA_CURSOR_SHAPE, shape);
    bda(BDA_ACTIVE_PAGE) = 0;
    set_bda_word(BDA_CRTC_BASE, info.mono ? 0x3B4 : 0x3D4);
    bda(BDA_MODE_CONTROL) = info.mode_control;
    bda(BDA_PALETTE) = mode == 6 ? 0x3F : 0x30;

    shown.mode = mode;
    shown.page = 0;
    shown.cursor = 0;
    shown.shape = shape;
    shown.mode_control = info.mode_control;
    screen_changed();
}

/* Cell address of the cursor of a page, as the BIOS computes it from the data area. */
uint32_t cursor_cell(uint8_t page) {
    uint8_t mode = bda(BDA_MODE);
    uint16_t columns = bda_word(BDA_COLUMNS);
    uint16_t pos = bda_word(BDA_CURSOR_POS + 2 * (page & 7));
    uint32_t offset = (uint32_t)page * bda_word(BDA_PAGE_SIZE) +
                      ((uint32_t)reg_hi(pos) * columns + reg_lo(pos)) * 2;
    return buffer_base(mode) + offset;
}

/* Functions 09h and 0Ah: count cells from the cursor on, the cursor staying put. The cells
   run on into the following rows; nothing is written past the adapter's window. The IBM BIOS
   loops count times with LOOP, so a count of 0 would write 65536 cells over everything; here
   it writes none. Graphics modes draw characters as pixels, which nothing here needs. */
void write_cells(uint8_t page, uint8_t ch, int attribute, uint16_t count) {
    uint8_t mode = bda(BDA_MODE);
    if (mode_info(mode).graphics) return;
    uint32_t end = buffer_base(mode) + BUFFER_WINDOW;
    uint32_t a = cursor_cell(page);
    for (uint16_t i = 0; i < count && a + 1 < end; ++i, a += 2) {
        *memory_at(a) = ch;
        if (attribute >= 0) *memory_at(a + 1) = (uint8_t)attribute;
    }
    if (count) screen_changed();
}

void set_cursor_position(uint8_t page, uint16_t position) {
    page &= 7;
    set_bda_word(BDA_CURSOR_POS + 2 * page, position);
    if (page == bda(BDA_ACTIVE_PAGE)) {
        shown.cursor = position;
        screen_changed();
    }
}

void select_page(uint8_t page) {
    page &= 7;
    bda(BDA_ACTIVE_PAGE) = page;
    set_bda_word(BDA_PAGE_START, (uint16_t)(page * bda_word(BDA_PAGE_SIZE)));
    shown.page = page;
    shown.cursor = bda_word(BDA_CURSOR_POS + 2 * page);
    screen_changed();
}

void ega_information(pc_regs &r) {
    if (!ega_adapter(shown.adapter)) return; /* no EGA BIOS: BL stays 10h */
    bool mono = shown.adapter == Adapter::ega_mono;
    r.bx = reg_pair(mono ? 1 : 0, 0x03); /* 256 KB on the card */
    /* Feature bits 0; switches: enhanced colour display, or monochrome display, primary. */
    r.cx = reg_pair(0x00, mono ? 0x0B : 0x09);
}

/* The raster of the IBM colour adapter. Its 14.31818 MHz dot clock is 12 timer clocks'
   worth: one timer clock is 12 dots. The 6845 is programmed for 114 characters of 8 dots a
   line (912 dots, 76 timer clocks), 640 of them displayed, and 32 rows of 8 lines plus 6
   adjust lines a frame (262 lines, 19912 timer clocks, 59.92 Hz), 200 lines displayed.
   Vertical sync starts at character row 28 (line 224) in the text and the graphics modes
   alike, and the 6845 holds it for a fixed 16 lines. */
constexpr uint64_t DOTS_PER_CLOCK = 12;
constexpr uint64_t DOTS_PER_LINE = 912;
constexpr uint64_t LINES_PER_FRAME = 262;
constexpr uint64_t VISIBLE_DOTS = 640;
constexpr uint64_t VISIBLE_LINES = 200;
constexpr uint64_t VSYNC_FIRST_LINE = 224;
constexpr uint64_t VSYNC_LINES = 16;

uint8_t colour_status(uint64_t clocks) {
    uint64_t dot = (clocks * DOTS_PER_CLOCK) % (DOTS_PER_LINE * LINES_PER_FRAME);
    uint64_t line = dot / DOTS_PER_LINE, column = dot % DOTS_PER_LINE;
    uint8_t value = 0;
    if (line >= VISIBLE_LINES || column >= VISIBLE_DOTS) value |= 0x01;
    if (line >= VSYNC_FIRST_LINE && line < VSYNC_FIRST_LINE + VSYNC_LINES) value |= 0x08;
    return value;
}

/* The monochrome adapter: 16.257 MHz dots, 98 characters of 9 dots a line (882 dots, 720
   displayed), 26 rows of 14 lines plus 6 a frame (370 lines, 350 displayed). Bit 0 is set
   while not displaying; bit 3 is the video dot itself, read here as dark. */
constexpr uint64_t MONO_DOT_HZ = 16257000;
constexpr uint64_t MONO_DOTS_PER_LINE = 882;
constexpr uint64_t MONO_LINES_PER_FRAME = 370;

uint8_t mono_status(uint64_t clocks) {
    uint64_t frame_dots = MONO_DOTS_PER_LINE * MONO_LINES_PER_FRAME;
    uint64_t dot = (uint64_t)(((unsigned __int128)clocks * MONO_DOT_HZ / PIT_HZ) % frame_dots);
    uint64_t line = dot / MONO_DOTS_PER_LINE, column = dot % MONO_DOTS_PER_LINE;
    return (line >= 350 || column >= 720) ? 0x01 : 0x00;
}

void int10(pc_regs &r) {
    uint8_t al = reg_lo(r.ax), bh = reg_hi(r.bx), bl = reg_lo(r.bx);
    switch (reg_hi(r.ax)) {
    case 0x00:
        set_mode(al);
        break;
    case 0x01:
        set_bda_word(BDA_CURSOR_SHAPE, r.cx);
        shown.shape = r.cx;
        screen_changed();
        break;
    case 0x02:
        set_cursor_position(bh, r.dx);
        break;
    case 0x03:
        r.dx = bda_word(BDA_CURSOR_POS + 2 * (bh & 7));
        r.cx = bda_word(BDA_CURSOR_SHAPE);
        break;
    case 0x05:
        select_page(al);
        break;
    case 0x09:
        write_cells(bh, al, bl, r.cx);
        break;
    case 0x0A:
        write_cells(bh, al, -1, r.cx);
        break;
    case 0x0F:
        r.ax = reg_pair(reg_lo(bda_word(BDA_COLUMNS)), bda(BDA_MODE));
        r.bx = reg_pair(bda(BDA_ACTIVE_PAGE), bl);
        break;
    case 0x12:
        if (bl == 0x10)
            ega_information(r);
        else
            not_provided(0x10, r);
        break;
    default:
        not_provided(0x10, r); /* functions nothing here calls */
        break;
    }
}

void reset(const Config &config) {
    shown = Shown{};
    shown.adapter = config.adapter;
    set_mode((uint8_t)config.start_mode);
}

/* Only the fitted adapter's registers answer; the other family's ports float. */
uint8_t port_in(uint16_t port) {
    if (port != status_port()) return 0xFF;
    return colour_adapter(shown.adapter) ? colour_status(now()) : mono_status(now());
}

void port_out(uint16_t port, uint8_t value) {
    if (port != mode_control_port() || value == shown.mode_control) return;
    shown.mode_control = value;
    screen_changed();
}

/* The monochrome adapter's 6845 and registers at 3B0h to 3BBh (3BCh on is its printer port),
   the colour adapter's at 3D0h to 3DFh; the EGA answers at one or the other, by its monitor. */
const DeviceRegistration video_device({
    .name = "video",
    .ports = {{0x3B0, 0x3BB, port_in, port_out}, {0x3D0, 0x3DF, port_in, port_out}},
    .services = {{0x10, EVERY_FUNCTION, int10}},
    .reset = {reset},
});

} // namespace

Adapter adapter() {
    return shown.adapter;
}
uint8_t mode() {
    return shown.mode;
}
int columns() {
    return mode_info(shown.mode).columns;
}
uint32_t shown_buffer() {
    if (mode_info(shown.mode).mono) return MONO_BUFFER;
    return COLOUR_BUFFER + (uint32_t)shown.page * mode_info(shown.mode).page_size;
}
uint8_t mode_control() {
    return shown.mode_control;
}
bool picture_on() {
    return (shown.mode_control & 0x08) != 0;
}
bool blink_enabled() {
    return (shown.mode_control & 0x20) != 0;
}
uint16_t cursor_position() {
    return shown.cursor;
}
uint16_t cursor_shape() {
    return shown.shape;
}
uint8_t active_page() {
    return shown.page;
}

} // namespace host::video
