/*
 * The processor's decode table: the handler of each first byte of an instruction and the
 * first class that has it (by generation: 0 the 8086 and 8088, 1 the 80186, ...). The
 * prefixes (segment overrides, REP, LOCK) are marked, and a byte without a handler is an
 * opcode the core does not know. From it, the table each generation dispatches by, where the
 * prefixes and the unknown bytes have handlers too. Where the handler's work depends much on
 * the opcode (the moves between r/m and a register, shifts, conditional jumps, loops, string
 * instructions), each opcode has a copy of its own.
 */
#include "platform/host/cpu/processor.h"

#include <utility>

namespace host::cpu {

constexpr std::array<Processor::Opcode, 256> Processor::decode_table() {
    std::array<Opcode, 256> t{};
    auto set = [&t](int first, int last, Handler run, uint8_t generation = 0) {
        for (int op = first; op <= last; ++op)
            t[(size_t)op] = {run, generation, false};
    };
    for (int op : {0x26, 0x2E, 0x36, 0x3E, 0xF0, 0xF2, 0xF3})
        t[(size_t)op].prefix = true;
    /* 00h to 3Fh: the ALU operations in rows of eight, each row ending in two others. */
    for (int row = 0x00; row < 0x40; row += 8)
        set(row, row + 5, &handle<&Processor::alu_block>);
    for (int op : {0x06, 0x0E, 0x16, 0x1E})
        set(op, op, &handle<&Processor::push_segment>);
    for (int op : {0x07, 0x17, 0x1F})
        set(op, op, &handle<&Processor::pop_segment>);
    for (int op : {0x27, 0x2F, 0x37, 0x3F})
        set(op, op, &handle<&Processor::decimal_adjust>);

    set(0x40, 0x4F, &handle<&Processor::inc_dec_register>);
    set(0x50, 0x57, &handle<&Processor::push_register>);
    set(0x58, 0x5F, &handle<&Processor::pop_register>);
    set(0x60, 0x60, &handle<&Processor::push_all>, 1);
    set(0x61, 0x61, &handle<&Processor::pop_all>, 1);
    set(0x62, 0x62, &handle<&Processor::bound>, 1);
    set(0x68, 0x68, &handle<&Processor::push_immediate>, 1);
    set(0x69, 0x69, &handle<&Processor::multiply_immediate>, 1);
    set(0x6A, 0x6A, &handle<&Processor::push_immediate>, 1);
    set(0x6B, 0x6B, &handle<&Processor::multiply_immediate>, 1);
    [&]<size_t... C>(std::index_sequence<C...>) {
        (set(0x6C + C, 0x6C + C, &handle<&Processor::string_instruction<0x6C + C>>, 1), ...);
    }
    (std::make_index_sequence<4>{});
    [&]<size_t... C>(std::index_sequence<C...>) {
        (set(0x70 + C, 0x70 + C, &handle<&Processor::jump_conditional<0x70 + C>>), ...);
    }
    (std::make_index_sequence<16>{});

    set(0x80, 0x83, &handle<&Processor::group1>);
    set(0x84, 0x85, &handle<&Processor::test_rm>);
    set(0x86, 0x87, &handle<&Processor::exchange_rm>);
    set(0x88, 0x88, &handle<&Processor::move_rm<0x88>>);
    set(0x89, 0x89, &handle<&Processor::move_rm<0x89>>);
    set(0x8A, 0x8A, &handle<&Processor::move_rm<0x8A>>);
    set(0x8B, 0x8B, &handle<&Processor::move_rm<0x8B>>);
    set(0x8C, 0x8C, &handle<&Processor::move_from_segment>);
    set(0x8D, 0x8D, &handle<&Processor::load_address>);
    set(0x8E, 0x8E, &handle<&Processor::move_to_segment>);
    set(0x8F, 0x8F, &handle<&Processor::pop_rm>);
    set(0x90, 0x97, &handle<&Processor::exchange_accumulator>);
    set(0x98, 0x99, &handle<&Processor::convert>);
    set(0x9A, 0x9A, &handle<&Processor::call_far>);
    set(0x9B, 0x9B, &handle<&Processor::wait>);
    set(0x9C, 0x9F, &handle<&Processor::flags_register>);
    set(0xA0, 0xA3, &handle<&Processor::move_accumulator>);
    [&]<size_t... C>(std::index_sequence<C...>) {
        (set(0xA4 + C, 0xA4 + C, &handle<&Processor::string_instruction<0xA4 + C>>), ...);
    }
    (std::make_index_sequence<4>{});
    set(0xA8, 0xA9, &handle<&Processor::test_accumulator>);
    [&]<size_t... C>(std::index_sequence<C...>) {
        (set(0xAA + C, 0xAA + C, &handle<&Processor::string_instruction<0xAA + C>>), ...);
    }
    (std::make_index_sequence<6>{});
    set(0xB0, 0xBF, &handle<&Processor::move_immediate>);

    set(0xC0, 0xC0, &handle<&Processor::group2<false, SHIFT_BY_IMMEDIATE>>, 1);
    set(0xC1, 0xC1, &handle<&Processor::group2<true, SHIFT_BY_IMMEDIATE>>, 1);
    set(0xC2, 0xC3, &handle<&Processor::return_near>);
    set(0xC4, 0xC5, &handle<&Processor::load_far_pointer>);
    set(0xC6, 0xC7, &handle<&Processor::move_rm_immediate>);
    set(0xC8, 0xC8, &handle<&Processor::enter>, 1);
    set(0xC9, 0xC9, &handle<&Processor::leave>, 1);
    set(0xCA, 0xCB, &handle<&Processor::return_far>);
    set(0xCC, 0xCC, &handle<&Processor::int3>);
    set(0xCD, 0xCD, &handle<&Processor::int_n>);
    set(0xCE, 0xCE, &handle<&Processor::into>);
    set(0xCF, 0xCF, &handle<&Processor::iret>);
    set(0xD0, 0xD0, &handle<&Processor::group2<false, SHIFT_BY_ONE>>);
    set(0xD1, 0xD1, &handle<&Processor::group2<true, SHIFT_BY_ONE>>);
    set(0xD2, 0xD2, &handle<&Processor::group2<false, SHIFT_BY_CL>>);
    set(0xD3, 0xD3, &handle<&Processor::group2<true, SHIFT_BY_CL>>);
    set(0xD4, 0xD5, &handle<&Processor::ascii_adjust>);
    set(0xD7, 0xD7, &handle<&Processor::translate>);
    set(0xD8, 0xDF, &handle<&Processor::escape>);

    set(0xE0, 0xE0, &handle<&Processor::loop<0xE0>>);
    set(0xE1, 0xE1, &handle<&Processor::loop<0xE1>>);
    set(0xE2, 0xE2, &handle<&Processor::loop<0xE2>>);
    set(0xE3, 0xE3, &handle<&Processor::jump_if_cx_zero>);
    for (int op : {0xE4, 0xE5, 0xEC, 0xED})
        set(op, op, &handle<&Processor::port_input>);
    for (int op : {0xE6, 0xE7, 0xEE, 0xEF})
        set(op, op, &handle<&Processor::port_output>);
    set(0xE8, 0xE8, &handle<&Processor::call_relative>);
    set(0xE9, 0xE9, &handle<&Processor::jump_relative>);
    set(0xEA, 0xEA, &handle<&Processor::jump_far>);
    set(0xEB, 0xEB, &handle<&Processor::jump_relative>);
    set(0xF4, 0xF4, &handle<&Processor::halt>);
    set(0xF5, 0xF5, &handle<&Processor::flag_operation>);
    set(0xF6, 0xF7, &handle<&Processor::group3>);
    set(0xF8, 0xF9, &handle<&Processor::flag_operation>);
    set(0xFA, 0xFB, &handle<&Processor::interrupt_flag>);
    set(0xFC, 0xFD, &handle<&Processor::flag_operation>);
    set(0xFE, 0xFE, &handle<&Processor::group4>);
    set(0xFF, 0xFF, &handle<&Processor::group5>);
    return t;
}

const std::array<Processor::Opcode, 256> Processor::opcodes_ = Processor::decode_table();

constexpr Processor::Dispatch Processor::dispatch_tables() {
    constexpr std::array<Opcode, 256> t = decode_table();
    Dispatch d{};
    for (int g = 0; g < GENERATIONS; ++g)
        for (size_t op = 0; op < 256; ++op)
            d[(size_t)g][op] = t[op].prefix                    ? &handle<&Processor::prefixes>
                               : t[op].run && t[op].first <= g ? t[op].run
                                                               : &handle<&Processor::undefined>;
    return d;
}

const Processor::Dispatch Processor::dispatch_ = Processor::dispatch_tables();

} // namespace host::cpu
