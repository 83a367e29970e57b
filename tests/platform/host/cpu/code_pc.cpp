/*
 * The code-piece machine of the processor tests.
 */
#include "code_pc.h"

#include <cstring>

#include "platform/host/cpu/flags.h"
#include "platform/host/machine/machine.h"
#include "support/virtual_pc.h"

namespace qxtest {

void load_code(host::Cpu cpu, const std::vector<uint8_t> &code) {
    host::Config c = virtual_pc();
    c.cpu = cpu;
    host::reset(c);
    if (!code.empty())
        std::memcpy(host::memory_at(host::linear_address(CODE_SEGMENT, 0)), code.data(),
                    code.size());
}

pc_regs call_code(host::Cpu cpu, const std::vector<uint8_t> &code, pc_regs r) {
    load_code(cpu, code);
    pc_call_far(CODE_SEGMENT, 0, &r);
    return r;
}

void start_processor(host::cpu::Processor &p, const host::cpu::ClassModel &model,
                     const std::vector<uint8_t> &code) {
    using namespace host::cpu;
    load_code(model.cpu, code);
    p.sreg[CS] = CODE_SEGMENT;
    p.ip = 0;
    p.sreg[DS] = p.sreg[ES] = DATA_SEGMENT;
    p.sreg[SS] = STACK_SEGMENT;
    p.reg[SP] = 0x0100;
    p.flags = host::cpu::load_flags(model.cpu, 0x0002);
    p.reset(model);
}

void start_processor(host::cpu::Processor &p, host::Cpu cpu, const std::vector<uint8_t> &code) {
    start_processor(p, host::cpu::class_model(cpu), code);
}

} // namespace qxtest
