/*
 * Test view of the keyboard: keys can be queued directly, ahead of the script.
 */
#ifndef QX_HOST_KEYBOARD_H
#define QX_HOST_KEYBOARD_H

#include <cstddef>
#include <cstdint>
#include <functional>

namespace host::keyboard {
void push_key(uint16_t word);
std::size_t keys_queued();
/* Called at every wait for a key (INT 16h 00h, INT 21h 07h) before the key is taken, so that a
   test sees the screen as the user sees it when pressing that key. reset() clears it. */
void on_wait_for_key(std::function<void()> hook);
} // namespace host::keyboard

#endif
