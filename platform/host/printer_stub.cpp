/*
 * Placeholder printer device until its emulation exists.
 */
#include "platform/host/devices.h"
#include "platform/host/machine.h"
#include "platform/runtime.h"

namespace host {
namespace printer {
void reset(const Config &) {}
void int17(pc_regs &r) { r.ax = reg_pair(0x01, reg_lo(r.ax)); }
void shutdown() {}
} // namespace printer
} // namespace host
