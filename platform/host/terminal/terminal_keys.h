/*
 * Turning what a terminal sends for its keys into the BIOS key words (scan code * 256 + ASCII)
 * that a PC keyboard gives (pc_keys.h). Terminals differ in what they send for the same key, so the
 * decoder knows the sequences of the common ones (xterm and its modifier forms, GNOME Terminal, the
 * Linux console, tmux, screen, rxvt) and takes the terminal's own terminfo strings on top.
 * Where the same bytes mean different keys on different terminals (rxvt's application keypad,
 * its shifted function keys, Alt as the eighth bit), the kind of terminal decides.
 *
 * A lone Esc and the start of a sequence look the same at first; the caller tells the decoder,
 * through expire(), when no further byte came within the escape delay. Esc before a key is Alt
 * only when the terminal sends Alt with that key so, and only when both came at once: bytes read
 * together may still have been typed apart (keys typed ahead while the program was busy), so
 * each read carries the time its bytes arrived.
 */
#ifndef QX_HOST_TERMINAL_KEYS_H
#define QX_HOST_TERMINAL_KEYS_H

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/host/machine/pc_keys.h"

namespace host::terminal {

/* One terminal string and the key word it stands for. */
struct KeySequence {
    std::string bytes;
    uint16_t word;
};

/* The kinds of terminal whose keys need rules of their own, as TERM names them. */
enum class TerminalKind : uint8_t {
    other,
    xterm,         /* Alt may arrive as the eighth bit (metaSendsEscape off) */
    rxvt,          /* keypad sequences with NumLock off, Shift+F1 to F10 as F11 to F20 */
    screen,        /* GNU screen: passes on the eighth-bit Alt of the terminal it runs in */
    tmux,          /* Alt as Esc before the key, or the eighth bit of the terminal it runs in */
    linux_console, /* Shift+F1 to F10 as F11 to F20 */
};

class KeyDecoder {
  public:
    KeyDecoder();
    /* The terminal's own strings from terminfo; they take precedence over the built-in ones. */
    void set_terminal_sequences(const std::vector<KeySequence> &sequences);
    /* Whether bytes from 80h up are UTF-8 (else they are taken as Latin-1). */
    void set_utf8(bool utf8) { utf8_ = utf8; }
    void set_terminal_kind(TerminalKind kind) { kind_ = kind; }
    /* The terminal sends Alt with its cursor and function keys as a modifier parameter
       (CSI 1;3B), so that Esc before such a key's sequence is Esc pressed before the key. */
    void set_alt_by_modifier(bool by_modifier) { alt_by_modifier_ = by_modifier; }
    /* Bytes that arrive more than this after the one before them were typed apart. */
    void set_escape_delay(int ms) { escape_delay_ = ms; }

    /* One read's worth of bytes, which arrived at at_ms (any steady clock in milliseconds):
       an Esc and what came with it may be one key. */
    void feed(const char *data, std::size_t length, int64_t at_ms = 0);
    /* The next complete key; false when none is complete yet. */
    bool next(uint16_t &word);
    /* Bytes are held that may still become a longer sequence. */
    bool pending() const { return !input_.empty(); }
    /* The escape delay has passed: take the held bytes as they are. */
    void expire();
    void clear();

  private:
    void decode(bool expired);
    /* Tries to decode at the start of input_: consumed bytes, 0 when more are needed. */
    std::size_t decode_one(bool expired);
    std::size_t decode_escape(bool expired);
    /* The key sequence at input_[start] (an Esc), with the modifiers added: bytes it takes, 0
       when more are needed, NOT_A_SEQUENCE when the next byte starts none (Esc before a
       character), or BROKEN_SEQUENCE when one is cut off or malformed (the Esc is a key of its
       own, the rest comes as typed). */
    std::size_t decode_sequence(std::size_t start, bool expired, unsigned modifiers,
                                uint16_t &word);
    std::size_t decode_high(bool expired);
    /* A character from A0h up: Latin-1 typed, or Alt as the eighth bit. */
    uint16_t high_character_word(uint32_t code_point) const;
    void emit(uint16_t word);

    static constexpr std::size_t NOT_A_SEQUENCE = (std::size_t)-1;
    static constexpr std::size_t BROKEN_SEQUENCE = (std::size_t)-2;

    std::vector<KeySequence> sequences_;
    /* Byte i of input_ came with the one before it, as one write of the terminal. */
    bool came_with_previous(std::size_t i) const;

    std::string input_;
    std::vector<int64_t> arrived_; /* for each byte of input_, when its read came */
    std::deque<uint16_t> keys_;
    bool utf8_ = true;
    TerminalKind kind_ = TerminalKind::other;
    bool alt_by_modifier_ = false;
    int escape_delay_ = 25;
};

} // namespace host::terminal

#endif
