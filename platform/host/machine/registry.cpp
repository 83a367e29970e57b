/*
 * The device registry: which device answers which port, serves which interrupt and watches
 * which memory, and the order of their reset and shutdown steps. Claims are checked as they
 * come, so that two devices can never both believe they own a port; the lookup tables are
 * rebuilt on every registration, which happens at start-up (and in tests), never while a
 * program runs.
 */
#include "platform/host/machine/registry.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/host/machine/device.h"
#include "platform/host/machine/pc_memory.h"

namespace host {

namespace {

struct Entry {
    int id;
    Device device;
};

struct PortClaim {
    PortRange range;
    const char *owner;
};

struct ServiceClaim {
    Service service;
    const char *owner;
};

template <typename Step> struct Ordered {
    Step step;
    const char *owner;
};

struct Registry {
    int next_id = 1;
    std::vector<Entry> devices;

    std::vector<PortClaim> ports;
    std::array<std::vector<ServiceClaim>, 256> services;
    std::vector<MemoryWatch> watches;
    std::vector<Hook> interrupts_off;
    std::vector<ServiceGate> gates;
    std::vector<InterruptSource> interrupt_sources;
    std::vector<Ordered<ResetStep>> resets;
    std::vector<Ordered<ShutdownStep>> shutdowns;
};

/* Never destroyed: a device's registration at file scope may outlive any other static, and a
   signal may still shut the machine down while the program exits. */
Registry &the_registry() {
    static Registry *registry = new Registry;
    return *registry;
}

[[noreturn]] void refuse(const std::string &what) {
    throw std::logic_error("qx: " + what);
}

std::string hex(unsigned value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*Xh", digits, value);
    return text;
}

std::string service_name(const Service &s) {
    std::string name = "INT " + hex(s.vector, 2);
    if (s.function != EVERY_FUNCTION) name += " function " + hex((unsigned)s.function, 2);
    return name;
}

bool overlap(const Service &a, const Service &b) {
    return a.vector == b.vector && (a.function == EVERY_FUNCTION || b.function == EVERY_FUNCTION ||
                                    a.function == b.function);
}

/* Everything the new device claims against what the others (and it itself) already have. */
void check(const Registry &r, const Device &d) {
    if (!d.name || !*d.name) refuse("a device without a name");
    for (const Entry &e : r.devices)
        if (std::strcmp(e.device.name, d.name) == 0)
            refuse(std::string(d.name) + " is registered twice");

    for (size_t i = 0; i < d.ports.size(); ++i) {
        const PortRange &p = d.ports[i];
        if (p.first > p.last)
            refuse(std::string(d.name) + ": ports " + hex(p.first, 4) + " to " + hex(p.last, 4) +
                   " run backwards");
        auto clash = [&](const PortRange &q, const char *owner) {
            if (p.first <= q.last && q.first <= p.last)
                refuse("port " + hex(std::max(p.first, q.first), 4) + " is claimed by " + owner +
                       " and by " + d.name);
        };
        for (const PortClaim &c : r.ports)
            clash(c.range, c.owner);
        for (size_t j = 0; j < i; ++j)
            clash(d.ports[j], d.name);
    }

    for (size_t i = 0; i < d.services.size(); ++i) {
        const Service &s = d.services[i];
        if (!s.handler) refuse(std::string(d.name) + ": " + service_name(s) + " without a handler");
        if (s.function < EVERY_FUNCTION || s.function > 0xFF)
            refuse(std::string(d.name) + ": INT " + hex(s.vector, 2) + " function " +
                   std::to_string(s.function) + " is no value of AH");
        auto clash = [&](const Service &t, const char *owner) {
            if (overlap(s, t))
                refuse(service_name(t.function == EVERY_FUNCTION ? s : t) + " is claimed by " +
                       owner + " and by " + d.name);
        };
        for (const ServiceClaim &c : r.services[s.vector])
            clash(c.service, c.owner);
        for (size_t j = 0; j < i; ++j)
            clash(d.services[j], d.name);
    }

    for (const MemoryWatch &w : d.watches)
        if (w.first > w.last || w.last > PcMemory::ADDRESS_MASK)
            refuse(std::string(d.name) + ": watched memory " + hex(w.first, 5) + " to " +
                   hex(w.last, 5) + " is no range of the 1 MiB");
}

template <typename Step> void sort_steps(std::vector<Ordered<Step>> &steps) {
    std::stable_sort(steps.begin(), steps.end(),
                     [](const Ordered<Step> &a, const Ordered<Step> &b) {
                         if (a.step.order != b.step.order) return a.step.order < b.step.order;
                         return std::strcmp(a.owner, b.owner) < 0;
                     });
}

void rebuild(Registry &r) {
    r.ports.clear();
    for (auto &v : r.services)
        v.clear();
    r.watches.clear();
    r.interrupts_off.clear();
    r.gates.clear();
    r.interrupt_sources.clear();
    r.resets.clear();
    r.shutdowns.clear();
    for (const Entry &e : r.devices) {
        const Device &d = e.device;
        for (const PortRange &p : d.ports)
            r.ports.push_back({p, d.name});
        for (const Service &s : d.services)
            r.services[s.vector].push_back({s, d.name});
        r.watches.insert(r.watches.end(), d.watches.begin(), d.watches.end());
        if (d.before_interrupts_off) r.interrupts_off.push_back(d.before_interrupts_off);
        if (d.gate) r.gates.push_back(d.gate);
        if (d.interrupts.next_request) r.interrupt_sources.push_back(d.interrupts);
        if (d.reset.run) r.resets.push_back({d.reset, d.name});
        if (d.shutdown.run || d.shutdown.from_signal) r.shutdowns.push_back({d.shutdown, d.name});
    }
    sort_steps(r.resets);
    sort_steps(r.shutdowns);
}

const PortRange *find_port(uint16_t port) {
    for (const PortClaim &c : the_registry().ports)
        if (port >= c.range.first && port <= c.range.last) return &c.range;
    return nullptr;
}

} // namespace

DeviceRegistration::DeviceRegistration(Device device) {
    Registry &r = the_registry();
    check(r, device);
    id_ = r.next_id++;
    r.devices.push_back({id_, std::move(device)});
    rebuild(r);
}

DeviceRegistration::~DeviceRegistration() {
    Registry &r = the_registry();
    std::erase_if(r.devices, [this](const Entry &e) { return e.id == id_; });
    rebuild(r);
}

namespace registry {

uint8_t port_in(uint16_t port) {
    const PortRange *p = find_port(port);
    return p && p->in ? p->in(port) : 0xFF;
}

void port_out(uint16_t port, uint8_t value) {
    const PortRange *p = find_port(port);
    if (p && p->out) p->out(port, value);
}

void interrupt(uint8_t vector, pc_regs &r) {
    for (ServiceGate gate : the_registry().gates)
        if (gate(vector, r)) return;
    const uint8_t function = reg_hi(r.ax);
    for (const ServiceClaim &c : the_registry().services[vector]) {
        if (c.service.function == EVERY_FUNCTION || c.service.function == function) {
            c.service.handler(r);
            return;
        }
    }
    not_provided(vector, r);
}

InterruptRequest next_interrupt_request() {
    InterruptRequest earliest = {0, -1};
    const std::vector<InterruptSource> &sources = the_registry().interrupt_sources;
    for (size_t i = 0; i < sources.size(); ++i) {
        uint64_t t = sources[i].next_request();
        if (t && (!earliest.time || t < earliest.time)) earliest = {t, (int)i};
    }
    return earliest;
}

uint8_t accept_interrupt(int source) {
    const InterruptSource &s = the_registry().interrupt_sources.at((size_t)source);
    if (s.accept) s.accept();
    return s.vector;
}

void before_access(uint32_t address) {
    for (const MemoryWatch &w : the_registry().watches)
        if (w.before && address >= w.first && address <= w.last) w.before(address);
}

void after_read(uint32_t address) {
    for (const MemoryWatch &w : the_registry().watches)
        if (w.after_read && address >= w.first && address <= w.last) w.after_read(address);
}

void before_interrupts_off() {
    for (Hook hook : the_registry().interrupts_off)
        hook();
}

void reset(const Config &config) {
    for (const auto &s : the_registry().resets)
        s.step.run(config);
}

void shut_down(int from, int to) {
    for (const auto &s : the_registry().shutdowns)
        if (s.step.run && s.step.order >= from && s.step.order < to) s.step.run();
}

void shut_down_from_signal(int from, int to) {
    for (const auto &s : the_registry().shutdowns)
        if (s.step.from_signal && s.step.order >= from && s.step.order < to) s.step.from_signal();
}

} // namespace registry

} // namespace host
