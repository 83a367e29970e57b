/*
 * The settings file tests run in a fresh directory of their own, made the current directory
 * for the test (the kit looks for QXKIT.INI there), on a fresh host PC for the error box.
 * Also a readable form of the settings record and the default records to compare with.
 */
#ifndef QX_TESTS_KITLIB_UPPER_SETTINGS_DIR_H
#define QX_TESTS_KITLIB_UPPER_SETTINGS_DIR_H

#include <optional>
#include <string>
#include <vector>

#include "kit_screen.h"
#include "kitlib/settings.h"
#include "support/settings_text.h"
#include "support/temp_dir.h"

namespace qxtest {

class SettingsDir : public KitScreen {
  protected:
    void SetUp() override;
    void TearDown() override;

    void write_file(const std::string &name, const std::string &bytes);
    std::optional<std::string> read_file(const std::string &name); /* none: no plain file */
    std::vector<std::string> names(); /* the directory's entries, sorted */

    qxtest::TempDir dir;

  private:
    std::string old_cwd_;
};

/* The file the writer makes from the defaults for a colour display. */
extern const std::string COLOUR_DEFAULTS_FILE;

/* The default records, derived attributes included, written out: for a monochrome display,
   and for a colour display (every type but monochrome has its colours). Fields in the record's
   order: display type, snow; title fore, back; text fore, back, highlight; menu fore, back;
   attributes of title, text, highlighted text, menu, menu highlight. */
inline constexpr kit_settings_record MONO_DEFAULTS = {0, 0,    0,    0x70, 7,    0x00, 15,
                                                      0, 0x70, 0x70, 0x07, 0x0F, 0x70, 0x07};
inline constexpr kit_settings_record COLOUR_DEFAULTS = {1, 0,    0,    0x70, 7,    0x10, 15,
                                                        0, 0x70, 0x70, 0x17, 0x1F, 0x70, 0x07};

} // namespace qxtest

#endif
