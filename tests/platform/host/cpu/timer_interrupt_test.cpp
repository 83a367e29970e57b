/*
 * The timer's interrupt while the host PC's processor runs: it comes between instructions once
 * counter 0 has passed a tick and interrupts are enabled (one instruction after STI), brings up
 * the BIOS tick count and costs the BIOS handler's time; with interrupts disabled the request
 * waits, also while the timer is programmed anew.
 */
#include <gtest/gtest.h>

#include "code_pc.h"
#include "platform/bios_data.h"
#include "platform/host/cpu/bus_interface.h"
#include "platform/host/devices/timer.h"
#include "platform/host/machine/device.h"
#include "platform/host/machine/machine.h"
#include "platform/host/machine/registry.h"

namespace {

using namespace host::cpu;

uint32_t tick_count() {
    return host::read_word(bios_data_address(BDA_TICK_COUNT)) |
           ((uint32_t)host::read_word(bios_data_address(BDA_TICK_COUNT) + 2) << 16);
}

TEST(TimerInterrupt, EndsAHaltAndCostsTheHandlersTime) {
    for (host::Cpu cpu : {host::Cpu::i8088, host::Cpu::i286}) {
        qxtest::load_code(cpu, {0xFB, 0xF4, 0xF4, qxtest::RETF}); /* sti; hlt; hlt; retf */
        uint64_t first_tick = host::timer::next_tick_time();
        pc_regs r{};
        pc_call_far(qxtest::CODE_SEGMENT, 0, &r);
        EXPECT_EQ(tick_count(), 2u);
        /* After the second tick: the handler, then the RETF. */
        uint64_t hz = class_model(cpu).hz;
        uint64_t handler = timer_interrupt_cycles(class_model(cpu)) * host::PIT_HZ / hz;
        uint64_t after = host::now() - (first_tick + 65536);
        EXPECT_GE(after, handler) << (int)cpu;
        EXPECT_LE(after, handler + 50 * host::PIT_HZ / hz) << (int)cpu;
    }
}

TEST(TimerInterrupt, WaitsWhileInterruptsAreDisabledAndOneInstructionAfterSti) {
    const std::vector<uint8_t> code = {
        0xFA,                           /* cli */
        0xB9,         0x20, 0x4E,       /* mov cx,20000: longer than a tick */
        0xE2,         0xFE,             /* loop $ */
        0xB8,         0x40, 0x00,       /* mov ax,0040h */
        0x8E,         0xD8,             /* mov ds,ax */
        0x8B,         0x1E, 0x6C, 0x00, /* mov bx,[006Ch] */
        0xFB,                           /* sti */
        0x8B,         0x16, 0x6C, 0x00, /* mov dx,[006Ch]: still in STI's shadow */
        0x8B,         0x0E, 0x6C, 0x00, /* mov cx,[006Ch] */
        qxtest::RETF,
    };
    pc_regs out = qxtest::call_code(host::Cpu::i8088, code, pc_regs{});
    EXPECT_GT(host::now(), 65536u);
    EXPECT_EQ(out.bx, 0);
    EXPECT_EQ(out.dx, 0);
    EXPECT_EQ(out.cx, 1);
}

/* The interrupt controller holds a request that came while interrupts were off: it is taken
   once they are on again, though counter 0 has been programmed anew in between (as the speed
   test does before its start reading) and its next tick lies a whole period away. */
TEST(TimerInterrupt, ATickThatCameWhileInterruptsWereOffOutlivesAReprogramming) {
    const std::vector<uint8_t> code = {
        0xFA,                           /* cli */
        0xB9,         0x20, 0x4E,       /* mov cx,20000: longer than a tick */
        0xE2,         0xFE,             /* loop $ */
        0xB0,         0x34,             /* mov al,34h: counter 0, mode 2 */
        0xE6,         0x43,             /* out 43h,al */
        0x30,         0xC0,             /* xor al,al: a count of 65536 */
        0xE6,         0x40,             /* out 40h,al */
        0xE6,         0x40,             /* out 40h,al */
        0xFB,                           /* sti */
        0x90,                           /* nop: the tick comes after it */
        0xFA,                           /* cli */
        0xB8,         0x40, 0x00,       /* mov ax,0040h */
        0x8E,         0xD8,             /* mov ds,ax */
        0x8B,         0x0E, 0x6C, 0x00, /* mov cx,[006Ch] */
        0xFB,                           /* sti */
        qxtest::RETF,
    };
    pc_regs out = qxtest::call_code(host::Cpu::i8088, code, pc_regs{});
    EXPECT_EQ(out.cx, 1);
    EXPECT_LT(host::now(), host::timer::next_tick_time()); /* the next one still to come */
}

/* The IBM PC BIOS's INT 08h takes a few hundred clocks, whatever the class. */
TEST(TimerInterrupt, TheHandlerTakesAFewHundredClocks) {
    for (host::Cpu cpu :
         {host::Cpu::i8086, host::Cpu::i8088, host::Cpu::i186, host::Cpu::i286, host::Cpu::i386}) {
        EXPECT_GT(timer_interrupt_cycles(class_model(cpu)), 200u) << (int)cpu;
        EXPECT_LT(timer_interrupt_cycles(class_model(cpu)), 800u) << (int)cpu;
    }
    EXPECT_GT(timer_interrupt_cycles(class_model(host::Cpu::i8088)),
              timer_interrupt_cycles(class_model(host::Cpu::i8086)));
}

/* A device of the test's that raises one request on vector 0Dh (IRQ 5) at a time it chooses:
   the core asks the registry, takes it between two instructions once it is due and interrupts
   are enabled, and the device's accept step runs once; the timer's ticks go on meanwhile. */
uint64_t card_request = 0;
int card_accepted = 0;
uint64_t card_next_request() {
    return card_request;
}
void card_accept() {
    ++card_accepted;
    card_request = 0;
}

TEST(InterruptSource, ADevicesRequestIsTakenWhenDueAndAcceptedOnce) {
    const std::vector<uint8_t> code = {
        0xFB,                     /* sti */
        0xB9,         0x20, 0x4E, /* mov cx,20000 */
        0xE2,         0xFE,       /* loop $ */
        qxtest::RETF,
    };
    qxtest::load_code(host::Cpu::i8088, code);
    host::DeviceRegistration card(
        {.name = "test card", .interrupts = {0x0D, card_next_request, card_accept}});
    card_request = host::now() + 5000;
    card_accepted = 0;
    host::registry::InterruptRequest r = host::registry::next_interrupt_request();
    EXPECT_EQ(r.time, card_request);
    pc_regs regs{};
    pc_call_far(qxtest::CODE_SEGMENT, 0, &regs);
    EXPECT_EQ(card_accepted, 1);
    EXPECT_GT(tick_count(), 0u); /* 20000 loops outlast a tick */
}

} // namespace
