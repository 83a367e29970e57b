/*
 * Screen snapshots into QX_SNAPSHOTS, a screen sink beside the front ends that draw (any of them
 * may run with it), and the text of the shown screen in the form written there
 * (screen/snapshot_format.h), for the tests, which compare screens in-process.
 */
#ifndef QX_HOST_SNAPSHOT_WRITER_H
#define QX_HOST_SNAPSHOT_WRITER_H

#include <string>

#include "platform/host/machine/config.h"
#include "platform/host/machine/front_end.h"

namespace host::snapshot {

/* Starts over for a run: the directory (none: nothing is written) and the count. */
void reset(const Config &config);

/* The snapshot writer as a screen sink: a snapshot whenever a key is wanted, and at the end. */
ScreenSink &sink();

/* The shown screen as a snapshot file holds it (snapshot_format.h). */
std::string render();

/* How many snapshot files this run has written so far. */
int files_written();

} // namespace host::snapshot

#endif
