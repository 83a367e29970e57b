/*
 * Signals that end a program (SIGINT, SIGTERM, SIGHUP, SIGQUIT and the crash signals) run the
 * machine's shutdown first, so that the terminal is restored and the speaker silenced.
 */
#ifndef QX_HOST_SIGNALS_H
#define QX_HOST_SIGNALS_H

namespace host {
void install_signal_handlers();
}

#endif
