/*
 * DOS memory blocks (INT 21h 48h, 49h and 4Ah) in-process: the control blocks in PC memory,
 * first fit with the rest split off, freed neighbours joined again, a block resized in place,
 * and the three errors.
 */
#include <gtest/gtest.h>

#include "platform/host/machine/machine.h"
#include "support/virtual_pc.h"

namespace {

struct Answer {
    bool carry;
    uint16_t ax, bx;
};

Answer allocate(uint16_t paragraphs) {
    pc_regs r = {};
    r.ax = 0x4800;
    r.bx = paragraphs;
    pc_int(0x21, &r);
    return {(r.flags & PC_CARRY) != 0, r.ax, r.bx};
}

Answer free_block(uint16_t segment) {
    pc_regs r = {};
    r.ax = 0x4900;
    r.es = segment;
    pc_int(0x21, &r);
    return {(r.flags & PC_CARRY) != 0, r.ax, r.bx};
}

Answer resize(uint16_t segment, uint16_t paragraphs) {
    pc_regs r = {};
    r.ax = 0x4A00;
    r.es = segment;
    r.bx = paragraphs;
    pc_int(0x21, &r);
    return {(r.flags & PC_CARRY) != 0, r.ax, r.bx};
}

/* The control block in the paragraph at seg: kind, owner, size. */
struct Control {
    char kind;
    uint16_t owner, size;
    bool operator==(const Control &) const = default;
};

Control control_at(uint16_t seg) {
    uint32_t a = (uint32_t)seg << 4;
    return {(char)*host::memory_at(a), host::read_word(a + 1), host::read_word(a + 3)};
}

void PrintTo(const Control &c, std::ostream *os) {
    *os << c.kind << " owner " << c.owner << " size " << c.size;
}

class DosMemory : public ::testing::Test {
  protected:
    void SetUp() override { qxtest::boot_virtual_pc(); }
};

/* Memory from 1000h up to the processor's call stack at 9000h, with its control block in the
   paragraph before. */
TEST_F(DosMemory, AtStartOneFreeBlockHoldsAllTheArena) {
    EXPECT_EQ(control_at(0x0FFF), (Control{'Z', 0, 0x8000}));
    Answer a = allocate(0xFFFF);
    EXPECT_TRUE(a.carry);
    EXPECT_EQ(a.ax, 8); /* not enough memory */
    EXPECT_EQ(a.bx, 0x8000);
}

TEST_F(DosMemory, TheFirstBlockLargeEnoughIsTakenAndTheRestSplitOff) {
    Answer a = allocate(0x10);
    ASSERT_FALSE(a.carry);
    EXPECT_EQ(a.ax, 0x1000);
    EXPECT_EQ(control_at(0x0FFF).kind, 'M');
    EXPECT_NE(control_at(0x0FFF).owner, 0);
    EXPECT_EQ(control_at(0x0FFF).size, 0x10);
    EXPECT_EQ(control_at(0x1010), (Control{'Z', 0, 0x8000 - 0x10 - 1}));

    Answer b = allocate(0x20);
    ASSERT_FALSE(b.carry);
    EXPECT_EQ(b.ax, 0x1011);
    EXPECT_EQ(allocate(0xFFFF).bx, 0x8000 - 0x10 - 1 - 0x20 - 1);
}

TEST_F(DosMemory, AFreedBlockIsTakenAgainAndFreeNeighboursAreJoined) {
    uint16_t a = allocate(0x10).ax, b = allocate(0x10).ax, c = allocate(0x10).ax;
    ASSERT_FALSE(free_block(a).carry);
    ASSERT_FALSE(free_block(b).carry);
    /* a, its neighbour b and b's control block make one block of 21h paragraphs. */
    Answer joined = allocate(0x21);
    ASSERT_FALSE(joined.carry);
    EXPECT_EQ(joined.ax, a);
    EXPECT_EQ(control_at((uint16_t)(a - 1)).size, 0x21);
    EXPECT_EQ(control_at((uint16_t)(c - 1)).kind, 'M');
}

TEST_F(DosMemory, AnExactFitIsNotSplit) {
    uint16_t a = allocate(0x10).ax;
    allocate(0x10);
    free_block(a);
    ASSERT_EQ(allocate(0x10).ax, a);
    EXPECT_EQ(control_at((uint16_t)(a - 1)).size, 0x10);
}

TEST_F(DosMemory, EverythingCanBeTakenAndGivenBack) {
    Answer all = allocate(0x8000);
    ASSERT_FALSE(all.carry);
    EXPECT_EQ(control_at(0x0FFF).kind, 'Z');
    Answer none = allocate(1);
    EXPECT_TRUE(none.carry);
    EXPECT_EQ(none.ax, 8);
    EXPECT_EQ(none.bx, 0);
    ASSERT_FALSE(free_block(all.ax).carry);
    EXPECT_EQ(allocate(0xFFFF).bx, 0x8000);
}

TEST_F(DosMemory, FreeingWhatIsNoBlockIsAnInvalidBlock) {
    uint16_t a = allocate(0x10).ax;
    for (uint16_t segment :
         {(uint16_t)0x0000, (uint16_t)0x1234, (uint16_t)(a + 1), (uint16_t)0xB800}) {
        Answer f = free_block(segment);
        EXPECT_TRUE(f.carry) << std::hex << segment;
        EXPECT_EQ(f.ax, 9) << std::hex << segment;
    }
    EXPECT_NE(control_at((uint16_t)(a - 1)).owner, 0);
}

/* A program that wrote over a control block gets the error, and nothing is handed out. */
TEST_F(DosMemory, AChainWrittenOverIsReported) {
    uint16_t a = allocate(0x10).ax;
    *host::memory_at((uint32_t)(a + 0x10) << 4) = 'X'; /* the free block after it */
    Answer b = allocate(0x10);
    EXPECT_TRUE(b.carry);
    EXPECT_EQ(b.ax, 7);
    Answer f = free_block(0x2000);
    EXPECT_TRUE(f.carry);
    EXPECT_EQ(f.ax, 7);
    /* A size that runs past the end of memory is no chain either. */
    qxtest::boot_virtual_pc();
    host::write_word(0xFFF3, 0x8001);
    EXPECT_EQ(allocate(1).ax, 7);
}

/* Shrinking splits the rest off as a free block; growing takes free blocks after it, up to
   the next block in use; too much is the error with the most it could have, and nothing
   changes. */
TEST_F(DosMemory, ABlockIsResizedInPlace) {
    uint16_t a = allocate(0x100).ax, b = allocate(0x10).ax;
    ASSERT_FALSE(resize(a, 0x40).carry);
    EXPECT_EQ(control_at((uint16_t)(a - 1)).size, 0x40);
    EXPECT_EQ(control_at((uint16_t)(a + 0x40)), (Control{'M', 0, 0x100 - 0x40 - 1}));
    Answer too_much = resize(a, 0x101);
    EXPECT_TRUE(too_much.carry);
    EXPECT_EQ(too_much.ax, 8);
    EXPECT_EQ(too_much.bx, 0x100);
    EXPECT_EQ(control_at((uint16_t)(a - 1)).size, 0x40);
    ASSERT_FALSE(resize(a, 0x100).carry);
    EXPECT_EQ(control_at((uint16_t)(a - 1)).size, 0x100);
    EXPECT_EQ(control_at((uint16_t)(a - 1)).kind, 'M');
    /* The last block grows into the free rest of memory and becomes the last. */
    ASSERT_FALSE(resize(b, (uint16_t)(0x8000 - 0x100 - 1)).carry);
    EXPECT_EQ(control_at((uint16_t)(b - 1)).kind, 'Z');
    EXPECT_TRUE(allocate(1).carry);
    Answer none = resize(0x1234, 1);
    EXPECT_TRUE(none.carry);
    EXPECT_EQ(none.ax, 9);
}

TEST_F(DosMemory, AResetGivesEverythingBack) {
    allocate(0x100);
    qxtest::boot_virtual_pc();
    EXPECT_EQ(allocate(0xFFFF).bx, 0x8000);
}

} // namespace
