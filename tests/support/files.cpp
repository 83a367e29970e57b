/*
 * Whole files read and written through the standard streams, in binary.
 */
#include "support/files.h"

#include <fstream>
#include <sstream>

namespace qxtest {

std::string read_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool write_file(const std::string &path, const std::string &bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return (bool)out.flush();
}

} // namespace qxtest
