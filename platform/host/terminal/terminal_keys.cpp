/*
 * The key decoder. Sequences come in three shapes: CSI (ESC [ parameters final), SS3 (ESC O
 * final) and a few fixed strings (the Linux console's F1 to F5, and whatever terminfo names).
 * CSI and SS3 are parsed by their grammar rather than looked up, so that every modifier
 * combination xterm can send (CSI 1;5D, CSI 5;5~ ...) and the rxvt forms decode without a
 * table entry each; a complete sequence that means no PC key is swallowed whole, so that it
 * never arrives as a stream of stray characters.
 *
 * Alt comes in three forms: Esc before the key, xterm's modifier parameter, and the eighth bit
 * set on the character. Esc before a key counts only when the key came with it (within the
 * escape delay, as a terminal writes one key's bytes at once; a person's Esc and next key come
 * apart), and Esc before a whole sequence not at all where the terminal sends Alt with such
 * keys as a modifier parameter: there it is always Esc pressed before the key.
 */
#include "platform/host/terminal/terminal_keys.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/host/screen/cp437.h"

namespace host::terminal {

namespace {

constexpr char ESC = 0x1B;

uint16_t esc_word() {
    return key_word(Key::escape, 0);
}

/* Code points of the code page 437 glyphs, sorted, for typed non-ASCII characters. */
struct GlyphIndex {
    std::vector<std::pair<uint32_t, uint8_t>> entries;
    GlyphIndex() {
        for (int b = 1; b < 256; ++b) {
            if (b >= 0x20 && b < 0x7F) continue;
            const auto *s = (const unsigned char *)cp437_to_utf8((uint8_t)b);
            uint32_t cp = s[0];
            if (s[0] >= 0xE0)
                cp = (uint32_t)(s[0] & 0x0F) << 12 | (s[1] & 0x3F) << 6 | (s[2] & 0x3F);
            else if (s[0] >= 0xC0)
                cp = (uint32_t)(s[0] & 0x1F) << 6 | (s[1] & 0x3F);
            entries.emplace_back(cp, (uint8_t)b);
        }
        std::sort(entries.begin(), entries.end());
    }
    uint8_t find(uint32_t cp) const {
        auto it = std::lower_bound(entries.begin(), entries.end(), std::make_pair(cp, (uint8_t)0));
        return it != entries.end() && it->first == cp ? it->second : 0;
    }
};

const GlyphIndex &glyph_index() {
    static const GlyphIndex index;
    return index;
}

/* The key of a control byte as terminals send it: as the PC keyboard's Ctrl with the key (00h
   for Ctrl+Space and Ctrl+@ too), but LF for Ctrl+Enter and, on most terminals, DEL for
   Backspace. */
uint16_t control_key_word(uint8_t b) {
    switch (b) {
    case 0x0A:
        return key_word(Key::enter, MOD_CTRL);
    case 0x7F:
        return key_word(Key::backspace, 0);
    default:
        return ctrl_key_word(b);
    }
}

/* Keypad keys in application mode (SS3 j to y), as the keypad gives them with NumLock; its
   comma, which the PC's keypad lacks, as the comma key. */
uint16_t keypad_word(char final) {
    static const char keys[] = "jklmnopqrstuvwxy";
    static const char characters[] = "*+,-./0123456789";
    for (int i = 0; keys[i]; ++i)
        if (keys[i] == final) {
            const uint8_t c = (uint8_t)characters[i];
            const uint16_t word = keypad_key_word(c);
            return word ? word : key_word_for_char(c);
        }
    if (final == 'M') return keypad_key_word(0x0D);
    if (final == 'X') return key_word_for_char('=');
    return 0;
}

/* rxvt's application keypad sends SS3 codes only while NumLock is off (with it on, the digits
   themselves), so they are the keypad's cursor and editing keys. */
enum class KeypadKey { none, key, centre };
KeypadKey rxvt_keypad_key(char final, Key &key) {
    static const char finals[] = "wxytvqrspn";
    static const Key keys[] = {Key::home, Key::up,   Key::page_up,   Key::left,   Key::right,
                               Key::end,  Key::down, Key::page_down, Key::insert, Key::del};
    for (int i = 0; finals[i]; ++i)
        if (finals[i] == final) {
            key = keys[i];
            return KeypadKey::key;
        }
    /* the 5 without NumLock gives nothing through the BIOS's keyboard service */
    return final == 'u' ? KeypadKey::centre : KeypadKey::none;
}

bool letter_key(char final, Key &key) {
    switch (final) {
    case 'A':
        key = Key::up;
        return true;
    case 'B':
        key = Key::down;
        return true;
    case 'C':
        key = Key::right;
        return true;
    case 'D':
        key = Key::left;
        return true;
    case 'H':
        key = Key::home;
        return true;
    case 'F':
        key = Key::end;
        return true;
    case 'P':
        key = Key::f1;
        return true;
    case 'Q':
        key = Key::f2;
        return true;
    case 'R':
        key = Key::f3;
        return true;
    case 'S':
        key = Key::f4;
        return true;
    default:
        return false;
    }
}

/* CSI n ~: the VT220 editing and function keys. */
bool tilde_key(int n, Key &key) {
    switch (n) {
    case 1:
    case 7:
        key = Key::home;
        return true;
    case 2:
        key = Key::insert;
        return true;
    case 3:
        key = Key::del;
        return true;
    case 4:
    case 8:
        key = Key::end;
        return true;
    case 5:
        key = Key::page_up;
        return true;
    case 6:
        key = Key::page_down;
        return true;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
        key = (Key)((int)Key::f1 + n - 11);
        return true;
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
        key = (Key)((int)Key::f6 + n - 17);
        return true;
    default:
        return false;
    }
}

/* rxvt and the Linux console send Shift+F1 to F10 as the VT220's F11 to F20 (CSI 23 ~ to
   CSI 34 ~, skipping 27 and 30); their F11 and F12 are the same bytes as Shift+F1 and F2, and
   the PC's keyboard service has no F11 or F12 to give. */
bool shifted_function_key(int n, TerminalKind kind, Key &key) {
    if (kind != TerminalKind::rxvt && kind != TerminalKind::linux_console) return false;
    static const int codes[] = {23, 24, 25, 26, 28, 29, 31, 32, 33, 34};
    for (int i = 0; i < 10; ++i)
        if (codes[i] == n) {
            key = (Key)((int)Key::f1 + i);
            return true;
        }
    return false;
}

/* xterm's modifier parameter (1 + bits); anything out of range counts as none. */
unsigned modifier_bits(int parameter) {
    return parameter >= 2 && parameter <= 16 ? (unsigned)(parameter - 1) & 7u : 0u;
}

/* A key of a character with modifiers, as xterm's modifyOtherKeys (CSI 27;m;c~) and the
   CSI c;m u form send it, which tmux passes on with its extended-keys: the character's key
   with Alt, Ctrl or Shift as the PC keyboard gives it. */
uint16_t other_key_word(int code, unsigned mods) {
    switch (code) {
    case 0x0D:
        return key_word(Key::enter, mods);
    case 0x09:
        return key_word(Key::tab_key, mods);
    case 0x1B:
        return key_word(Key::escape, mods);
    case 0x08:
    case 0x7F:
        return key_word(Key::backspace, mods);
    default:
        break;
    }
    if (code < 0x20 || code > 0x7E) return 0;
    if (mods & MOD_ALT) return alt_key_word((uint8_t)code);
    if (mods & MOD_CTRL) {
        if (code == ' ' || code == '2' || code == '@') return ctrl_key_word(0x00);
        const int c = code >= 'a' && code <= 'z' ? code - 0x20 : code;
        return c >= '@' && c <= '_' ? control_key_word((uint8_t)(c & 0x1F)) : 0;
    }
    return key_word_for_char((uint8_t)code);
}

/* extra: modifiers known from outside the sequence (Alt, from an Esc sent before it). */
uint16_t csi_word(const std::string &parameters, char final, TerminalKind kind, unsigned extra) {
    if (!parameters.empty() && (parameters[0] < '0' || parameters[0] > ';')) return 0; /* private */
    std::vector<int> p;
    int value = -1;
    for (char c : parameters) {
        if (c == ';') {
            p.push_back(value);
            value = -1;
        } else if (c >= '0' && c <= '9') {
            value = (value < 0 ? 0 : value * 10) + (c - '0');
            if (value > 9999) value = 9999;
        } else {
            return 0; /* sub-parameters and the like: no key of ours */
        }
    }
    if (!parameters.empty()) p.push_back(value);
    auto param = [&](size_t i) { return i < p.size() && p[i] >= 0 ? p[i] : 1; };

    Key key;
    switch (final) {
    case 'Z':
        return key_word(Key::tab_key, MOD_SHIFT);
    case 'u':
        return p.size() <= 2 && !parameters.empty()
                   ? other_key_word(param(0), modifier_bits(param(1)) | extra)
                   : 0;
    case 'a':
        return key_word(Key::up, MOD_SHIFT | extra);
    case 'b':
        return key_word(Key::down, MOD_SHIFT | extra);
    case 'c':
        return key_word(Key::right, MOD_SHIFT | extra);
    case 'd':
        return key_word(Key::left, MOD_SHIFT | extra);
    case '~':
    case '^':
    case '$':
    case '@': {
        if (final == '~' && p.size() == 3 && param(0) == 27)
            return other_key_word(param(2), modifier_bits(param(1)) | extra);
        if (p.size() > 2) return 0;
        unsigned mods = modifier_bits(param(1)) | extra;
        if (!tilde_key(param(0), key)) {
            /* rxvt's $ and @ forms of these are Shift with F11 and F12 */
            if (final == '$' || final == '@' || !shifted_function_key(param(0), kind, key))
                return 0;
            mods |= MOD_SHIFT;
        }
        if (final == '^') mods |= MOD_CTRL; /* rxvt */
        if (final == '$') mods |= MOD_SHIFT;
        if (final == '@') mods |= MOD_CTRL | MOD_SHIFT;
        return key_word(key, mods);
    }
    default:
        if (!letter_key(final, key) || p.size() > 2) return 0;
        /* CSI 1;5D, and the older CSI 5D that puts the modifier first */
        return key_word(key, modifier_bits(p.size() == 2   ? param(1)
                                           : p.size() == 1 ? param(0)
                                                           : 1) |
                                 extra);
    }
}

uint16_t ss3_word(int modifier, char final, TerminalKind kind, unsigned extra) {
    Key key;
    switch (final) {
    case 'a':
        return key_word(Key::up, MOD_CTRL | extra); /* rxvt */
    case 'b':
        return key_word(Key::down, MOD_CTRL | extra);
    case 'c':
        return key_word(Key::right, MOD_CTRL | extra);
    case 'd':
        return key_word(Key::left, MOD_CTRL | extra);
    default:
        break;
    }
    if (letter_key(final, key)) return key_word(key, modifier_bits(modifier) | extra);
    if (kind == TerminalKind::rxvt) {
        switch (rxvt_keypad_key(final, key)) {
        case KeypadKey::key:
            return key_word(key, extra);
        case KeypadKey::centre:
            return 0;
        case KeypadKey::none:
            break;
        }
    }
    return keypad_word(final);
}

/* The Alt form of a key word that a terminfo string stands for, a cursor, editing or function
   key's (Key up to F10); other keys' words stay. */
uint16_t with_alt(uint16_t word) {
    for (int k = 0; k <= (int)Key::f10; ++k)
        for (unsigned mods : {0u, (unsigned)MOD_SHIFT, (unsigned)MOD_CTRL})
            if (key_word((Key)k, mods) == word) return key_word((Key)k, mods | MOD_ALT);
    return word;
}

/* Alt as the eighth bit of the character: A0h to FEh are Alt with 20h to 7Eh. */
uint16_t eighth_bit_alt(uint32_t c) {
    return c >= 0xA0 && c <= 0xFE ? alt_key_word((uint8_t)(c - 0x80)) : 0;
}

const std::vector<KeySequence> &builtin_sequences() {
    static const std::vector<KeySequence> sequences = {
        /* the Linux console's F1 to F5 */
        {"\x1b[[A", key_word(Key::f1, 0)}, {"\x1b[[B", key_word(Key::f2, 0)},
        {"\x1b[[C", key_word(Key::f3, 0)}, {"\x1b[[D", key_word(Key::f4, 0)},
        {"\x1b[[E", key_word(Key::f5, 0)},
    };
    return sequences;
}

} // namespace

KeyDecoder::KeyDecoder() {
    sequences_ = builtin_sequences();
}

void KeyDecoder::set_terminal_sequences(const std::vector<KeySequence> &sequences) {
    sequences_.clear();
    for (const KeySequence &s : sequences)
        if (s.bytes.size() >= 2 && s.bytes[0] == ESC && s.word) sequences_.push_back(s);
    const auto &builtin = builtin_sequences();
    sequences_.insert(sequences_.end(), builtin.begin(), builtin.end());
}

void KeyDecoder::feed(const char *data, std::size_t length, int64_t at_ms) {
    input_.append(data, length);
    arrived_.insert(arrived_.end(), length, at_ms);
    decode(false);
}

bool KeyDecoder::came_with_previous(std::size_t i) const {
    return arrived_[i] - arrived_[i - 1] <= escape_delay_;
}

bool KeyDecoder::next(uint16_t &word) {
    if (keys_.empty()) return false;
    word = keys_.front();
    keys_.pop_front();
    return true;
}

void KeyDecoder::expire() {
    decode(true);
}

void KeyDecoder::clear() {
    input_.clear();
    arrived_.clear();
    keys_.clear();
}

void KeyDecoder::emit(uint16_t word) {
    if (word) keys_.push_back(word);
}

void KeyDecoder::decode(bool expired) {
    while (!input_.empty()) {
        std::size_t used = decode_one(expired);
        if (!used) return;
        input_.erase(0, used);
        arrived_.erase(arrived_.begin(), arrived_.begin() + (std::ptrdiff_t)used);
    }
}

std::size_t KeyDecoder::decode_one(bool expired) {
    auto b = (uint8_t)input_[0];
    if (b == (uint8_t)ESC) return decode_escape(expired);
    if (b >= 0x80) return decode_high(expired);
    emit(control_key_word(b));
    return 1;
}

std::size_t KeyDecoder::decode_escape(bool expired) {
    const std::size_t n = input_.size();
    if (n == 1) {
        if (!expired) return 0;
        emit(esc_word());
        return 1;
    }
    /* a person's Esc, and a key typed after it */
    if (!came_with_previous(1)) {
        emit(esc_word());
        return 1;
    }
    uint16_t word = 0;
    if (input_[1] == ESC) {
        /* Alt with a key that sends a sequence, where the terminal sends it so (rxvt, the
           Linux console): an Esc before the key's own sequence, written with it. */
        if (!alt_by_modifier_ && (n < 3 || came_with_previous(2))) {
            const std::size_t used = decode_sequence(1, expired, MOD_ALT, word);
            if (!used) return 0;
            if (used != NOT_A_SEQUENCE && used != BROKEN_SEQUENCE) {
                emit(word);
                return 1 + used;
            }
        }
        emit(esc_word());
        return 1;
    }
    const std::size_t used = decode_sequence(0, expired, 0, word);
    if (!used) return 0;
    if (used == BROKEN_SEQUENCE) {
        emit(esc_word());
        return 1;
    }
    if (used != NOT_A_SEQUENCE) {
        emit(word);
        return used;
    }
    const char second = input_[1];
    if (second >= 0x20 && second <= 0x7E) { /* the terminal's Meta sends ESC before the key */
        emit(alt_key_word((uint8_t)second));
        return 2;
    }
    emit(esc_word());
    return 1;
}

std::size_t KeyDecoder::decode_sequence(std::size_t start, bool expired, unsigned modifiers,
                                        uint16_t &word) {
    const std::size_t n = input_.size() - start;
    if (n < 2) return expired ? NOT_A_SEQUENCE : 0;
    const char *in = input_.data() + start;

    /* Fixed strings first: the Linux console's ESC [ [ A would otherwise read as CSI '['. */
    std::size_t best = 0;
    uint16_t best_word = 0;
    bool longer_possible = false;
    for (const KeySequence &s : sequences_) {
        if (s.bytes.size() <= n) {
            if (s.bytes.size() > best &&
                s.bytes.compare(0, s.bytes.size(), in, s.bytes.size()) == 0) {
                best = s.bytes.size();
                best_word = s.word;
            }
        } else if (s.bytes.compare(0, n, in, n) == 0) {
            longer_possible = true;
        }
    }
    if (longer_possible && !expired) return 0;
    if (best) {
        word = modifiers & MOD_ALT ? with_alt(best_word) : best_word;
        return best;
    }

    const char second = in[1];
    if (second == '[') {
        std::size_t i = 2;
        while (i < n && in[i] >= 0x30 && in[i] <= 0x3F)
            ++i;
        const std::size_t parameters_end = i;
        const std::string parameters(in + 2, parameters_end - 2);
        /* rxvt ends its Shift keys with '$', which ECMA-48 counts as an intermediate byte;
           the replies that use it as one start with a private marker */
        if (i < n && in[i] == '$' && (i == 2 || in[2] <= ';')) {
            word = csi_word(parameters, '$', kind_, modifiers);
            return i + 1;
        }
        while (i < n && in[i] >= 0x20 && in[i] <= 0x2F)
            ++i;
        /* a cut-off sequence: the Esc, then the rest as typed */
        if (i >= n) return expired ? BROKEN_SEQUENCE : 0;
        const char final = in[i];
        if (final < 0x40 || final > 0x7E) return BROKEN_SEQUENCE;
        word = parameters_end == i ? csi_word(parameters, final, kind_, modifiers) : 0;
        return i + 1;
    }
    if (second == 'O') {
        std::size_t i = 2;
        int modifier = 0;
        while (i < n && in[i] >= '0' && in[i] <= '9' && i < 4)
            modifier = modifier * 10 + (in[i++] - '0');
        if (i >= n) return expired ? NOT_A_SEQUENCE : 0; /* Alt+Shift+O, as it turns out */
        const char final = in[i];
        if (final < 0x40 || final > 0x7E) return BROKEN_SEQUENCE;
        word = ss3_word(modifier, final, kind_, modifiers);
        return i + 1;
    }
    return NOT_A_SEQUENCE;
}

uint16_t KeyDecoder::high_character_word(uint32_t code_point) const {
    /* xterm's Alt without metaSendsEscape sets the eighth bit, and GNU screen and tmux pass
       that on as the Latin-1 character (tmux sends Esc before the key only when the terminal
       it runs in sends Alt so): those letters cannot be told from typed ones, and Alt is the
       likelier. */
    if (kind_ == TerminalKind::xterm || kind_ == TerminalKind::screen ||
        kind_ == TerminalKind::tmux)
        if (const uint16_t alt = eighth_bit_alt(code_point)) return alt;
    return glyph_index().find(code_point);
}

std::size_t KeyDecoder::decode_high(bool expired) {
    const auto *s = (const unsigned char *)input_.data();
    const std::size_t n = input_.size();
    if (!utf8_) {
        emit(high_character_word(s[0]));
        return 1;
    }
    const std::size_t length = s[0] >= 0xF0 ? 4 : s[0] >= 0xE0 ? 3 : s[0] >= 0xC2 ? 2 : 1;
    bool valid = length > 1 && s[0] < 0xF5;
    for (std::size_t i = 1; valid && i < length; ++i) {
        if (i >= n) {
            if (!expired) return 0;
            valid = false;
        } else if ((s[i] & 0xC0) != 0x80) {
            valid = false;
        }
    }
    /* A byte that is no UTF-8 is a terminal's eighth-bit Alt (xterm with its UTF-8 off). */
    if (!valid) {
        emit(eighth_bit_alt(s[0]));
        return 1;
    }
    uint32_t cp = s[0] & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i)
        cp = cp << 6 | (s[i] & 0x3F);
    emit(high_character_word(cp));
    return length;
}

} // namespace host::terminal
