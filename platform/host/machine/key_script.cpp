/*
 * Key script parsing, with the key words of pc_keys.h.
 */
#include "platform/host/machine/key_script.h"

#include <cctype>
#include <stdexcept>
#include <strings.h>

#include "platform/host/machine/pc_keys.h"

namespace host {

namespace {

/* A key by its name: a character's key, or a key with modifiers. */
struct NamedKey {
    const char *name;
    uint8_t ch;
    Key key = Key::up;
    unsigned modifiers = 0;
    uint16_t word() const { return ch ? key_word_for_char(ch) : key_word(key, modifiers); }
};

const NamedKey named_keys[] = {
    {"Enter", '\r'},
    {"Esc", 0x1B},
    {"Tab", '\t'},
    {"Backspace", '\b'},
    {"Space", ' '},
    {"Up", 0, Key::up, 0},
    {"Down", 0, Key::down, 0},
    {"Left", 0, Key::left, 0},
    {"Right", 0, Key::right, 0},
    {"Home", 0, Key::home, 0},
    {"End", 0, Key::end, 0},
    {"PgUp", 0, Key::page_up, 0},
    {"PgDn", 0, Key::page_down, 0},
    {"Ins", 0, Key::insert, 0},
    {"Del", 0, Key::del, 0},
    {"F1", 0, Key::f1, 0},
    {"F2", 0, Key::f2, 0},
    {"F3", 0, Key::f3, 0},
    {"F4", 0, Key::f4, 0},
    {"F5", 0, Key::f5, 0},
    {"F6", 0, Key::f6, 0},
    {"F7", 0, Key::f7, 0},
    {"F8", 0, Key::f8, 0},
    {"F9", 0, Key::f9, 0},
    {"F10", 0, Key::f10, 0},
    {"Ctrl+Left", 0, Key::left, MOD_CTRL},
    {"Ctrl+Right", 0, Key::right, MOD_CTRL},
    {"Ctrl+PgUp", 0, Key::page_up, MOD_CTRL},
    {"Ctrl+PgDn", 0, Key::page_down, MOD_CTRL},
};

bool parse_hex_word(const std::string &token, uint16_t &word) {
    if (token.size() != 6 || token[0] != '0' || (token[1] != 'x' && token[1] != 'X')) return false;
    unsigned value = 0;
    for (size_t i = 2; i < 6; ++i) {
        if (!std::isxdigit((unsigned char)token[i])) return false;
        value = value * 16 + (unsigned)(std::isdigit((unsigned char)token[i])
                                            ? token[i] - '0'
                                            : std::tolower((unsigned char)token[i]) - 'a' + 10);
    }
    word = (uint16_t)value;
    return true;
}

} // namespace

bool parse_key_script(const std::string &script, std::vector<uint16_t> &keys, std::string &error) {
    size_t i = 0;
    const size_t n = script.size();
    while (i < n) {
        if (std::isspace((unsigned char)script[i])) {
            ++i;
            continue;
        }
        if (script[i] == '"' && i + 1 < n) {
            size_t close = script.find('"', i + 1);
            if (close == std::string::npos) {
                error = "unterminated quoted text in key script";
                return false;
            }
            for (size_t k = i + 1; k < close; ++k) {
                uint16_t w = key_word_for_char((uint8_t)script[k]);
                if (!w) {
                    error = "no key types the character in key script text";
                    return false;
                }
                keys.push_back(w);
            }
            i = close + 1;
            continue;
        }
        size_t end = i;
        while (end < n && !std::isspace((unsigned char)script[end]))
            ++end;
        std::string token = script.substr(i, end - i);
        i = end;
        uint16_t word = 0;
        if (token.size() == 1) {
            word = key_word_for_char((uint8_t)token[0]);
        } else if (!parse_hex_word(token, word)) {
            for (const NamedKey &k : named_keys)
                if (strcasecmp(k.name, token.c_str()) == 0) word = k.word();
            if (!word) {
                error = "unknown key '" + token + "' in key script";
                return false;
            }
        }
        if (!word && token.size() == 1) {
            error = "unknown key '" + token + "' in key script";
            return false;
        }
        keys.push_back(word);
    }
    return true;
}

std::vector<uint16_t> keys_of_script(const std::string &script) {
    std::vector<uint16_t> keys;
    std::string error;
    if (!parse_key_script(script, keys, error)) throw std::invalid_argument(error);
    return keys;
}

} // namespace host
