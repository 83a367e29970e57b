/*
 * The user's locale asked for its codeset without making it the process's own, and read by
 * name where it is not installed here.
 */
#include "platform/host/base/user_locale.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <langinfo.h>
#include <locale.h>
#include <strings.h>

namespace host {

namespace {

bool is_utf8_codeset(const char *codeset, std::size_t length) {
    return (length == 5 && strncasecmp(codeset, "UTF-8", 5) == 0) ||
           (length == 4 && strncasecmp(codeset, "utf8", 4) == 0);
}

/* The codeset part of a locale name, language_TERRITORY.codeset@modifier. */
bool names_utf8(const char *name) {
    const char *dot = std::strchr(name, '.');
    if (!dot) return false;
    const char *end = std::strchr(dot + 1, '@');
    return is_utf8_codeset(dot + 1, end ? (std::size_t)(end - dot - 1) : std::strlen(dot + 1));
}

/* The locale variable that decides the character type, as the C library picks it. */
const char *ctype_locale_name() {
    for (const char *variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char *value = std::getenv(variable);
        if (value && *value) return value;
    }
    return nullptr;
}

} // namespace

bool locale_is_utf8() {
    locale_t user = newlocale(LC_CTYPE_MASK, "", (locale_t)0);
    if (user == (locale_t)0) {
        /* A locale that is not installed here, as a remote login often brings along: its
           name still says what the user's terminal speaks. */
        const char *name = ctype_locale_name();
        return name && names_utf8(name);
    }
    const char *codeset = nl_langinfo_l(CODESET, user);
    bool utf8 = codeset && is_utf8_codeset(codeset, std::strlen(codeset));
    freelocale(user);
    return utf8;
}

} // namespace host
