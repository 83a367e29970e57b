/*
 * Key scripts as the keyboard's key source.
 */
#include "platform/host/machine/script_keys.h"

#include <iostream>
#include <iterator>
#include <string>

#include "platform/host/base/exit_codes.h"
#include "platform/host/machine/key_script.h"
#include "platform/host/machine/machine.h"

namespace host {

void ScriptKeys::reset(const std::optional<std::vector<uint16_t>> &keys) {
    keys_ = keys.value_or(std::vector<uint16_t>{});
    next_ = 0;
    stdin_pending_ = !keys;
}

void ScriptKeys::typed_ahead(std::vector<uint16_t> &keys) {
    keys.insert(keys.end(), keys_.begin() + (std::ptrdiff_t)next_, keys_.end());
    next_ = keys_.size();
}

bool ScriptKeys::next_key(uint16_t &word, bool) {
    if (stdin_pending_) {
        stdin_pending_ = false;
        std::string script((std::istreambuf_iterator<char>(std::cin)),
                           std::istreambuf_iterator<char>());
        std::string error;
        if (!parse_key_script(script, keys_, error))
            fail(EXIT_BAD_INPUT, ("key script on standard input: " + error).c_str());
    }
    if (next_ >= keys_.size()) return false;
    word = keys_[next_++];
    return true;
}

} // namespace host
