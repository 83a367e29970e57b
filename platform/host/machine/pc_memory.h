/*
 * The PC's 1 MiB of real-mode memory, in pages the system hands out zeroed: a new machine
 * costs no clearing at all, and clearing it again gives the pages back, so that a reset costs
 * what the run before it touched, not the whole megabyte.
 */
#ifndef QX_HOST_PC_MEMORY_H
#define QX_HOST_PC_MEMORY_H

#include <cstddef>
#include <cstdint>

namespace host {

class PcMemory {
  public:
    static constexpr std::size_t SIZE = 0x100000;
    /* A linear address wraps at 1 MiB, as on the PC: only these bits of it count. */
    static constexpr uint32_t ADDRESS_MASK = SIZE - 1;

    PcMemory();
    ~PcMemory();
    PcMemory(const PcMemory &) = delete;
    PcMemory &operator=(const PcMemory &) = delete;

    uint8_t &operator[](std::size_t address) { return bytes_[address]; }
    uint8_t *data() { return bytes_; }
    std::size_t size() const { return SIZE; }

    /* Every byte 0 again. */
    void clear();

  private:
    uint8_t *bytes_;
    bool mapped_; /* bytes_ are pages of our own mapping, not the heap's */
};

/* The video segments A000h to BFFFh, where the adapters' memory lies: linear addresses from
   VIDEO_FIRST up to, not including, VIDEO_END. One comparison, as the processor core asks on
   every write. */
constexpr uint32_t VIDEO_FIRST = 0xA0000, VIDEO_END = 0xC0000;
inline bool in_video_segments(uint32_t address) {
    return address - VIDEO_FIRST < VIDEO_END - VIDEO_FIRST;
}

} // namespace host

#endif
