/*
 * Instruction times of the processor classes against the manufacturers' tables (Intel's
 * iAPX 86/88 user's manual, 80186 data sheet, 80286 and 80386 programmer's reference manuals:
 * clocks with the instruction in the queue and no wait states), as the core decodes the real
 * instruction bytes; and the bus effects on top of them: the 8088's byte-wide bus, the refill
 * of the queue, wait states and memory refresh.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "code_pc.h"
#include "platform/host/cpu/processor.h"

namespace {

using namespace host::cpu;

struct Published {
    const char *instruction;
    std::vector<uint8_t> code;
    uint16_t flags; /* set before, for the conditional transfers */
    uint16_t cx;
    unsigned i8086, i186, i286, i386;
};

/* BX = 10h, BP = 20h, SI = 0, DL = 15 (the workload's multiplier), CL from cx. */
const Published published[] = {
    {"mov bx,ax", {0x89, 0xC3}, 0, 0, 2, 2, 2, 2},
    {"mov ax,[bp+4]", {0x8B, 0x46, 0x04}, 0, 0, 8 + 9, 9, 5, 4},
    {"mov [bp+4],ax", {0x89, 0x46, 0x04}, 0, 0, 9 + 9, 12, 3, 2},
    {"mov ax,[bx]", {0x8B, 0x07}, 0, 0, 8 + 5, 9, 5, 4},
    {"mov al,[bx+1]", {0x8A, 0x47, 0x01}, 0, 0, 8 + 9, 9, 5, 4},
    {"mov [bx+si+2],al", {0x88, 0x40, 0x02}, 0, 0, 9 + 11, 12, 3 + 1, 2 + 1},
    {"mov ax,[bx+si]", {0x8B, 0x00}, 0, 0, 8 + 7, 9, 5, 4 + 1},
    {"mov ax,[0100h]", {0x8B, 0x06, 0x00, 0x01}, 0, 0, 8 + 6, 9, 5, 4},
    {"es: mov ax,[bx]", {0x26, 0x8B, 0x07}, 0, 0, 8 + 5 + 2, 9, 5, 4},
    {"mov ax,ds:[0100h] (accumulator)", {0xA1, 0x00, 0x01}, 0, 0, 10, 8, 5, 4},
    {"mov ds:[0100h],ax (accumulator)", {0xA3, 0x00, 0x01}, 0, 0, 10, 9, 3, 2},
    {"mov ax,0FFFFh", {0xB8, 0xFF, 0xFF}, 0, 0, 4, 4, 2, 2},
    {"mov dl,15", {0xB2, 0x0F}, 0, 0, 4, 3, 2, 2},
    {"mov ds,ax", {0x8E, 0xD8}, 0, 0, 2, 2, 2, 2},
    {"push cx", {0x51}, 0, 0, 11, 10, 3, 2},
    {"pop cx", {0x59}, 0, 0, 8, 10, 5, 4},
    {"push ds", {0x1E}, 0, 0, 10, 9, 3, 2},
    {"pop ds", {0x1F}, 0, 0, 8, 8, 5, 7},
    {"xor ax,ax", {0x31, 0xC0}, 0, 0, 3, 3, 2, 2},
    {"sub ax,dx", {0x29, 0xD0}, 0, 0, 3, 3, 2, 2},
    {"add word [bx],1", {0x83, 0x07, 0x01}, 0, 0, 17 + 5, 16, 7, 7},
    {"cmp word [bx],18h", {0x83, 0x3F, 0x18}, 0, 0, 10 + 5, 10, 6, 5},
    {"inc word [bx]", {0xFF, 0x07}, 0, 0, 15 + 5, 15, 7, 6},
    {"mul dl", {0xF6, 0xE2}, 0, 0, 70, 26, 13, 10},
    {"shl al,1", {0xD0, 0xE0}, 0, 0, 2, 2, 2, 3},
    {"shr al,1", {0xD0, 0xE8}, 0, 0, 2, 2, 2, 3},
    {"shl al,cl (4)", {0xD2, 0xE0}, 0, 4, 8 + 4 * 4, 5 + 4, 5 + 4, 3},
    {"rcl al,1", {0xD0, 0xD0}, 0, 0, 2, 2, 2, 9},
    {"call near", {0xE8, 0x00, 0x00}, 0, 0, 19, 15, 7, 7},
    {"ret", {0xC3}, 0, 0, 16, 16, 11, 10},
    {"retf", {0xCB}, 0, 0, 26, 22, 15, 18},
    {"iret", {0xCF}, 0, 0, 24, 28, 17, 22},
    {"jnc, taken", {0x73, 0x00}, 0, 0, 16, 13, 7, 7},
    {"jnc, not taken", {0x73, 0x00}, CF, 0, 4, 4, 3, 3},
    {"loop, taken", {0xE2, 0xFE}, 0, 2, 17, 16, 8, 11},
    {"loop, not taken", {0xE2, 0xFE}, 0, 1, 5, 6, 4, 11},
    {"jcxz, not taken", {0xE3, 0x00}, 0, 1, 6, 5, 4, 5},
    {"jmp short", {0xEB, 0x00}, 0, 0, 15, 14, 7, 7},
    {"lodsb", {0xAC}, 0, 0, 12, 10, 5, 5},
    {"rep lodsb, first element", {0xF3, 0xAC}, 0, 2, 9 + 13, 6 + 11, 5 + 4, 5 + 4},
    {"rep movsb, first element", {0xF3, 0xA4}, 0, 2, 9 + 17, 8 + 8, 5 + 4, 5 + 4},
    {"cld", {0xFC}, 0, 0, 2, 2, 2, 2},
    {"sti", {0xFB}, 0, 0, 2, 2, 2, 3},
    {"nop", {0x90}, 0, 0, 3, 3, 3, 3},
    {"in al,40h", {0xE4, 0x40}, 0, 0, 10, 10, 5, 12},
    {"out 80h,al", {0xE6, 0x80}, 0, 0, 10, 9, 3, 10},
};

class PublishedTime : public testing::TestWithParam<Published> {};

unsigned execution_time(host::Cpu cpu, const Published &row) {
    Processor p;
    qxtest::start_processor(p, cpu, row.code);
    p.reg[BX] = 0x10;
    p.reg[BP] = 0x20;
    p.reg[SI] = 0;
    p.reg[DX] = 15;
    p.reg[CX] = row.cx;
    p.flags = (uint16_t)(p.flags | row.flags);
    p.step();
    return (unsigned)p.bus().execution_time(p.last_step());
}

TEST_P(PublishedTime, OfEachClass) {
    const Published &row = GetParam();
    EXPECT_EQ(execution_time(host::Cpu::i8086, row), row.i8086) << row.instruction;
    EXPECT_EQ(execution_time(host::Cpu::i8088, row), row.i8086) << row.instruction;
    EXPECT_EQ(execution_time(host::Cpu::i186, row), row.i186) << row.instruction;
    EXPECT_EQ(execution_time(host::Cpu::i286, row), row.i286) << row.instruction;
    EXPECT_EQ(execution_time(host::Cpu::i386, row), row.i386) << row.instruction;
}

std::string row_name(const testing::TestParamInfo<Published> &info) {
    std::string name;
    for (const char *c = info.param.instruction; *c; ++c)
        name += isalnum((unsigned char)*c) ? *c : '_';
    return name + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(Tables, PublishedTime, testing::ValuesIn(published), row_name);

/* REP OUTS of three bytes, from the 80186 on (DX = 80h, a port that nothing answers): the
   set-up once and the time of each element. */
TEST(PublishedTime, RepeatedPortOutputFromThe186On) {
    const std::pair<host::Cpu, unsigned> cases[] = {
        {host::Cpu::i186, 8 + 3 * 8}, {host::Cpu::i286, 5 + 3 * 4}, {host::Cpu::i386, 5 + 3 * 12}};
    for (auto [cpu, clocks] : cases) {
        Processor p;
        qxtest::start_processor(p, cpu, {0xF3, 0x6E}); /* rep outsb */
        p.reg[DX] = 0x80;
        p.reg[CX] = 3;
        unsigned total = 0;
        for (int element = 0; element < 3; ++element) {
            p.step();
            total += (unsigned)p.bus().execution_time(p.last_step());
        }
        EXPECT_EQ(total, clocks) << (int)cpu;
    }
}

/* The 80386 multiplies with an early out: max(ceiling(log2 m), 3) + 6 clocks. */
TEST(PublishedTime, The386MultiplyEndsEarlyBySizeOfTheMultiplier) {
    const std::pair<uint16_t, unsigned> cases[] = {{0, 9}, {1, 9}, {8, 9}, {15, 10}, {255, 14}};
    for (auto [multiplier, clocks] : cases) {
        Processor p;
        qxtest::start_processor(p, host::Cpu::i386, {0xF6, 0xE2});
        p.reg[DX] = multiplier;
        p.step();
        EXPECT_EQ(p.bus().execution_time(p.last_step()), clocks) << multiplier;
    }
}

/* ---- the bus ---- */

ClassModel without_refresh(host::Cpu cpu) {
    ClassModel m = class_model(cpu);
    m.refresh_clocks = 0;
    return m;
}

/* Cycles from the start of instruction `from` to the start of instruction `to` (counted from
   0) of code run straight on. */
uint64_t cycles_between(const ClassModel &model, const std::vector<uint8_t> &code, int from,
                        int to) {
    Processor p;
    qxtest::start_processor(p, model, code);
    p.reg[BX] = 0x10;
    p.reg[DX] = 15;
    uint64_t at_from = 0;
    for (int i = 0; i < to; ++i) {
        if (i == from) at_from = p.cycles();
        p.step();
    }
    return p.cycles() - at_from;
}

std::vector<uint8_t> repeated(const std::vector<uint8_t> &instruction, int times) {
    std::vector<uint8_t> code;
    for (int i = 0; i < times; ++i)
        for (uint8_t b : instruction)
            code.push_back(b);
    return code;
}

/* Two-byte instructions of 2 clocks back to back: the bus sets the pace, 4 clocks a byte on
   the 8088, 4 clocks a word on the 8086, 3 clocks a word on the AT with its wait state; the
   80386 fetches faster than it executes. */
TEST(Bus, CodeThatOutrunsTheBusGoesAtTheBusRate) {
    const std::vector<uint8_t> code = repeated({0xD1, 0xE0}, 200); /* shl ax,1 */
    EXPECT_EQ(cycles_between(without_refresh(host::Cpu::i8088), code, 50, 150), 100u * 8);
    EXPECT_EQ(cycles_between(without_refresh(host::Cpu::i8086), code, 50, 150), 100u * 4);
    EXPECT_EQ(cycles_between(without_refresh(host::Cpu::i286), code, 50, 150), 100u * 3);
    EXPECT_EQ(cycles_between(without_refresh(host::Cpu::i386), code, 50, 150), 100u * 3);
}

/* The 8088 moves a word operand in two bus cycles: four clocks more than the byte (the
   "(W88)" figures); after the multiply the queue is full, so only the operand counts. */
TEST(Bus, The8088TakesAWordInTwoBusCycles) {
    auto time_of = [](host::Cpu cpu, std::vector<uint8_t> load) {
        std::vector<uint8_t> code;
        code.push_back(0xF6); /* mul dl */
        code.push_back(0xE2);
        for (uint8_t b : load)
            code.push_back(b);
        code.push_back(0x90);
        return cycles_between(without_refresh(cpu), code, 1, 2);
    };
    EXPECT_EQ(time_of(host::Cpu::i8088, {0x8B, 0x07}), 8u + 5 + 4);       /* mov ax,[bx] */
    EXPECT_EQ(time_of(host::Cpu::i8088, {0x8A, 0x07}), 8u + 5);           /* mov al,[bx] */
    EXPECT_EQ(time_of(host::Cpu::i8086, {0x8B, 0x07}), 8u + 5);           /* even address */
    EXPECT_EQ(time_of(host::Cpu::i8086, {0x8B, 0x47, 0x01}), 8u + 9 + 4); /* odd address */
    /* The 80286 runs the operand's bus cycle alongside the execution: its three clocks (one
       a wait state) fit within the load's five; an odd address's two take six. */
    EXPECT_EQ(time_of(host::Cpu::i286, {0x8B, 0x07}), 5u);
    EXPECT_EQ(time_of(host::Cpu::i286, {0x8B, 0x47, 0x01}), 2u * 3);
}

/* REP LODSW from an odd address on the AT: each element is two bus cycles of three clocks, the
   element's four clocks of execution going on alongside them (Intel's REP MOVS element is its
   two bus cycles, 4 clocks with no wait state: the 80286's execution hides behind its bus). */
TEST(Bus, The286sRepeatedLoadGoesAtTheRateOfItsBusCycles) {
    Processor p;
    qxtest::start_processor(p, without_refresh(host::Cpu::i286), {0xF3, 0xAD}); /* rep lodsw */
    p.reg[SI] = 1;
    p.reg[CX] = 40;
    p.step();
    for (int element = 1; element < 10; ++element)
        p.step();
    uint64_t at_ten = p.cycles();
    for (int element = 10; element < 30; ++element)
        p.step();
    EXPECT_EQ(p.cycles() - at_ten, 20u * 6);
}

/* A counted loop on the 80286, MOV AL,CL / SHR AL,1 / LOOP, from an even and from an odd
   address. Intel's counts (2, 2 and 8 + m, m the 2 bytes of the instruction the loop goes back
   to: a transfer's count includes fetching and decoding the next instruction) add up to 14
   clocks with no wait state, the refill of the first word included, wherever the loop starts.
   With the AT's wait state every bus cycle takes three clocks, and two-byte instructions of two
   clocks outrun it: from the refill on each waits for its word, one clock more for each of the
   three fetches waited for (from the odd address the first brings one byte, and a fourth comes
   in while the LOOP runs). */
TEST(Bus, The286sLoopTakesIntelsCountAndTheWaitStateOfEachFetchItWaitsFor) {
    const struct {
        int wait_states;
        bool odd;
        uint64_t clocks;
    } cases[] = {{0, false, 14}, {0, true, 14}, {1, false, 14 + 3}, {1, true, 14 + 3}};
    for (const auto &c : cases) {
        ClassModel at = without_refresh(host::Cpu::i286);
        at.wait_states = c.wait_states;
        std::vector<uint8_t> code = {0x88, 0xC8, 0xD0, 0xE8, 0xE2, 0xFA}; /* mov al,cl ... */
        if (c.odd) code.insert(code.begin(), 0x90);                       /* nop before it */
        Processor p;
        qxtest::start_processor(p, at, code);
        p.reg[CX] = 100;
        for (int i = 0; i < (c.odd ? 1 : 0) + 3 * 10; ++i)
            p.step();
        uint64_t at_ten = p.cycles();
        for (int i = 0; i < 3 * 20; ++i)
            p.step();
        EXPECT_EQ(p.cycles() - at_ten, 20 * c.clocks) << c.wait_states << " " << c.odd;
    }
}

/* Memory refresh takes the bus for a four-clock DMA cycle every 18 timer clocks (72 processor
   clocks) on the IBM PC: bus-bound code loses 4 clocks in 72. */
TEST(Bus, RefreshTakesItsShareOfTheBus) {
    const std::vector<uint8_t> code = repeated({0xD1, 0xE0}, 2200);
    uint64_t cycles = cycles_between(class_model(host::Cpu::i8088), code, 100, 2100);
    EXPECT_NEAR((double)cycles, 2000 * 8 * 72.0 / 68.0, 2000 * 8 * 0.005);
}

/* At a clock so slow that counter 1 asks for a refresh more often than one takes (18 timer
   clocks are 3.9 clocks of a 0.26 MHz 8088, a refresh 4), the requests merge and the processor
   gets one bus cycle between two refreshes: bus-bound code goes at half the bus rate, and on. */
TEST(Bus, RefreshRequestsFasterThanARefreshShareTheBus) {
    ClassModel slow = class_model(host::Cpu::i8088);
    slow.hz = 260000;
    const std::vector<uint8_t> code = repeated({0xD1, 0xE0}, 2200);
    EXPECT_EQ(cycles_between(slow, code, 100, 2100), 2000u * 16);
    slow.hz = 10000;
    EXPECT_EQ(cycles_between(slow, code, 100, 2100), 2000u * 16);
}

/* A taken jump empties the queue; the target's first byte comes in at the end of T3 of the
   fetch that starts when the jump ends: JMP SHORT to the next JMP SHORT, 15 + 3 clocks each. */
TEST(Bus, AJumpWaitsForTheRefill) {
    const std::vector<uint8_t> code = repeated({0xEB, 0x00}, 50);
    EXPECT_EQ(cycles_between(without_refresh(host::Cpu::i8088), code, 10, 40), 30u * (15 + 3));
}

} // namespace
