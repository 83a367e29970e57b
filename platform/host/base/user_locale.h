/*
 * What the user's terminal speaks, as the user's locale says: whether a wing that writes text
 * to the terminal (the display, the console's output) may write UTF-8 glyphs or keeps to
 * ASCII.
 */
#ifndef QX_HOST_USER_LOCALE_H
#define QX_HOST_USER_LOCALE_H

namespace host {

/* Whether the user's locale (LC_ALL, LC_CTYPE, LANG) uses UTF-8; for a locale that is not
   installed, whether its name says UTF-8. Not signal safe. The process's own locale stays
   "C", so that numbers are formatted the same everywhere. */
bool locale_is_utf8();

} // namespace host

#endif
