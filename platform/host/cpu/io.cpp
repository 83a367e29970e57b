/*
 * The processor core's ports, services and screen writes, handed to the machine's dispatch:
 * the same pc_in, pc_out and pc_int that program code calls, so the trace, the clock step and
 * the devices see the core's accesses as they see a program's.
 */
#include "platform/host/cpu/io.h"

#include "platform/host/machine/front_end.h"
#include "platform/host/machine/machine.h"

namespace host::cpu {

uint8_t port_in(uint16_t port) {
    return pc_in(port);
}

void port_out(uint16_t port, uint8_t value) {
    pc_out(port, value);
}

/* A service is the machine's own code, which may wait on the wall clock (a key, a printer):
   machine time follows the wall meanwhile, as it does between two runs of the core. */
void machine_service(uint8_t n, pc_regs &r) {
    bool kept = core_keeps_time();
    if (kept) core_keeps_time(false);
    pc_int(n, &r);
    if (kept) core_keeps_time(true);
}

void memory_written(uint32_t address) {
    if (in_video_segments(address)) screen_changed();
}

} // namespace host::cpu
