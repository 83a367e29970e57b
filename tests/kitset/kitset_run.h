/*
 * Running the real qxkitset for a test (support/program_run.h): in the test's own directory,
 * where QXKIT.INI lives.
 */
#ifndef QX_TESTS_KITSET_KITSET_RUN_H
#define QX_TESTS_KITSET_KITSET_RUN_H

#include <string>

#include "support/program_run.h"
#include "support/screen_model.h"

namespace qxtest {

using KitsetRun = ProgramRun;

class KitsetTest : public ProgramTest {
  protected:
    KitsetTest() : ProgramTest("kitset/qxkitset") {}

    /* env adds to or overrides QX_CLOCK=virtual, QX_SCREEN=none, QX_KEYS and QX_SNAPSHOTS. */
    KitsetRun run(const std::string &keys, const Env &env = {}) { return run_keys(keys, env); }
    std::string settings_path() const { return dir.file("QXKIT.INI"); }
    void write_settings(const std::string &bytes) const { write_file(settings_path(), bytes); }
};

} // namespace qxtest

#endif
