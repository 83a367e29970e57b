/*
 * The yardstick for the terminal's bytes: the smallest plain encoding of what changed from one
 * frame to the next on a UTF-8 xterm. Each run of changed cells costs one cursor move (CSI
 * row;column H) unless the cursor already stands there, an SGR wherever the colours change
 * (the sixteen ANSI colours, only what changed), and its glyphs. A full frame starts from a
 * cleared terminal (CSI H CSI 2 J), taken to show light grey blanks on black. The cursor's own
 * shape and place are not counted.
 */
#ifndef QX_BENCH_MINIMAL_ENCODING_H
#define QX_BENCH_MINIMAL_ENCODING_H

#include <cstddef>

#include "platform/host/screen/frame.h"

namespace qxbench {

/* From null: the full frame on a cleared terminal. */
std::size_t minimal_bytes(const host::Frame *from, const host::Frame &to);

} // namespace qxbench

#endif
