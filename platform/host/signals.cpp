/*
 * Ending signals: shut the machine down, then die of the same signal so that the parent sees
 * the usual status (a shell reports 128 + the signal number, 130 for Ctrl+C).
 */
#include "platform/host/signals.h"

#include <csignal>
#include <unistd.h>

#include "platform/host/machine.h"

namespace host {

namespace {

void on_fatal_signal(int sig) {
    shutdown();
    std::signal(sig, SIG_DFL);
    raise(sig);
}

} // namespace

void install_signal_handlers() {
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
        struct sigaction sa = {};
        sa.sa_handler = on_fatal_signal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESETHAND;
        sigaction(sig, &sa, nullptr);
    }
}

} // namespace host
