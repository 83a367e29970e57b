/*
 * Reading back what the host PC left in QX_SNAPSHOTS: the files in the order they were written
 * (their names count up), their texts in that order, and a text as its lines.
 */
#ifndef QX_TESTS_SNAPSHOT_FILES_H
#define QX_TESTS_SNAPSHOT_FILES_H

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace qxtest {

/* The lines of a text, without their line feeds. */
inline std::vector<std::string> lines_of(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

/* The names of everything in a directory, sorted, so snapshots come in the order taken. */
inline std::vector<std::string> files_in(const std::string &dir) {
    std::vector<std::string> names;
    for (const auto &e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

/* The text of every file in a directory, in the order taken. */
inline std::vector<std::string> snapshot_texts(const std::string &dir) {
    std::vector<std::string> texts;
    for (const std::string &name : files_in(dir))
        texts.push_back(read_file(dir + "/" + name));
    return texts;
}

} // namespace qxtest

#endif
