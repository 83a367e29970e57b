/*
 * The parts of the program runtime that differ by edition, as the host has them: console output
 * through the console device (held while the full-screen display owns the terminal), the heap
 * with the QX_MEMORY limit on the bytes in use, and the program end. Text files are program-side
 * code over INT 21h, which the host PC's DOS answers.
 */
#include "platform/runtime.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/host/devices/console.h"
#include "platform/host/machine/machine.h"
#include "platform/host/program_end.h"

namespace {

/* Formats into text, however long the result; false when the format itself fails. */
bool format(std::string &text, const char *fmt, va_list ap) {
    char small[512];
    va_list copy;
    va_copy(copy, ap);
    int n = std::vsnprintf(small, sizeof small, fmt, copy);
    va_end(copy);
    if (n < 0) return false;
    if ((size_t)n < sizeof small) {
        text.assign(small, (size_t)n);
        return true;
    }
    text.resize((size_t)n + 1);
    std::vsnprintf(text.data(), text.size(), fmt, ap);
    text.resize((size_t)n);
    return true;
}

/* Each heap block carries its size in front, so that a freed block stops counting. */
struct alignas(std::max_align_t) block_header {
    size_t size;
};
uint64_t heap_in_use = 0;

} // namespace

void qx_console_vprintf(int handle, const char *fmt, va_list ap) {
    std::string text;
    if (format(text, fmt, ap)) host::console::write(handle, text.data(), text.size());
}

int qx_vsnprintf(char *buf, size_t size, const char *fmt, va_list ap) {
    return std::vsnprintf(buf, size, fmt, ap);
}

int qx_snprintf(char *buf, size_t size, const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    int n = std::vsnprintf(buf, size, fmt, ap);
    va_end(ap);
    return n;
}

void *qx_alloc(size_t size) {
    const auto &limit = host::machine().config.memory_limit;
    if (limit && (size > *limit || heap_in_use > *limit - size)) return nullptr;
    if (size > SIZE_MAX - sizeof(block_header)) return nullptr;
    auto *h = (block_header *)std::malloc(sizeof(block_header) + size);
    if (!h) return nullptr;
    h->size = size;
    heap_in_use += size;
    return h + 1;
}

void qx_free(void *block) {
    if (!block) return;
    auto *h = (block_header *)block - 1;
    heap_in_use -= h->size;
    std::free(h);
}

void qx_exit(int code) {
    host::finish(code);
}

/* The host PC's rename replaces a plain file where it can, as a save on Linux does; where it
   refuses, that file is not to be replaced by any other way. */
int file_rename_replaces(void) {
    return 1;
}
