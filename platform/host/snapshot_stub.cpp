/*
 * Placeholder snapshot device until its emulation exists.
 */
#include "platform/host/devices.h"
#include "platform/host/machine.h"
#include "platform/runtime.h"

namespace host {
namespace snapshot {
void reset(const Config &) {}
void on_key_wait() {}
void at_end() {}
} // namespace snapshot
} // namespace host
