/*
 * Where the host PC's processor core meets the rest of the machine: its IN and OUT
 * instructions, the software interrupts that the machine's own BIOS and DOS services answer,
 * and writes that change what the screen shows. One small file, so that the core follows the
 * machine's dispatch wherever that lives.
 */
#ifndef QX_HOST_CPU_IO_H
#define QX_HOST_CPU_IO_H

#include <cstdint>

#include "platform/host/machine/pc_memory.h"
#include "platform/pc.h"

namespace host::cpu {

uint8_t port_in(uint16_t port);
void port_out(uint16_t port, uint8_t value);
/* INT n whose vector is 0000h:0000h: the machine's service for n, as pc_int gives it. */
void machine_service(uint8_t n, pc_regs &r);
/* The core wrote memory at address (after the write), in the video segments, which the screen
   may show (in_video_segments). */
void memory_written(uint32_t address);

} // namespace host::cpu

#endif
