/*
 * The 8253 programmable interval timer (ports 40h to 43h) and the speaker bits of port 61h.
 *
 * Counter 0 drives the BIOS timer tick: each time its count sequence reloads, the BIOS's timer
 * interrupt raises the tick count at 0040h:006Ch and sets it back to 0 at midnight (with the
 * flag at 0040h:0070h). Counter 2, gated by bit 0 of port 61h and switched to the speaker by
 * bit 1, makes the speaker's square wave.
 *
 * Nothing here runs on its own. Each counter is a formula over machine time: the time its
 * present count sequence began (origin) and its reload value give the count at any moment and
 * the number of reloads so far. The tick count in memory is brought up to date lazily, before a
 * program looks at the data area, by adding the reloads that happened since the last look. The
 * timer interrupt cannot be taken while interrupts are disabled, so with interrupts off the
 * count stands still; it is synced just before a CLI so that the ticks that were due before it
 * are not lost.
 */
#include "platform/host/devices/timer.h"

#include <ctime>

#include "platform/bios_data.h"
#include "platform/host/devices/speaker.h"
#include "platform/host/machine/device.h"
#include "platform/host/machine/machine.h"

namespace host::timer {

namespace {

struct Counter {
    int mode = 2;
    int access = 3;
    uint32_t reload = 65536;
    bool loaded = false; /* a count has been written since the last control word */
    bool gate = true;    /* counters 0 and 1 have their gate tied high */
    uint64_t origin = 0;
    uint16_t held = 0; /* the count shown while the counter does not count */

    /* Reloads counted before origin, so that reprogramming keeps the running total. */
    uint64_t base_reloads = 0;
    /* A count written to a running counter in mode 2 or 3 takes over at the next reload. */
    bool pending = false;
    uint32_t pending_reload = 0;
    uint64_t pending_at = 0;

    bool write_high = false; /* next count byte written is the high byte */
    uint8_t write_low = 0;
    bool read_high = false; /* next count byte read is the high byte */
    bool latched = false;
    uint16_t latch = 0;
};

Counter counters[3];
uint8_t port61_value = 0;
/* Reloads of counter 0 already added to the tick count in memory. */
uint64_t applied_reloads = 0;

/* The real clock's busy-wait brake: the tick count seen by the last read of it, and how many
   reads in a row have found it unchanged. */
bool have_last_read = false;
uint32_t last_read_ticks = 0;
int unchanged_reads = 0;
/* After this many unchanged reads the program is plainly polling for the next tick. */
constexpr int POLLING_READS = 3;

bool periodic(int mode) {
    return mode == 2 || mode == 3;
}
bool one_shot(int mode) {
    return mode == 0 || mode == 4;
}
bool counting(const Counter &c) {
    return c.loaded && c.gate;
}

/* A pending count takes over once its reload time has come. */
void settle(Counter &c, uint64_t t) {
    if (!c.pending || t < c.pending_at) return;
    c.base_reloads += (c.pending_at - c.origin) / c.reload;
    c.origin = c.pending_at;
    c.reload = c.pending_reload;
    c.pending = false;
}

/* Reloads since reset up to time t (t not before the last settle). */
uint64_t reloads(const Counter &c, uint64_t t) {
    if (!counting(c) || t < c.origin) return c.base_reloads;
    uint64_t elapsed = t - c.origin;
    if (periodic(c.mode)) return c.base_reloads + elapsed / c.reload;
    if (one_shot(c.mode)) return c.base_reloads + (elapsed >= c.reload ? 1 : 0);
    return c.base_reloads; /* modes 1 and 5 wait for a gate trigger that never comes */
}

uint16_t count_at(const Counter &c, uint64_t t) {
    if (!counting(c) || t < c.origin) return c.held;
    uint64_t elapsed = t - c.origin;
    uint32_t n = c.reload;
    switch (c.mode) {
    case 2:
        return (uint16_t)(n - elapsed % n);
    case 3: {
        /* Counts down by two, twice in each period (exact for the even counts in use). */
        uint32_t half = (n + 1) / 2;
        return (uint16_t)(n - 2 * ((elapsed % n) % half));
    }
    case 0:
    case 4:
        return (uint16_t)(n - elapsed); /* runs on past zero through FFFFh */
    default:
        return (uint16_t)n;
    }
}

/* Stops the present count sequence at time t, keeping its reloads and its last count. */
void stop(Counter &c, uint64_t t) {
    settle(c, t);
    c.held = count_at(c, t);
    c.base_reloads = reloads(c, t);
    c.pending = false;
    c.origin = t;
}

/* Starts a count sequence at time t, when the counter is loaded and its gate open. */
void start(Counter &c, uint64_t t) {
    c.origin = t;
    c.pending = false;
}

void update_speaker() {
    const Counter &c = counters[2];
    bool on = (port61_value & 0x03) == 0x03 && counting(c) && periodic(c.mode);
    speaker::set_tone(on ? c.reload : 0);
}

void load(int index, uint32_t value, uint64_t t) {
    Counter &c = counters[index];
    uint32_t n = value ? value : 65536;
    settle(c, t);
    if (index == 0 && c.loaded && periodic(c.mode)) {
        /* The period under way finishes with the old count, so the tick it ends comes on
           time; the new count starts with the reload after. */
        uint64_t elapsed = t - c.origin;
        c.pending = true;
        c.pending_reload = n;
        c.pending_at = c.origin + (elapsed / c.reload + 1) * c.reload;
        return;
    }
    /* Counter 2 starts over with the new count at once, so the speaker changes pitch where the
       program changed it. */
    if (c.loaded) stop(c, t);
    c.reload = n;
    c.loaded = true;
    start(c, t);
    if (index == 2) update_speaker();
}

void control_word(uint8_t value, uint64_t t) {
    int index = value >> 6;
    if (index == 3) return; /* the 8254's read-back command; an 8253 ignores it */
    Counter &c = counters[index];
    int access = (value >> 4) & 3;
    if (access == 0) {
        settle(c, t);
        if (!c.latched) { /* a second latch before the count is read is ignored */
            c.latched = true;
            c.latch = count_at(c, t);
        }
        return;
    }
    /* A control word stops the counter until its new count is written. The BCD bit is taken
       as binary counting: no program here counts in BCD. */
    stop(c, t);
    int mode = (value >> 1) & 7;
    c.mode = mode > 5 ? mode - 4 : mode;
    c.access = access;
    c.loaded = false;
    c.write_high = false;
    c.read_high = false;
    c.latched = false;
    if (index == 2) update_speaker();
}

void write_count(int index, uint8_t value, uint64_t t) {
    Counter &c = counters[index];
    switch (c.access) {
    case 1:
        load(index, value, t);
        break;
    case 2:
        load(index, (uint32_t)value << 8, t);
        break;
    default:
        if (!c.write_high) {
            c.write_low = value;
            c.write_high = true;
        } else {
            c.write_high = false;
            load(index, c.write_low | ((uint32_t)value << 8), t);
        }
    }
}

uint8_t read_count(int index, uint64_t t) {
    Counter &c = counters[index];
    settle(c, t);
    uint16_t v = c.latched ? c.latch : count_at(c, t);
    bool high;
    switch (c.access) {
    case 1:
        high = false;
        break;
    case 2:
        high = true;
        break;
    default:
        high = c.read_high;
        c.read_high = !c.read_high;
    }
    if (c.latched && (c.access != 3 || high)) c.latched = false;
    return high ? (uint8_t)(v >> 8) : (uint8_t)v;
}

void write_port61(uint8_t value, uint64_t t) {
    Counter &c = counters[2];
    bool gate = value & 0x01;
    if (gate != c.gate) {
        if (!gate) {
            stop(c, t);
            c.gate = false;
        } else {
            c.gate = true;
            if (c.loaded) start(c, t); /* a rising gate restarts the count in modes 2 and 3 */
        }
    }
    port61_value = value;
    update_speaker();
}

uint32_t tick_count() {
    uint32_t address = bios_data_address(BDA_TICK_COUNT);
    return (uint32_t)read_word(address) | ((uint32_t)read_word(address + 2) << 16);
}

void set_tick_count(uint32_t count) {
    uint32_t address = bios_data_address(BDA_TICK_COUNT);
    write_word(address, (uint16_t)count);
    write_word(address + 2, (uint16_t)(count >> 16));
}

/* Adds ticks to the BIOS count as the timer interrupt does, one at a time in effect: at
   1800B0h the count goes back to 0 and the midnight flag is set. */
void add_ticks(uint64_t ticks) {
    uint32_t count = tick_count();
    if (count < BIOS_TICKS_PER_DAY) {
        uint64_t sum = count + ticks;
        if (sum >= BIOS_TICKS_PER_DAY) {
            *memory_at(bios_data_address(BDA_MIDNIGHT_FLAG)) = 1;
            sum = (sum - BIOS_TICKS_PER_DAY) % BIOS_TICKS_PER_DAY;
        }
        count = (uint32_t)sum;
    } else {
        /* A program stored a count past midnight: the interrupt only ever checks for
           equality, so the count runs on until it wraps at 32 bits. */
        count += (uint32_t)ticks;
    }
    set_tick_count(count);
}

uint32_t ticks_since_local_midnight() {
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    tm local;
    time_t secs = ts.tv_sec;
    localtime_r(&secs, &local);
    uint64_t ms = ((uint64_t)local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) * 1000 +
                  (uint64_t)ts.tv_nsec / 1000000;
    /* The rate DOS converts by, so that the count stays below a day's worth. */
    return (uint32_t)(ms * BIOS_TICKS_PER_DAY / 86400000);
}

/* Polling the tick count with the real clock: sleep instead of spinning, but never past the
   next tick. A program that merely reads the count twice loses at most a millisecond; one that
   keeps polling sleeps until the tick, which is all it can see change. Not while a latched
   count is waiting to be read: that program is taking a precise reading, and a sleep would end
   up inside what it measures. */
void brake_busy_wait(uint32_t ticks) {
    bool same = have_last_read && ticks == last_read_ticks;
    have_last_read = true;
    last_read_ticks = ticks;
    unchanged_reads = same ? unchanged_reads + 1 : 0;
    /* While the processor core keeps the time, its own pace holds it to the wall. */
    if (!same || machine().config.clock != ClockKind::real || core_keeps_time()) return;
    for (const Counter &c : counters)
        if (c.latched) return;
    uint64_t next = next_tick_time();
    uint64_t t = now();
    uint64_t limit_ns = unchanged_reads >= POLLING_READS && next ? UINT64_MAX : 1000000;
    if (next) {
        if (next <= t) return;
        uint64_t until_ns = (next - t) * 1000000000ull / PIT_HZ;
        if (until_ns < limit_ns) limit_ns = until_ns;
    }
    if (limit_ns == 0) return;
    timespec pause = {(time_t)(limit_ns / 1000000000), (long)(limit_ns % 1000000000)};
    nanosleep(&pause, nullptr);
}

void reset(const Config &config) {
    uint64_t t = now();
    for (Counter &c : counters)
        c = Counter{};
    /* As the BIOS leaves them: counter 0 ticking every 65536 clocks, counter 1 refreshing
       memory, counter 2 set to the power-on beep's pitch with its gate closed. */
    Counter &c0 = counters[0];
    c0.mode = 2;
    c0.reload = 65536;
    c0.loaded = true;
    c0.origin = t;
    Counter &c1 = counters[1];
    c1.mode = 2;
    c1.reload = 18;
    c1.loaded = true;
    c1.origin = t;
    Counter &c2 = counters[2];
    c2.mode = 3;
    c2.reload = 0x533;
    c2.loaded = true;
    c2.gate = false;
    c2.held = 0x533;
    c2.origin = t;
    /* Keyboard clock running and enabled, parity and channel checks on, speaker off. */
    port61_value = 0x4C;
    applied_reloads = 0;
    have_last_read = false;
    unchanged_reads = 0;
    uint32_t ticks = config.start_ticks ? *config.start_ticks : ticks_since_local_midnight();
    set_tick_count(ticks);
    *memory_at(bios_data_address(BDA_MIDNIGHT_FLAG)) = 0;
}

uint8_t port_in(uint16_t port) {
    uint64_t t = now();
    switch (port) {
    case 0x40:
    case 0x41:
    case 0x42:
        return read_count(port - 0x40, t);
    case 0x61:
        return port61_value;
    default:
        return 0xFF; /* the control register cannot be read */
    }
}

void port_out(uint16_t port, uint8_t value) {
    uint64_t t = now();
    switch (port) {
    case 0x40:
    case 0x41:
    case 0x42:
        write_count(port - 0x40, value, t);
        break;
    case 0x43:
        control_word(value, t);
        break;
    case 0x61:
        write_port61(value, t);
        break;
    default:
        break;
    }
}

void before_data_access(uint32_t) {
    sync_ticks();
}

/* A program has read the data area: lets a busy wait on the tick count give the host
   processor back with the real clock. */
void after_data_read(uint32_t address) {
    if (address != bios_data_address(BDA_TICK_COUNT)) return;
    brake_busy_wait(tick_count());
}

/* The whole BIOS data area is watched, as the BIOS's timer interrupt could have come before
   any instruction that looks at it. */
const DeviceRegistration timer_device({
    .name = "timer",
    .ports = {{0x40, 0x43, port_in, port_out}, {0x61, 0x61, port_in, port_out}},
    .reset = {reset},
    .watches = {{bios_data_address(0), bios_data_address(BIOS_DATA_SIZE - 1), before_data_access,
                 after_data_read}},
    .before_interrupts_off = sync_ticks,
    .interrupts = {0x08, next_tick_time, sync_ticks},
});

} // namespace

/* Before every access to the data area, and just before interrupts are disabled (the count
   stands still while they are off, as the timer interrupt cannot come). */
void sync_ticks() {
    if (!machine().interrupts_enabled) return;
    Counter &c = counters[0];
    uint64_t t = now();
    settle(c, t);
    uint64_t total = reloads(c, t);
    if (total > applied_reloads) {
        add_ticks(total - applied_reloads);
        applied_reloads = total;
    }
}

CounterView counter(int index) {
    Counter &c = counters[index];
    settle(c, now());
    return {c.mode, c.access, c.reload, counting(c), c.origin};
}

uint64_t next_tick_time() {
    Counter &c = counters[0];
    uint64_t t = now();
    settle(c, t);
    if (!counting(c)) return 0;
    if (c.pending) return c.pending_at;
    if (t < c.origin) return c.origin + c.reload;
    uint64_t elapsed = t - c.origin;
    if (periodic(c.mode)) return c.origin + (elapsed / c.reload + 1) * c.reload;
    if (one_shot(c.mode) && elapsed < c.reload) return c.origin + c.reload;
    return 0;
}

} // namespace host::timer
