/*
 * Test view of the keyboard: keys can be queued directly, ahead of the script.
 */
#ifndef QX_HOST_KEYBOARD_H
#define QX_HOST_KEYBOARD_H

#include <cstddef>
#include <cstdint>

namespace host::keyboard {
void push_key(uint16_t word);
std::size_t keys_queued();
} // namespace host::keyboard

#endif
