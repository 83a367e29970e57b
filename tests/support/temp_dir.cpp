/*
 * Temporary test directories.
 */
#include "support/temp_dir.h"

#include <filesystem>
#include <stdexcept>
#include <stdlib.h>
#include <unistd.h>

namespace qxtest {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qxtest-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(path_, ec);
}

void TempDir::empty() const {
    std::error_code ec;
    for (const auto &e : std::filesystem::directory_iterator(path_, ec))
        std::filesystem::remove_all(e.path(), ec);
}

TempWorkingDir::TempWorkingDir() : old_cwd_(std::filesystem::current_path().string()) {
    if (chdir(path().c_str()) != 0) throw std::runtime_error("chdir");
}

TempWorkingDir::~TempWorkingDir() {
    if (chdir(old_cwd_.c_str()) != 0) std::abort();
}

} // namespace qxtest
