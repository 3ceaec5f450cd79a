#include "db/Utf8ThreadLocale.h"

#ifndef _WIN32
#include <langinfo.h>

#include <cstring>
#include <initializer_list>
#endif

namespace db {

#ifndef _WIN32

namespace {

bool Utf8Codeset(locale_t locale) {
    const char* codeset = nl_langinfo_l(CODESET, locale);
    return codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

// C.UTF-8 where the system has it (Debian and its kin, any glibc since 2.35
// with its locales installed), else the environment's own locale when it is
// a UTF-8 one, else a common one.
locale_t NewUtf8Locale() {
    for (const char* name : {"C.UTF-8", "", "en_US.UTF-8"}) {
        const locale_t locale = newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(0));
        if (!locale) continue;
        if (Utf8Codeset(locale)) return locale;
        freelocale(locale);
    }
    return static_cast<locale_t>(0);
}

}  // namespace

Utf8ThreadLocale::Utf8ThreadLocale() : utf8_(NewUtf8Locale()) {
    if (utf8_) previous_ = uselocale(utf8_);
}

Utf8ThreadLocale::~Utf8ThreadLocale() {
    if (!utf8_) return;
    uselocale(previous_);
    freelocale(utf8_);
}

#else

Utf8ThreadLocale::Utf8ThreadLocale() = default;
Utf8ThreadLocale::~Utf8ThreadLocale() = default;

#endif

}  // namespace db
