/*
 * A key script as the keyboard's key source: a script given whole (QX_KEYS) is typed ahead
 * before the program starts; one on standard input is read when the first key is wanted, so
 * that a program that never reads a key never waits for standard input.
 */
#ifndef QX_HOST_SCRIPT_KEYS_H
#define QX_HOST_SCRIPT_KEYS_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/host/machine/front_end.h"

namespace host {

class ScriptKeys final : public KeySource {
  public:
    /* The keys of a script; with none, the script on standard input. */
    void reset(const std::optional<std::vector<uint16_t>> &keys);

    void typed_ahead(std::vector<uint16_t> &keys) override;
    /* Waiting changes nothing: a script has no more keys than it has. */
    bool next_key(uint16_t &word, bool wait) override;

  private:
    std::vector<uint16_t> keys_;
    std::size_t next_ = 0;
    bool stdin_pending_ = false;
};

} // namespace host

#endif
