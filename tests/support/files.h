/*
 * Whole files as strings, for the tests and the benchmarks: what a program wrote, compared
 * byte by byte, and what a test puts in place before a run.
 */
#ifndef QX_TESTS_FILES_H
#define QX_TESTS_FILES_H

#include <string>

namespace qxtest {

/* The file's bytes; empty when it cannot be read. */
std::string read_file(const std::string &path);
/* Creates or replaces the file with the bytes; false when they did not all go in. */
bool write_file(const std::string &path, const std::string &bytes);

} // namespace qxtest

#endif
