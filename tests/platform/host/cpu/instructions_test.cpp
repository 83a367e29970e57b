/*
 * What the host PC's processor computes: results and flags of the arithmetic, logic, shift and
 * multiply instructions as the 8086 sets them, conditional jumps, string instructions,
 * segment overrides, the differences between the classes, software interrupts through the
 * vector table and through the machine's services, and the machine errors for what it cannot
 * run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "code_pc.h"
#include "platform/host/base/exit_codes.h"
#include "platform/host/cpu/processor.h"
#include "platform/host/machine/machine.h"

namespace {

using namespace host::cpu;
using qxtest::RETF;

constexpr uint16_t ARITH = CF | PF | AF | ZF | SF | OF;

struct Regs {
    uint16_t ax, bx, cx, dx, si, di;
    Regs(uint16_t ax_ = 0, uint16_t bx_ = 0, uint16_t cx_ = 0, uint16_t dx_ = 0, uint16_t si_ = 0,
         uint16_t di_ = 0)
        : ax(ax_), bx(bx_), cx(cx_), dx(dx_), si(si_), di(di_) {}
};

struct Case {
    const char *instruction;
    std::vector<uint8_t> code;
    Regs in;
    uint16_t flags_in;
    Regs out;
    uint16_t flags;     /* expected, under mask */
    uint16_t flag_mask; /* the flags the instruction defines */
};

const Case cases[] = {
    {"add al,1 overflows into the sign", {0x04, 0x01}, {0x007F}, 0, {0x0080}, OF | SF | AF, ARITH},
    {"add ax,bx carries out", {0x01, 0xD8}, {0xFFFF, 1}, 0, {0x0000, 1}, CF | ZF | AF | PF, ARITH},
    {"sub ax,dx borrows",
     {0x29, 0xD0},
     {0x0010, 0, 0, 0x00D1},
     0,
     {0xFF3F, 0, 0, 0x00D1},
     CF | SF | AF | PF,
     ARITH},
    {"sub ax,1 overflows", {0x2D, 0x01, 0x00}, {0x8000}, 0, {0x7FFF}, OF | AF | PF, ARITH},
    {"cmp al,bl sets flags only",
     {0x38, 0xD8},
     {0x0001, 0x0002},
     0,
     {0x0001, 0x0002},
     CF | SF | AF | PF,
     ARITH},
    {"xor ax,ax clears carry and overflow",
     {0x31, 0xC0},
     {0x1234},
     CF | OF,
     {0},
     ZF | PF,
     CF | PF | ZF | SF | OF},
    {"shl al,1", {0xD0, 0xE0}, {0x0081}, 0, {0x0002}, CF | OF, CF | PF | ZF | SF | OF},
    {"shr al,1", {0xD0, 0xE8}, {0x0081}, 0, {0x0040}, CF | OF, CF | PF | ZF | SF | OF},
    {"shl al,cl by 4", {0xD2, 0xE0}, {0x00F1, 0, 4}, 0, {0x0010, 0, 4}, CF, CF | PF | ZF | SF},
    {"sar al,1 keeps the sign", {0xD0, 0xF8}, {0x0081}, 0, {0x00C0}, CF | SF, CF | SF | ZF | OF},
    {"rol al,1", {0xD0, 0xC0}, {0x0080}, 0, {0x0001}, CF | OF, CF | OF},
    {"rcr al,1 through the carry", {0xD0, 0xD8}, {0x0001}, CF, {0x0080}, CF | OF, CF | OF},
    {"mul dl into AH",
     {0xF6, 0xE2},
     {0x00FF, 0, 0, 0x000F},
     0,
     {0x0EF1, 0, 0, 0x000F},
     CF | OF,
     CF | OF},
    {"mul dl within AL", {0xF6, 0xE2}, {0x0002, 0, 0, 3}, CF | OF, {0x0006, 0, 0, 3}, 0, CF | OF},
    {"mul bx into DX", {0xF7, 0xE3}, {0x8000, 4}, 0, {0x0000, 4, 0, 0x0002}, CF | OF, CF | OF},
    {"imul bl, negative", {0xF6, 0xEB}, {0x00FF, 2}, 0, {0xFFFE, 2}, 0, CF | OF},
    {"div bl", {0xF6, 0xF3}, {0x0007, 2}, 0, {0x0103, 2}, 0, 0},
    {"idiv bl truncates toward zero", {0xF6, 0xFB}, {0xFFF9, 2}, 0, {0xFFFD, 2}, 0, 0},
    {"inc ax keeps the carry",
     {0x40},
     {0x7FFF},
     CF,
     {0x8000},
     CF | OF | SF | AF,
     CF | OF | SF | ZF | AF},
    {"dec cx to zero", {0x49}, {0, 0, 1}, 0, {0, 0, 0}, ZF | PF, ARITH},
    {"neg al", {0xF6, 0xD8}, {0x0001}, 0, {0x00FF}, CF | SF | PF | AF, ARITH},
    {"not ax changes no flag", {0xF7, 0xD0}, {0x00FF}, CF, {0xFF00}, CF, ARITH},
    {"daa", {0x27}, {0x000F}, 0, {0x0015}, AF, AF | CF},
    {"aam", {0xD4, 0x0A}, {0x002F}, 0, {0x0407}, 0, ZF | SF | PF},
    {"cbw, cwd", {0x98, 0x99}, {0x0080}, 0, {0xFF80, 0, 0, 0xFFFF}, 0, 0},
    {"lea ax,[bx+si+5]",
     {0x8D, 0x40, 0x05},
     {0, 0x1000, 0, 0, 0x0020},
     0,
     {0x1025, 0x1000, 0, 0, 0x0020},
     0,
     0},
    {"xchg ax,bx", {0x93}, {1, 2}, 0, {2, 1}, 0, 0},
    {"mov cl,ch", {0x88, 0xE9}, {0, 0, 0xAB00}, 0, {0, 0, 0xABAB}, 0, 0},
    {"push and pop through the stack", {0x50, 0x53, 0x58, 0x5B}, {1, 2}, 0, {2, 1}, 0, 0},
};

class Computes : public testing::TestWithParam<Case> {};

TEST_P(Computes, AsThe8086Does) {
    const Case &c = GetParam();
    std::vector<uint8_t> code = c.code;
    code.push_back(RETF);
    pc_regs r{c.in.ax,
              c.in.bx,
              c.in.cx,
              c.in.dx,
              c.in.si,
              c.in.di,
              qxtest::DATA_SEGMENT,
              qxtest::DATA_SEGMENT,
              c.flags_in};
    pc_regs out = qxtest::call_code(host::Cpu::i8088, code, r);
    EXPECT_EQ(out.ax, c.out.ax) << c.instruction;
    EXPECT_EQ(out.bx, c.out.bx) << c.instruction;
    EXPECT_EQ(out.cx, c.out.cx) << c.instruction;
    EXPECT_EQ(out.dx, c.out.dx) << c.instruction;
    EXPECT_EQ(out.si, c.out.si) << c.instruction;
    EXPECT_EQ(out.di, c.out.di) << c.instruction;
    EXPECT_EQ(out.flags & c.flag_mask, c.flags) << c.instruction;
}

std::string name_of(const char *text, size_t index) {
    std::string name;
    for (const char *p = text; *p; ++p)
        name += isalnum((unsigned char)*p) ? *p : '_';
    return name + "_" + std::to_string(index);
}

INSTANTIATE_TEST_SUITE_P(Instructions, Computes, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case> &info) {
                             return name_of(info.param.instruction, info.index);
                         });

/* Each conditional jump by the flags it tests: taken, it skips MOV CL,1. */
TEST(ConditionalJumps, TestTheirFlags) {
    struct Jump {
        uint8_t opcode;
        uint16_t taken_with, not_taken_with;
    };
    const Jump jumps[] = {
        {0x70, OF, 0},       {0x71, 0, OF}, {0x72, CF, 0},       {0x73, 0, CF},       {0x74, ZF, 0},
        {0x75, 0, ZF},       {0x76, CF, 0}, {0x76, ZF, 0},       {0x77, 0, CF},       {0x78, SF, 0},
        {0x79, 0, SF},       {0x7A, PF, 0}, {0x7B, 0, PF},       {0x7C, SF, SF | OF}, {0x7C, OF, 0},
        {0x7D, SF | OF, SF}, {0x7E, ZF, 0}, {0x7E, SF, OF | SF}, {0x7F, SF | OF, ZF}, {0x7F, 0, OF},
    };
    for (const Jump &j : jumps) {
        for (bool taken : {true, false}) {
            pc_regs r{};
            r.flags = taken ? j.taken_with : j.not_taken_with;
            pc_regs out =
                qxtest::call_code(host::Cpu::i8088, {j.opcode, 0x02, 0xB1, 0x01, RETF}, r);
            EXPECT_EQ(out.cx, taken ? 0 : 1) << std::hex << (int)j.opcode << " flags " << r.flags;
        }
    }
}

TEST(StringInstructions, RepMovsbCopiesUpwardsAndStdDownwards) {
    for (bool down : {false, true}) {
        qxtest::load_code(host::Cpu::i8088, {0xF3, 0xA4, RETF}); /* rep movsb */
        uint8_t *data = host::memory_at(host::linear_address(qxtest::DATA_SEGMENT, 0));
        for (int i = 0; i < 8; ++i)
            data[0x100 + i] = (uint8_t)(0xA0 + i);
        pc_regs r{};
        r.cx = 3;
        r.si = down ? 0x104 : 0x100;
        r.di = down ? 0x204 : 0x200;
        r.ds = r.es = qxtest::DATA_SEGMENT;
        r.flags = down ? DF : 0;
        pc_call_far(qxtest::CODE_SEGMENT, 0, &r);
        EXPECT_EQ(r.cx, 0);
        for (int i = 0; i < 3; ++i) {
            int k = down ? 4 - i : i;
            EXPECT_EQ(data[0x200 + k], 0xA0 + k) << "down " << down;
        }
        EXPECT_EQ(data[0x200 + (down ? 1 : 3)], 0) << "one element too many";
        EXPECT_EQ(r.si, down ? 0x101 : 0x103);
        EXPECT_EQ(r.di, down ? 0x201 : 0x203);
    }
}

TEST(StringInstructions, RepeCmpsbStopsAtTheFirstDifference) {
    qxtest::load_code(host::Cpu::i8088, {0xF3, 0xA6, RETF}); /* repe cmpsb */
    uint8_t *data = host::memory_at(host::linear_address(qxtest::DATA_SEGMENT, 0));
    const char a[] = "ABCDEF", b[] = "ABCxEF";
    for (int i = 0; i < 6; ++i) {
        data[0x100 + i] = (uint8_t)a[i];
        data[0x200 + i] = (uint8_t)b[i];
    }
    pc_regs r{};
    r.cx = 6;
    r.si = 0x100;
    r.di = 0x200;
    r.ds = r.es = qxtest::DATA_SEGMENT;
    pc_call_far(qxtest::CODE_SEGMENT, 0, &r);
    EXPECT_EQ(r.cx, 2); /* four compared, the fourth differed */
    EXPECT_EQ(r.si, 0x104);
    EXPECT_FALSE(r.flags & ZF);
}

TEST(StringInstructions, ARepeatWithCxZeroDoesNothing) {
    qxtest::load_code(host::Cpu::i8088, {0xF3, 0xAB, RETF}); /* rep stosw */
    pc_regs r{};
    r.ax = 0xFFFF;
    r.di = 0x100;
    r.es = qxtest::DATA_SEGMENT;
    pc_call_far(qxtest::CODE_SEGMENT, 0, &r);
    EXPECT_EQ(r.di, 0x100);
    EXPECT_EQ(*host::memory_at(host::linear_address(qxtest::DATA_SEGMENT, 0x100)), 0);
}

TEST(Segments, AnOverrideReplacesTheDefaultSegment) {
    qxtest::load_code(host::Cpu::i8088,
                      {0x26, 0x8A, 0x07, 0x8A, 0x27, RETF}); /* mov al,es:[bx]; mov ah,[bx] */
    *host::memory_at(host::linear_address(0x5000, 0x10)) = 0x5E;
    *host::memory_at(host::linear_address(qxtest::DATA_SEGMENT, 0x10)) = 0xD5;
    pc_regs r{};
    r.bx = 0x10;
    r.ds = qxtest::DATA_SEGMENT;
    r.es = 0x5000;
    pc_call_far(qxtest::CODE_SEGMENT, 0, &r);
    EXPECT_EQ(r.ax, 0xD55E);
}

TEST(Segments, LoadsAndPushesOfSegmentRegisters) {
    /* push ds; pop es; mov ax,ss; mov ds,ax; mov bx,ds */
    pc_regs r{};
    r.ds = 0x1234;
    pc_regs out = qxtest::call_code(host::Cpu::i8088,
                                    {0x1E, 0x07, 0x8C, 0xD0, 0x8E, 0xD8, 0x8C, 0xDB, RETF}, r);
    EXPECT_EQ(out.es, 0x1234);
    EXPECT_EQ(out.ds, 0x9000); /* the far call's stack segment */
    EXPECT_EQ(out.bx, 0x9000);
}

TEST(Classes, PushSpStoresTheDecrementedPointerUpToThe80186) {
    /* push sp; pop ax: SP is FFFCh after the far call's return address */
    for (auto [cpu, pushed] : {std::pair{host::Cpu::i8088, 0xFFFA},
                               {host::Cpu::i186, 0xFFFA},
                               {host::Cpu::i286, 0xFFFC},
                               {host::Cpu::i386, 0xFFFC}}) {
        pc_regs out = qxtest::call_code(cpu, {0x54, 0x58, RETF}, pc_regs{});
        EXPECT_EQ(out.ax, pushed) << (int)cpu;
    }
}

TEST(Classes, The80186TakesShiftCountsModulo32) {
    pc_regs r{};
    r.ax = 1;
    r.cx = 33;
    EXPECT_EQ(qxtest::call_code(host::Cpu::i8088, {0xD3, 0xE0, RETF}, r).ax, 0);
    EXPECT_EQ(qxtest::call_code(host::Cpu::i186, {0xD3, 0xE0, RETF}, r).ax, 2);
}

TEST(Classes, The80186AddsPushaAndImmediates) {
    /* push 1234h; pop ax; imul bx,ax,3; pusha; popa */
    const std::vector<uint8_t> code = {0x68, 0x34, 0x12, 0x58, 0x6B, 0xD8, 0x03, 0x60, 0x61, RETF};
    pc_regs out = qxtest::call_code(host::Cpu::i186, code, pc_regs{});
    EXPECT_EQ(out.ax, 0x1234);
    EXPECT_EQ(out.bx, 0x369C);
}

TEST(Interrupts, AnInstalledHandlerRunsThroughTheVectorTable) {
    qxtest::load_code(host::Cpu::i8088, {0xCD, 0x60, RETF, 0xB8, 0x34, 0x12, 0xCF});
    host::write_word(0x60 * 4, 3); /* the handler at 2000h:0003h: mov ax,1234h; iret */
    host::write_word(0x60 * 4 + 2, qxtest::CODE_SEGMENT);
    pc_regs r{};
    pc_call_far(qxtest::CODE_SEGMENT, 0, &r);
    EXPECT_EQ(r.ax, 0x1234);
}

TEST(Interrupts, WithoutAVectorTheMachinesServiceAnswers) {
    pc_regs r{};
    r.ax = 0x0F00; /* INT 10h, get video mode */
    pc_regs out = qxtest::call_code(host::Cpu::i8088, {0xCD, 0x10, RETF}, r);
    EXPECT_EQ(out.ax, 0x5003); /* 80 columns, mode 3 */
}

/* ---- machine errors ---- */

TEST(MachineErrors, AnUnknownOpcodeNamesItselfAndWhereItStood) {
    EXPECT_EXIT(
        {
            qxtest::load_code(host::Cpu::i8088, {});
            *host::memory_at(host::linear_address(0x1000, 0x0123)) = 0x0F;
            pc_regs r{};
            pc_call_far(0x1000, 0x0123, &r);
        },
        testing::ExitedWithCode(host::EXIT_MACHINE_ERROR),
        "^qx: processor: unknown opcode 0F at 1000:0123\n$");
}

TEST(MachineErrors, AnUndefinedGroupMemberNamesItsField) {
    EXPECT_EXIT(qxtest::call_code(host::Cpu::i8088, {0x90, 0xFF, 0xF8, RETF}, pc_regs{}),
                testing::ExitedWithCode(host::EXIT_MACHINE_ERROR),
                "^qx: processor: unknown opcode FF /7 at 2000:0001\n$");
}

TEST(MachineErrors, An80186InstructionIsUnknownToThe8088) {
    EXPECT_EXIT(qxtest::call_code(host::Cpu::i8088, {0x60, RETF}, pc_regs{}),
                testing::ExitedWithCode(host::EXIT_MACHINE_ERROR),
                "^qx: processor: unknown opcode 60 at 2000:0000\n$");
}

TEST(MachineErrors, DivisionByZeroWithoutAHandler) {
    EXPECT_EXIT(qxtest::call_code(host::Cpu::i8088, {0xF6, 0xF3, RETF}, pc_regs{}),
                testing::ExitedWithCode(host::EXIT_MACHINE_ERROR),
                "^qx: processor: divide error at 2000:0000\n$");
}

TEST(MachineErrors, HaltWithInterruptsDisabled) {
    EXPECT_EXIT(qxtest::call_code(host::Cpu::i8088, {0xFA, 0xF4, RETF}, pc_regs{}),
                testing::ExitedWithCode(host::EXIT_MACHINE_ERROR),
                "^qx: processor: halted with interrupts disabled at 2000:0001\n$");
}

} // namespace
