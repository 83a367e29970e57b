/*
 * Placeholder display device until its emulation exists.
 */
#include "platform/host/devices.h"
#include "platform/host/machine.h"
#include "platform/runtime.h"

namespace host {
namespace display {
void reset(const Config &) {}
void refresh(bool) {}
void shutdown() {}
bool active() { return false; }
bool read_key(uint16_t &, int) { return false; }
} // namespace display
} // namespace host
