/*
 * The entry point every program defines. The edition's start-up code (the host PC on Linux,
 * the real-mode start-up on DOS) prepares the machine and then calls it with the command-line
 * words; its result is the exit code.
 */
#ifndef QX_PLATFORM_PROGRAM_H
#define QX_PLATFORM_PROGRAM_H

int program_main(int argc, char **argv);

#endif
