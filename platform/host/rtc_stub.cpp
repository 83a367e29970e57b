/*
 * Placeholder rtc device until its emulation exists.
 */
#include "platform/host/devices.h"
#include "platform/host/machine.h"
#include "platform/runtime.h"

namespace host {
namespace rtc {
void reset(const Config &) {}
void int1a(pc_regs &r) { r.flags |= PC_CARRY; }
} // namespace rtc
} // namespace host
