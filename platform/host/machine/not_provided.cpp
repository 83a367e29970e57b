/*
 * What the machine does with a software interrupt function it does not provide: nothing in
 * the host edition, a machine error that names the function where a DOS program runs.
 */
#include <cstdio>

#include "platform/host/base/exit_codes.h"
#include "platform/host/machine/device.h"
#include "platform/host/machine/machine.h"

namespace host {

namespace {

bool fatal = false;

} // namespace

void set_unprovided_is_fatal(bool is_fatal) {
    fatal = is_fatal;
}

void not_provided(uint8_t vector, const pc_regs &r) {
    if (!fatal) return;
    char message[64];
    const unsigned function = reg_hi(r.ax);
    if (vector == 0x21)
        std::snprintf(message, sizeof message, "DOS function %02Xh is not provided", function);
    else if (vector >= 0x10 && vector < 0x20)
        std::snprintf(message, sizeof message, "BIOS function INT %02Xh AH=%02Xh is not provided",
                      vector, function);
    else
        std::snprintf(message, sizeof message, "INT %02Xh (AH=%02Xh) is not provided", vector,
                      function);
    fail(EXIT_MACHINE_ERROR, message);
}

} // namespace host
