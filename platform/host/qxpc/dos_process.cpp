/*
 * The DOS services a program loaded by qxpc calls that the host edition's program code has no
 * use for: the program's end (INT 20h, INT 21h 00h; 4Ch is the host's), its PSP (51h, 62h),
 * the break flag (33h), a string to the console (09h), the standard handles (40h, and 44h's
 * device information) and the console's line ends.
 *
 * DOS ends a console line with CR LF, Linux with LF: on the way to standard output and error a
 * CR just before an LF is dropped (as scripts/dosrun shows DOSBox's output), so that a program
 * writes the same lines under qxpc as the host edition does; a CR alone stays. The console is
 * the host's, held while the full-screen display owns the terminal, as for every executable.
 */
#include "platform/host/devices/console.h"
#include "platform/host/devices/dos_psp.h"
#include "platform/host/machine/device.h"
#include "platform/host/machine/machine.h"
#include "platform/runtime.h"

namespace host::qxpc {

namespace {

/* Handles below this are the standard devices (CON, CON, CON, AUX, PRN), no files. */
constexpr uint16_t FIRST_FILE_HANDLE = 5;

/* The standard handles that lead to the console, and where each writes. */
int console_fd(uint16_t handle) {
    return handle <= 1 ? 1 : handle == 2 ? 2 : -1;
}

bool break_checking = false; /* BREAK OFF, as DOS starts */
int held_cr_fd = -1;         /* a CR written last to this descriptor, waiting to see an LF */

void write_held_cr() {
    if (held_cr_fd < 0) return;
    console::write(held_cr_fd, "\r", 1);
    held_cr_fd = -1;
}

/* Console bytes with CR LF as LF; a CR at the end waits for the next write. */
void console_out(int fd, const uint8_t *bytes, std::size_t n) {
    if (held_cr_fd >= 0 && held_cr_fd != fd) write_held_cr();
    std::string out;
    out.reserve(n + 1);
    if (held_cr_fd == fd) {
        held_cr_fd = -1;
        if (n == 0 || bytes[0] != '\n') out += '\r';
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (bytes[i] == '\r') {
            if (i + 1 == n) {
                held_cr_fd = fd;
                break;
            }
            if (bytes[i + 1] == '\n') continue;
        }
        out += (char)bytes[i];
    }
    if (!out.empty()) console::write(fd, out.data(), out.size());
}

void succeed(pc_regs &r) {
    r.flags &= (uint16_t)~PC_CARRY;
}

bool handle_function(uint8_t function) {
    return function == 0x3E || function == 0x3F || function == 0x40 || function == 0x42 ||
           function == 0x45 || function == 0x46;
}

/* 02h and 40h on a standard handle go to the console here, before the host's DOS, whose
   file handles begin after the standard five; the standard handles' other uses are not
   provided. */
bool console_gate(uint8_t vector, pc_regs &r) {
    if (vector != 0x21) return false;
    if (handle_function(reg_hi(r.ax)) && r.bx < FIRST_FILE_HANDLE &&
        !(reg_hi(r.ax) == 0x40 && console_fd(r.bx) >= 0)) {
        not_provided(0x21, r);
        return true;
    }
    switch (reg_hi(r.ax)) {
    case 0x02: {
        const uint8_t c = reg_lo(r.dx);
        console_out(1, &c, 1);
        r.ax = reg_pair(0x02, c);
        return true;
    }
    case 0x40: {
        const int fd = console_fd(r.bx);
        if (fd < 0) return false; /* a file */
        std::string bytes(r.cx, '\0');
        for (uint16_t i = 0; i < r.cx; ++i)
            bytes[i] = (char)*memory_at(linear_address(r.ds, (uint16_t)(r.dx + i)));
        console_out(fd, (const uint8_t *)bytes.data(), bytes.size());
        r.ax = r.cx;
        succeed(r);
        return true;
    }
    default:
        return false;
    }
}

/* INT 20h and INT 21h 00h: the program ends with exit code 0. */
void end_program(pc_regs &) {
    qx_exit(0);
}

/* 09h: the text at DS:DX up to a '$'. */
void print_string(pc_regs &r) {
    std::string text;
    for (uint16_t off = r.dx;; off = (uint16_t)(off + 1)) {
        const uint8_t c = *memory_at(linear_address(r.ds, off));
        if (c == '$') break;
        text += (char)c;
        if (text.size() > 0xFFFF) break; /* no '$' in the whole segment */
    }
    console_out(1, (const uint8_t *)text.data(), text.size());
    r.ax = reg_pair(0x09, '$');
}

/* 33h: Ctrl+Break checking, 00h to read it into DL, 01h to set it from DL. Nothing here sends
   a Ctrl+C to a program, so the flag is only kept. */
void break_flag(pc_regs &r) {
    switch (reg_lo(r.ax)) {
    case 0x00:
        r.dx = reg_pair(reg_hi(r.dx), break_checking ? 1 : 0);
        break;
    case 0x01:
        break_checking = reg_lo(r.dx) != 0;
        break;
    default:
        not_provided(0x21, r);
    }
}

/* 44h 00h: the device information of a standard handle to the console. That of AUX, PRN
   and files is not provided. */
void device_information(pc_regs &r) {
    if (reg_lo(r.ax) != 0x00 || r.bx > 2) return not_provided(0x21, r);
    r.dx = 0x80D3; /* a character device, the console: standard input and output, clock */
    succeed(r);
}

/* 51h and 62h: the running program's PSP in BX. */
void get_psp(pc_regs &r) {
    r.bx = psp_segment();
}

void reset(const Config &) {
    break_checking = false;
    held_cr_fd = -1;
}

const DeviceRegistration qxpc_dos_device({
    .name = "qxpc dos",
    .services = {{0x20, EVERY_FUNCTION, end_program},
                 {0x21, 0x00, end_program},
                 {0x21, 0x09, print_string},
                 {0x21, 0x33, break_flag},
                 {0x21, 0x44, device_information},
                 {0x21, 0x51, get_psp},
                 {0x21, 0x62, get_psp}},
    .reset = {reset},
    .shutdown = {write_held_cr},
    .gate = console_gate,
});

} // namespace

} // namespace host::qxpc
