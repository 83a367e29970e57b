/*
 * Instruction times of the processor classes as the manufacturers publish them, and each
 * class's clock, bus and queue.
 *
 * Sources of the execution times (clocks, zero wait states, instruction already in the queue):
 *   8086/8088  Intel, iAPX 86/88, 186/188 User's Manual, Programmer's Reference (1983,
 *              order no. 210911), instruction set reference data; the 8088's extra clocks for
 *              word operands ("(W88)") are not in the table but come from the bus model.
 *              Effective-address times from the same manual: 5 base or index, 6 displacement,
 *              7/8 base + index, 9 base or index + displacement, 11/12 all three; 2 more for a
 *              segment override prefix.
 *   80186      Intel, 80186 High-Integration 16-bit Microprocessor data sheet, instruction set
 *              summary (times include the address calculation).
 *   80286      Intel, 80286 Programmer's Reference Manual (order no. 210498), real address
 *              mode; one clock more for base + index + displacement. The "+m" of transfers
 *              (bytes of the next instruction) is the refill, which the bus model supplies.
 *   80386      Intel, 80386 Programmer's Reference Manual (order no. 230985), real address
 *              mode, 16-bit operands; one clock more for base + index; MUL and IMUL by the
 *              manual's early-out formula; "+m" as for the 80286.
 * Where a table gives a range that depends on the operands (MUL, DIV ...), the low end is
 * taken. Intel lists no time for REP LODS on the 80286 and 80386: REP MOVS's is taken there,
 * the nearest repeated load. ENTER with a nesting level above 0 is approximated linearly.
 * LAHF takes 2 clocks on the 8086, not the table's 4, CWD of a negative AX 6, not 5, and AAA
 * and AAS 9 where they do not adjust, not 8: so they do on the real chip, in every one of its
 * recorded single-step tests (tests/data/cpu8086); a J() row of a form that is no transfer
 * gives the time of its other branch (taken).
 *
 * The bus on top of these times: bus_interface.cpp.
 */
#include "platform/host/cpu/timing.h"

#include <algorithm>
#include <array>

namespace host::cpu {

namespace {

struct Row {
    Form form;
    FormTime time[4]; /* 8086, 80186, 80286, 80386 */
};

/* T(n) is a fixed time, T(b, p) base plus p per count or repetition, J(not, taken). */
constexpr FormTime T(uint16_t base, uint16_t per = 0) {
    return {base, per, base};
}
constexpr FormTime J(uint16_t not_taken, uint16_t taken) {
    return {not_taken, 0, taken};
}
/* Not on this class: the decoder refuses the opcode before a time is asked for. */
constexpr FormTime NA = {0, 0, 0};

// clang-format off
constexpr Row table[] = {
    {Form::none,      {T(0),       T(0),       T(0),      T(0)}},
    {Form::mov_rr,    {T(2),       T(2),       T(2),      T(2)}},
    {Form::mov_rm,    {T(8),       T(9),       T(5),      T(4)}},
    {Form::mov_mr,    {T(9),       T(12),      T(3),      T(2)}},
    {Form::mov_ri8,   {T(4),       T(3),       T(2),      T(2)}},
    {Form::mov_ri16,  {T(4),       T(4),       T(2),      T(2)}},
    {Form::mov_mi,    {T(10),      T(12),      T(3),      T(2)}},
    {Form::mov_am,    {T(10),      T(8),       T(5),      T(4)}},
    {Form::mov_ma,    {T(10),      T(9),       T(3),      T(2)}},
    {Form::mov_sr,    {T(2),       T(2),       T(2),      T(2)}},
    {Form::mov_sm,    {T(8),       T(9),       T(5),      T(5)}},
    {Form::mov_rs,    {T(2),       T(2),       T(2),      T(2)}},
    {Form::mov_ms,    {T(9),       T(11),      T(3),      T(2)}},
    {Form::push_r,    {T(11),      T(10),      T(3),      T(2)}},
    {Form::push_s,    {T(10),      T(9),       T(3),      T(2)}},
    {Form::push_m,    {T(16),      T(16),      T(5),      T(5)}},
    {Form::push_i,    {NA,         T(10),      T(3),      T(2)}},
    {Form::pop_r,     {T(8),       T(10),      T(5),      T(4)}},
    {Form::pop_s,     {T(8),       T(8),       T(5),      T(7)}},
    {Form::pop_m,     {T(17),      T(20),      T(5),      T(5)}},
    {Form::pushf,     {T(10),      T(9),       T(3),      T(4)}},
    {Form::popf,      {T(8),       T(8),       T(5),      T(5)}},
    {Form::pusha,     {NA,         T(36),      T(17),     T(18)}},
    {Form::popa,      {NA,         T(51),      T(19),     T(24)}},
    {Form::xchg_ar,   {T(3),       T(3),       T(3),      T(3)}},
    {Form::xchg_rr,   {T(4),       T(4),       T(3),      T(3)}},
    {Form::xchg_rm,   {T(17),      T(17),      T(5),      T(5)}},
    {Form::lea,       {T(2),       T(6),       T(3),      T(2)}},
    {Form::lds,       {T(16),      T(18),      T(7),      T(7)}},
    {Form::xlat,      {T(11),      T(11),      T(5),      T(5)}},
    {Form::lahf,      {T(2),       T(2),       T(2),      T(2)}},
    {Form::sahf,      {T(4),       T(3),       T(2),      T(3)}},
    {Form::cbw,       {T(2),       T(2),       T(2),      T(3)}},
    {Form::cwd,       {J(5, 6),    T(4),       T(2),      T(2)}},
    {Form::alu_rr,    {T(3),       T(3),       T(2),      T(2)}},
    {Form::alu_rm,    {T(9),       T(10),      T(7),      T(6)}},
    {Form::alu_mr,    {T(16),      T(10),      T(7),      T(7)}},
    {Form::alu_ri,    {T(4),       T(4),       T(3),      T(2)}},
    {Form::alu_mi,    {T(17),      T(16),      T(7),      T(7)}},
    {Form::alu_ai,    {T(4),       T(4),       T(3),      T(2)}},
    {Form::cmp_rr,    {T(3),       T(3),       T(2),      T(2)}},
    {Form::cmp_rm,    {T(9),       T(10),      T(6),      T(6)}},
    {Form::cmp_mr,    {T(9),       T(10),      T(7),      T(5)}},
    {Form::cmp_ri,    {T(4),       T(3),       T(3),      T(2)}},
    {Form::cmp_mi,    {T(10),      T(10),      T(6),      T(5)}},
    {Form::cmp_ai,    {T(4),       T(3),       T(3),      T(2)}},
    {Form::test_rr,   {T(3),       T(3),       T(2),      T(2)}},
    {Form::test_rm,   {T(9),       T(10),      T(6),      T(5)}},
    {Form::test_ri,   {T(5),       T(4),       T(3),      T(2)}},
    {Form::test_mi,   {T(11),      T(10),      T(6),      T(5)}},
    {Form::test_ai,   {T(4),       T(3),       T(3),      T(2)}},
    {Form::inc_r16,   {T(2),       T(3),       T(2),      T(2)}},
    {Form::incdec_r,  {T(3),       T(3),       T(2),      T(2)}},
    {Form::incdec_m,  {T(15),      T(15),      T(7),      T(6)}},
    {Form::neg_r,     {T(3),       T(3),       T(2),      T(2)}},
    {Form::neg_m,     {T(16),      T(10),      T(7),      T(6)}},
    {Form::mul_r8,    {T(70),      T(26),      T(13),     T(9)}},
    {Form::mul_r16,   {T(118),     T(35),      T(21),     T(9)}},
    {Form::mul_m8,    {T(76),      T(32),      T(16),     T(12)}},
    {Form::mul_m16,   {T(124),     T(41),      T(24),     T(12)}},
    {Form::imul_r8,   {T(80),      T(25),      T(13),     T(9)}},
    {Form::imul_r16,  {T(128),     T(34),      T(21),     T(9)}},
    {Form::imul_m8,   {T(86),      T(31),      T(16),     T(12)}},
    {Form::imul_m16,  {T(134),     T(40),      T(24),     T(12)}},
    {Form::div_r8,    {T(80),      T(29),      T(14),     T(14)}},
    {Form::div_r16,   {T(144),     T(38),      T(22),     T(22)}},
    {Form::div_m8,    {T(86),      T(35),      T(17),     T(17)}},
    {Form::div_m16,   {T(150),     T(44),      T(25),     T(25)}},
    {Form::idiv_r8,   {T(101),     T(44),      T(17),     T(19)}},
    {Form::idiv_r16,  {T(165),     T(53),      T(25),     T(27)}},
    {Form::idiv_m8,   {T(107),     T(50),      T(20),     T(22)}},
    {Form::idiv_m16,  {T(171),     T(59),      T(28),     T(30)}},
    {Form::imul_ri,   {NA,         T(22),      T(21),     T(9)}},
    {Form::imul_mi,   {NA,         T(29),      T(24),     T(12)}},
    {Form::shift_r1,  {T(2),       T(2),       T(2),      T(3)}},
    {Form::shift_rcl, {T(8, 4),    T(5, 1),    T(5, 1),   T(3)}},
    {Form::shift_ri,  {NA,         T(5, 1),    T(5, 1),   T(3)}},
    {Form::shift_m1,  {T(15),      T(15),      T(7),      T(7)}},
    {Form::shift_mcl, {T(20, 4),   T(17, 1),   T(8, 1),   T(7)}},
    {Form::shift_mi,  {NA,         T(17, 1),   T(8, 1),   T(7)}},
    {Form::rcx_r1,    {T(2),       T(2),       T(2),      T(9)}},
    {Form::rcx_rcl,   {T(8, 4),    T(5, 1),    T(5, 1),   T(9)}},
    {Form::rcx_ri,    {NA,         T(5, 1),    T(5, 1),   T(9)}},
    {Form::rcx_m1,    {T(15),      T(15),      T(7),      T(10)}},
    {Form::rcx_mcl,   {T(20, 4),   T(17, 1),   T(8, 1),   T(10)}},
    {Form::rcx_mi,    {NA,         T(17, 1),   T(8, 1),   T(10)}},
    {Form::daa,       {T(4),       T(4),       T(3),      T(4)}},
    {Form::das,       {T(4),       T(4),       T(3),      T(4)}},
    {Form::aaa,       {J(9, 8),    T(8),       T(3),      T(4)}},
    {Form::aas,       {J(9, 8),    T(7),       T(3),      T(4)}},
    {Form::aam,       {T(83),      T(19),      T(16),     T(17)}},
    {Form::aad,       {T(60),      T(15),      T(14),     T(19)}},
    {Form::movs,      {T(18),      T(14),      T(5),      T(7)}},
    {Form::cmps,      {T(22),      T(22),      T(8),      T(10)}},
    {Form::scas,      {T(15),      T(15),      T(7),      T(7)}},
    {Form::lods,      {T(12),      T(10),      T(5),      T(5)}},
    {Form::stos,      {T(11),      T(10),      T(3),      T(4)}},
    {Form::ins,       {NA,         T(14),      T(5),      T(15)}},
    {Form::outs,      {NA,         T(14),      T(5),      T(14)}},
    {Form::rep_movs,  {T(9, 17),   T(8, 8),    T(5, 4),   T(5, 4)}},
    {Form::rep_cmps,  {T(9, 22),   T(5, 22),   T(5, 9),   T(5, 9)}},
    {Form::rep_scas,  {T(9, 15),   T(5, 15),   T(5, 8),   T(5, 8)}},
    {Form::rep_lods,  {T(9, 13),   T(6, 11),   T(5, 4),   T(5, 4)}},
    {Form::rep_stos,  {T(9, 10),   T(6, 9),    T(4, 3),   T(5, 5)}},
    {Form::rep_ins,   {NA,         T(8, 8),    T(5, 4),   T(13, 6)}},
    {Form::rep_outs,  {NA,         T(8, 8),    T(5, 4),   T(5, 12)}},
    {Form::jmp_short, {T(15),      T(14),      T(7),      T(7)}},
    {Form::jmp_near,  {T(15),      T(14),      T(7),      T(7)}},
    {Form::jmp_far,   {T(15),      T(14),      T(11),     T(12)}},
    {Form::jmp_r,     {T(11),      T(11),      T(7),      T(7)}},
    {Form::jmp_m,     {T(18),      T(17),      T(11),     T(10)}},
    {Form::jmp_mfar,  {T(24),      T(26),      T(15),     T(17)}},
    {Form::call_near, {T(19),      T(15),      T(7),      T(7)}},
    {Form::call_far,  {T(28),      T(23),      T(13),     T(17)}},
    {Form::call_r,    {T(16),      T(13),      T(7),      T(7)}},
    {Form::call_m,    {T(21),      T(19),      T(11),     T(10)}},
    {Form::call_mfar, {T(37),      T(38),      T(16),     T(22)}},
    {Form::ret,       {T(16),      T(16),      T(11),     T(10)}},
    {Form::ret_imm,   {T(20),      T(18),      T(11),     T(10)}},
    {Form::retf,      {T(26),      T(22),      T(15),     T(18)}},
    {Form::retf_imm,  {T(25),      T(25),      T(15),     T(18)}},
    {Form::jcc,       {J(4, 16),   J(4, 13),   J(3, 7),   J(3, 7)}},
    {Form::loop,      {J(5, 17),   J(6, 16),   J(4, 8),   J(11, 11)}},
    {Form::loopz,     {J(6, 18),   J(6, 16),   J(4, 8),   J(11, 11)}},
    {Form::jcxz,      {J(6, 18),   J(5, 16),   J(4, 8),   J(5, 9)}},
    {Form::int_n,     {T(51),      T(47),      T(23),     T(37)}},
    {Form::int3,      {T(52),      T(45),      T(23),     T(33)}},
    {Form::into,      {J(4, 53),   J(4, 48),   J(3, 24),  J(3, 35)}},
    {Form::iret,      {T(24),      T(28),      T(17),     T(22)}},
    {Form::intr,      {T(61),      T(47),      T(23),     T(37)}},
    {Form::in_i,      {T(10),      T(10),      T(5),      T(12)}},
    {Form::in_d,      {T(8),       T(8),       T(5),      T(13)}},
    {Form::out_i,     {T(10),      T(9),       T(3),      T(10)}},
    {Form::out_d,     {T(8),       T(7),       T(3),      T(11)}},
    {Form::flag_op,   {T(2),       T(2),       T(2),      T(2)}},
    {Form::cli_sti,   {T(2),       T(2),       T(2),      T(3)}},
    {Form::nop,       {T(3),       T(3),       T(3),      T(3)}},
    {Form::hlt,       {T(2),       T(2),       T(2),      T(5)}},
    {Form::wait,      {T(3),       T(6),       T(3),      T(6)}},
    {Form::esc_r,     {T(2),       T(2),       T(2),      T(2)}},
    {Form::esc_m,     {T(8),       T(8),       T(8),      T(8)}},
    {Form::enter,     {NA,         T(15, 16),  T(11, 4),  T(10, 4)}},
    {Form::leave,     {NA,         T(8),       T(5),      T(4)}},
    {Form::bound,     {NA,         T(33),      T(13),     T(10)}},
};
// clang-format on

static_assert(std::size(table) == (size_t)Form::count, "one row per form");

constexpr bool rows_in_order() {
    for (size_t i = 0; i < std::size(table); ++i)
        if ((size_t)table[i].form != i) return false;
    return true;
}
static_assert(rows_in_order(), "rows in the order of Form");

} // namespace

/* The 80386's early-out multiply: max(ceiling(log2 |m|), 3) + 6 clocks, 9 for m = 0, where
   m is the multiplier (n of the step); memory operands add the table's three clocks. */
uint64_t early_out_multiply(uint16_t multiplier, uint16_t table_base) {
    int bits = 0;
    while (bits < 16 && (1u << bits) < multiplier)
        ++bits; /* ceiling(log2 m) */
    uint64_t clocks = multiplier == 0 ? 9 : (uint64_t)std::max(bits, 3) + 6;
    return clocks + (table_base - 9);
}

FormTime form_time(Cpu cpu, Form form) {
    return table[(size_t)form].time[generation(cpu)];
}

ClassModel class_model(Cpu cpu) {
    switch (cpu) {
    case Cpu::i8088:
        return {cpu, 4772728, 1, 4, 4, 3, 0, 4};
    case Cpu::i8086:
        return {cpu, 8000000, 2, 6, 4, 3, 0, 4};
    case Cpu::i186:
        return {cpu, 8000000, 2, 6, 4, 3, 0, 4};
    case Cpu::i286:
        return {cpu, 6000000, 2, 6, 2, 2, 1, 3, true};
    case Cpu::i386:
        return {cpu, 25000000, 4, 16, 2, 2, 0, 2};
    }
    return {cpu, 4772728, 1, 4, 4, 3, 0, 4};
}

uint64_t execution_time(const ClassModel &model, const Step &s) {
    return execution_time(model.cpu, form_time(model.cpu, s.form), s);
}

} // namespace host::cpu
