#pragma once
// Internal to db/.

#ifndef _WIN32
#include <locale.h>
#endif

namespace db {

// While it lives, the calling thread reads 8-bit text as UTF-8: its locale is
// one whose LC_CTYPE is UTF-8 (its other categories C's). Other threads, and
// the process's own locale, are left as they are. Nothing changes on Windows,
// nor where the system has no UTF-8 locale at all.
//
// Why: the Linux client of Firebird 3 and later reads a database's name, and
// the user name, password and role of the connection parameters, in the
// codeset of LC_CTYPE (nl_langinfo(CODESET)) and converts them to UTF-8 for
// the server, never in the connection character set. A program that never
// calls setlocale runs in the C locale, whose codeset is ASCII: there every
// letter past ASCII ("Società") fails with "Invalid connection string /
// Cannot transliterate character between character sets", whatever LANG or
// LC_ALL say (Qt's window calls setlocale, the run without a window doesn't).
// The program's text on Linux is UTF-8, so the client is told so. The client
// keeps the codeset it finds at its first conversion for the rest of the
// process: what is in force at the first attach decides.
class Utf8ThreadLocale {
public:
    Utf8ThreadLocale();
    ~Utf8ThreadLocale();
    Utf8ThreadLocale(const Utf8ThreadLocale&) = delete;
    Utf8ThreadLocale& operator=(const Utf8ThreadLocale&) = delete;

private:
#ifndef _WIN32
    locale_t utf8_ = static_cast<locale_t>(0);
    locale_t previous_ = static_cast<locale_t>(0);
#endif
};

}  // namespace db
