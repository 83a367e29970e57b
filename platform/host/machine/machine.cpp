/*
 * The machine core: memory with its trace, the clock, the interrupt flag, and the dispatch of
 * ports, software interrupts and watched memory through the device registry. Everything a
 * program does to the machine comes through the pc_* functions here; the core names no device.
 */
#include "platform/host/machine/machine.h"

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/host/base/quote.h"
#include "platform/host/base/signals.h"
#include "platform/host/cpu/flags.h"
#include "platform/host/machine/device.h"
#include "platform/host/machine/front_end.h"
#include "platform/host/machine/registry.h"

namespace host {

namespace {

Machine the_machine;
/* Set by whichever shutdown comes first; the normal one holds the signals back while it runs,
   so the one from a signal never starts in the middle of it. */
volatile sig_atomic_t shut_down = 0;

uint64_t steady_ns() {
    using namespace std::chrono;
    return (uint64_t)duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

constexpr uint64_t NS_PER_SECOND = 1000000000ull;

void nanosleep_ns(uint64_t ns) {
    timespec pause = {(time_t)(ns / NS_PER_SECOND), (long)(ns % NS_PER_SECOND)};
    nanosleep(&pause, nullptr);
}

MonotonicSource monotonic_source = steady_ns;
TimeSettler time_settler = nullptr;
Sleeper sleeper = nanosleep_ns;

void record(TraceEvent::Kind kind, uint8_t width, uint32_t where, uint16_t value) {
    Machine &m = the_machine;
    if (m.tracing) m.trace.push_back({kind, width, where, value, now()});
}

/* Every access a program makes: the clock moves on, and a screen sink that wants the program
   thread between accesses (to look at the screen while the program computes) gets it. */
void before_access() {
    step_clock();
    front_end_attend();
}

void before_memory_access(uint32_t address) {
    before_access();
    registry::before_access(address);
}

} // namespace

Machine &machine() {
    return the_machine;
}

void reset(const Config &config) {
    Machine &m = the_machine;
    m.config = config;
    m.memory.clear();
    m.interrupts_enabled = true;
    m.tracing = false;
    m.tracing_interrupts = false;
    m.trace.clear();
    m.virtual_clocks = 0;
    m.real_start_ns = monotonic_ns();
    m.core_time = false;
    m.core_clocks = 0;
    shut_down = 0;
    begin_front_end_reset(config);
    registry::reset(config);
    end_front_end_reset();
}

void set_monotonic_source(MonotonicSource source, Sleeper wait) {
    monotonic_source = source ? source : steady_ns;
    sleeper = wait ? wait : nanosleep_ns;
}

uint64_t monotonic_ns() {
    return monotonic_source();
}

void sleep_ns(uint64_t ns) {
    sleeper(ns);
}

uint64_t ns_from_clocks(uint64_t clocks) {
    return clocks / PIT_HZ * NS_PER_SECOND +
           (clocks % PIT_HZ * NS_PER_SECOND + PIT_HZ - 1) / PIT_HZ;
}

/* Whole seconds and the rest apart: the product of nanoseconds and the timer's rate would pass
   64 bits after 4 h 17 m 40 s, while the rest times the rate stays below 2^51 and the seconds
   last for 490,000 years. */
uint64_t clocks_from_ns(uint64_t ns) {
    return ns / NS_PER_SECOND * PIT_HZ + ns % NS_PER_SECOND * PIT_HZ / NS_PER_SECOND;
}

void set_time_settler(TimeSettler settler) {
    time_settler = settler;
}

uint64_t now() {
    if (time_settler) time_settler();
    const Machine &m = the_machine;
    if (m.config.clock == ClockKind::virtual_) return m.virtual_clocks;
    if (m.core_time) return m.core_clocks;
    return clocks_from_ns(monotonic_ns() - m.real_start_ns);
}

void step_clock() {
    Machine &m = the_machine;
    if (m.config.clock == ClockKind::virtual_) m.virtual_clocks += VIRTUAL_STEP;
}

void advance_clock(uint64_t clocks) {
    Machine &m = the_machine;
    if (m.config.clock == ClockKind::virtual_)
        m.virtual_clocks += clocks;
    else if (m.core_time)
        m.core_clocks += clocks;
}

void core_keeps_time(bool keeps) {
    Machine &m = the_machine;
    if (m.config.clock != ClockKind::real || keeps == m.core_time) return;
    if (keeps) {
        m.core_clocks = now();
        m.core_time = true;
        return;
    }
    /* The wall from here on, from the time the core reached: never backwards, and what the
       core lost (a stop, a slow host) stays lost. */
    if (time_settler) time_settler();
    m.core_time = false;
    uint64_t wall = monotonic_ns();
    uint64_t ns = ns_from_clocks(m.core_clocks);
    m.real_start_ns = wall - ns;
}

bool core_keeps_time() {
    return the_machine.core_time;
}

uint16_t read_word(uint32_t address) {
    return (uint16_t)(*memory_at(address) | (*memory_at(address + 1) << 8));
}

void write_word(uint32_t address, uint16_t value) {
    *memory_at(address) = (uint8_t)value;
    *memory_at(address + 1) = (uint8_t)(value >> 8);
}

void start_trace(bool with_interrupts) {
    the_machine.trace.clear();
    the_machine.tracing = true;
    the_machine.tracing_interrupts = with_interrupts;
}

std::vector<TraceEvent> take_trace() {
    std::vector<TraceEvent> events;
    events.swap(the_machine.trace);
    return events;
}

void stop_trace() {
    the_machine.tracing = false;
    the_machine.tracing_interrupts = false;
    the_machine.trace.clear();
}

void shutdown() {
    EndingSignalsHeld held;
    if (shut_down) return;
    shut_down = 1;
    front_end_program_ends();
    registry::shut_down(INT_MIN, order::after_front_end);
    front_end_close();
    registry::shut_down(order::after_front_end, INT_MAX);
}

void shutdown_from_signal() {
    if (shut_down) return;
    shut_down = 1;
    front_end_program_ends_from_signal();
    registry::shut_down_from_signal(INT_MIN, order::after_front_end);
    front_end_close_from_signal();
    registry::shut_down_from_signal(order::after_front_end, INT_MAX);
}

void fail(int exit_code, const char *message) {
    shutdown();
    std::fprintf(stderr, "qx: %s\n", quoted(message).c_str());
    std::fflush(stderr);
    std::_Exit(exit_code);
}

} // namespace host

using namespace host;

void pc_int(uint8_t n, pc_regs *r) {
    before_access();
    if (the_machine.tracing_interrupts) record(TraceEvent::interrupt, 1, n, r->ax);
    registry::interrupt(n, *r);
}

uint8_t pc_in(uint16_t port) {
    before_access();
    uint8_t value = registry::port_in(port);
    record(TraceEvent::port_in, 1, port, value);
    return value;
}

void pc_out(uint16_t port, uint8_t value) {
    before_access();
    record(TraceEvent::port_out, 1, port, value);
    registry::port_out(port, value);
}

uint8_t pc_peek(uint16_t seg, uint16_t off) {
    uint32_t a = linear_address(seg, off);
    before_memory_access(a);
    uint8_t v = *memory_at(a);
    if (in_video_segments(a)) record(TraceEvent::mem_read, 1, a, v);
    registry::after_read(a);
    return v;
}

uint16_t pc_peekw(uint16_t seg, uint16_t off) {
    uint32_t a = linear_address(seg, off);
    before_memory_access(a);
    uint16_t v = read_word(a);
    if (in_video_segments(a)) record(TraceEvent::mem_read, 2, a, v);
    registry::after_read(a);
    return v;
}

void pc_poke(uint16_t seg, uint16_t off, uint8_t value) {
    uint32_t a = linear_address(seg, off);
    before_memory_access(a);
    *memory_at(a) = value;
    if (in_video_segments(a)) {
        record(TraceEvent::mem_write, 1, a, value);
        screen_changed();
    }
}

void pc_pokew(uint16_t seg, uint16_t off, uint16_t value) {
    uint32_t a = linear_address(seg, off);
    before_memory_access(a);
    write_word(a, value);
    if (in_video_segments(a)) {
        record(TraceEvent::mem_write, 2, a, value);
        screen_changed();
    }
}

void pc_cli(void) {
    before_access();
    registry::before_interrupts_off(); /* a timer tick that is due comes in first */
    machine().interrupts_enabled = false;
    record(TraceEvent::cli, 1, 0, 0);
}

void pc_sti(void) {
    before_access();
    machine().interrupts_enabled = true;
    record(TraceEvent::sti, 1, 0, 0);
}

/* Taken modulo 2^32: a span is measured correctly however long the run, up to an hour. */
pc_time pc_time_mark(void) {
    return (pc_time)now();
}

int pc_time_passed(pc_time mark, uint32_t clocks) {
    return (pc_time)now() - mark >= clocks ? 1 : 0;
}

uint16_t pc_load_flags(uint16_t value) {
    return cpu::load_flags(machine().config.cpu, value);
}

int pc_push_sp_decrements(void) {
    return cpu::push_sp_decrements(machine().config.cpu) ? 1 : 0;
}
