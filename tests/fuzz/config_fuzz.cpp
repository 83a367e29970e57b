/*
 * Fuzz target: every QX_* value parser, through the host PC's configuration reader. The first
 * byte of an input gives whether standard input and output are terminals; the rest is a list
 * of settings ended by zero bytes, the first byte of each naming the variable (modulo their
 * number) and the rest being its value. A configuration that is refused must say which
 * variable, as "QX_NAME: why"; one that is taken must be one the machine can be reset to.
 */
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/bios_data.h"
#include "platform/host/machine/config.h"

namespace {

/* The host PC's own list of its variables, taken at the first input: its table is made when
   the host's code is initialised, in an order of its own. */
const std::vector<const char *> &variables() {
    static const std::vector<const char *> names = host::config_variable_names();
    return names;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    const bool stdin_tty = data[0] & 1, stdout_tty = data[0] & 2;
    std::map<std::string, std::string> env;
    size_t i = 1;
    while (i < size) {
        const char *name = variables()[data[i++] % variables().size()];
        std::string value;
        while (i < size && data[i] != 0)
            value += (char)data[i++];
        ++i; /* the zero byte */
        env[name] = value;
    }
    host::Config config;
    std::string error;
    const bool ok = host::parse_config(
        [&](const char *name) {
            auto it = env.find(name);
            return it == env.end() ? nullptr : it->second.c_str();
        },
        stdin_tty, stdout_tty, config, error);
    if (!ok) {
        const size_t colon = error.find(": ");
        if (colon == std::string::npos || !env.count(error.substr(0, colon))) __builtin_trap();
        return 0;
    }
    if (config.start_mode < 0 || config.start_mode > 7) __builtin_trap();
    if (config.start_ticks && *config.start_ticks >= BIOS_TICKS_PER_DAY) __builtin_trap();
    return 0;
}
