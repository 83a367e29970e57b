/*
 * Placeholder speaker device until its emulation exists.
 */
#include "platform/host/devices.h"
#include "platform/host/machine.h"
#include "platform/runtime.h"

namespace host {
namespace speaker {
void reset(const Config &) {}
void shutdown() {}
} // namespace speaker
} // namespace host
