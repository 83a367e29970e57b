/*
 * The emulated PC of the host edition: one machine, reset at start, that owns real-mode memory
 * (1 MiB, addressed by segment:offset), the interrupt flag and the clock, and hands software
 * interrupts and port accesses to the devices that registered for them (device.h). It also
 * keeps, for tests, a trace of every port access, of the screen accesses made in between, of
 * the interrupt flag, and on request of the software interrupts (the BIOS and DOS calls).
 */
#ifndef QX_HOST_MACHINE_H
#define QX_HOST_MACHINE_H

#include <cstdint>
#include <vector>

#include "platform/host/machine/config.h"
#include "platform/host/machine/pc_memory.h"
#include "platform/pc.h"

namespace host {

/* Input clock of the 8253 timer, in Hz; the unit of machine time. */
constexpr uint64_t PIT_HZ = 1193182;
/* Machine time that passes on each port, memory or interrupt access in the virtual clock. */
constexpr uint64_t VIRTUAL_STEP = 1;

struct TraceEvent {
    enum Kind : uint8_t { port_in, port_out, mem_read, mem_write, cli, sti, interrupt };
    Kind kind;
    uint8_t width;  /* 1 or 2 bytes (memory), 1 for ports */
    uint32_t where; /* port number, linear address (segment * 16 + offset), interrupt number */
    uint16_t value; /* the value read or written; AX as a software interrupt was raised */
    uint64_t time;  /* machine time in timer clocks */
};

struct Machine {
    Config config;
    PcMemory memory;
    bool interrupts_enabled = true;

    /* Trace: ports, cli/sti, and memory accesses in the video segments A000h to BFFFh; software
       interrupts too when asked for. */
    bool tracing = false;
    bool tracing_interrupts = false;
    std::vector<TraceEvent> trace;

    uint64_t virtual_clocks = 0;
    /* The real clock: machine time 0 fell at this monotonic time (moved on by the time the
       core lost against the wall); while the core keeps the time, core_clocks is the time. */
    uint64_t real_start_ns = 0;
    bool core_time = false;
    uint64_t core_clocks = 0;
};

Machine &machine();

/* Resets the machine, connects the front end the configuration asks for, and resets every
   device, in the order of their reset steps. */
void reset(const Config &config);

/* Machine time in timer clocks since the reset (real or virtual per the configuration). */
uint64_t now();
/* The real clock's source, nanoseconds of a monotonic clock, and the wait on it; null puts
   the system's steady clock (and nanosleep) back. Tests move the source to see runs of hours
   or years in a moment, and a wait of their own moves it on instead of sleeping. */
using MonotonicSource = uint64_t (*)();
using Sleeper = void (*)(uint64_t ns);
void set_monotonic_source(MonotonicSource source, Sleeper sleeper = nullptr);
uint64_t monotonic_ns();
void sleep_ns(uint64_t ns);
/* Nanoseconds of a span of timer clocks, rounded up; timer clocks in a span of nanoseconds,
   rounded down. */
uint64_t ns_from_clocks(uint64_t clocks);
uint64_t clocks_from_ns(uint64_t ns);
/* The virtual clock's step, taken on every access; no effect with the real clock. */
void step_clock();
/* Machine time moves on by clocks, the time the processor core ran: always on the virtual
   clock, and on the real one while the core keeps the time. */
void advance_clock(uint64_t clocks);
/* While the processor core runs machine code, machine time is what its cycles make it, on
   either clock: the real clock only holds the core back to the wall (the core sleeps when it
   is ahead), so a host too slow or a process stopped for a while does not show in what the
   machine measures. Afterwards the real clock follows the wall again from where the core
   left it. */
void core_keeps_time(bool keeps);
bool core_keeps_time();
/* While the core keeps the time it moves the clock on lazily: this runs first whenever the
   time is asked for, to bring it up to date. Null: nothing to do. */
using TimeSettler = void (*)();
void set_time_settler(TimeSettler settler);

/* The byte at a linear address (segment * 16 + offset, wrapped at 1 MiB), for direct memory
   access by the devices and tests: no trace, no clock step. */
inline uint8_t *memory_at(uint32_t address) {
    return &machine().memory[address & PcMemory::ADDRESS_MASK];
}
inline uint32_t linear_address(uint16_t seg, uint16_t off) {
    return ((uint32_t)seg << 4) + off;
}
uint16_t read_word(uint32_t address);
void write_word(uint32_t address, uint16_t value);

void start_trace(bool with_interrupts = false);
std::vector<TraceEvent> take_trace(); /* the trace so far; tracing goes on */
void stop_trace();

/* Runs everything that must happen when the program ends, however it ends, in the order the
   devices' shutdown steps give (device.h): the screen sinks' last look (the last snapshot), the
   devices stopped (the speaker silenced), the front end closed (the terminal restored), what
   waited for it (held console output). Idempotent. An ending signal that comes meanwhile
   waits until it is done. */
void shutdown();
/* The same from a signal handler, which may have interrupted the program anywhere: the steps'
   async-signal-safe halves, in the same order. Does nothing after shutdown(). */
void shutdown_from_signal();

/* Ends the program now with the message "qx: <message>" on standard error. */
[[noreturn]] void fail(int exit_code, const char *message);

} // namespace host

#endif
