/*
 * Key scripts: the keyboard of a test or of a scripted run. Tokens separated by blanks; a token
 * of one character is that character's key, a double-quoted text types its characters, a name
 * (any case) names a key (Enter, Esc, Tab, Backspace, Space, Up, Down, Left, Right, Home, End,
 * PgUp, PgDn, Ins, Del, F1 to F10, Ctrl+Left, Ctrl+Right, Ctrl+PgUp, Ctrl+PgDn), and 0xHHHH is a
 * raw BIOS key word (pc_keys.h).
 */
#ifndef QX_HOST_KEY_SCRIPT_H
#define QX_HOST_KEY_SCRIPT_H

#include <cstdint>
#include <string>
#include <vector>

namespace host {

/* Parses a script into BIOS key words; false with a reason in error on a bad token. */
bool parse_key_script(const std::string &script, std::vector<uint16_t> &keys, std::string &error);

/* The keys of a script written into code (a test's, a benchmark's), where a bad token is a
   fault of that code: it throws std::invalid_argument with the reason. */
std::vector<uint16_t> keys_of_script(const std::string &script);

} // namespace host

#endif
