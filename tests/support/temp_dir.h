/*
 * A fresh directory for one test or benchmark, removed with everything in it afterwards; or one
 * that is also the current directory meanwhile, where DOS names lie.
 */
#ifndef QX_TESTS_TEMP_DIR_H
#define QX_TESTS_TEMP_DIR_H

#include <string>

namespace qxtest {

class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    const std::string &path() const { return path_; }
    std::string file(const std::string &name) const { return path_ + "/" + name; }
    /* Removes everything in it, for the next run to start from nothing. */
    void empty() const;

  private:
    std::string path_;
};

class TempWorkingDir : public TempDir {
  public:
    TempWorkingDir();
    ~TempWorkingDir();

  private:
    std::string old_cwd_;
};

} // namespace qxtest

#endif
