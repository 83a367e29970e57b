/*
 * The exit codes of the host PC's own, besides the program's: the ways a run can end that are
 * no program's doing.
 */
#ifndef QX_HOST_EXIT_CODES_H
#define QX_HOST_EXIT_CODES_H

namespace host {

/* What the run was given could not be used: a bad QX_* value, a bad key script, a file that is
   no program (as a command's bad usage ends with 2). */
constexpr int EXIT_BAD_INPUT = 2;
/* The machine cannot go on with the program: an instruction the processor does not know, a
   halt no interrupt ends, a BIOS or DOS function the PC does not provide. */
constexpr int EXIT_MACHINE_ERROR = 3;
/* The key script ran out while the program waited for a key: as with a command that could not
   be run through to its end, which exit codes from 125 say. */
constexpr int EXIT_KEYS_RAN_OUT = 125;

} // namespace host

#endif
