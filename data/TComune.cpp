/*
 * Parses one line of the municipality list into a record, upper-casing the separated fields and
 * then spelling the name's accented vowels in plain letters. Both steps work on single
 * Windows-1252 bytes and don't depend on the locale.
 */
#include "data/TComune.h"

namespace {

std::string UpperAscii(std::string_view text) {
    std::string upper(text);
    for (auto& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

// The accented vowels of the name, lower and upper case, as Windows-1252 bytes,
// each written as its plain capital vowel and an apostrophe.
struct Rewrite {
    char accented;
    char capital;
    char vowel;
};
constexpr Rewrite kRewrites[] = {
    {'\xE0', '\xC0', 'A'}, {'\xE8', '\xC8', 'E'}, {'\xEC', '\xCC', 'I'}, {'\xF2', '\xD2', 'O'}, {'\xF9', '\xD9', 'U'},
};

std::string RewriteAccentedVowels(const std::string& name) {
    std::string result;
    // Each rewritten vowel adds one byte; the 4 spare bytes only save a reallocation, and longer
    // results still grow.
    result.reserve(name.size() + 4);
    for (char c : name) {
        const Rewrite* match = nullptr;
        for (const auto& rewrite : kRewrites) {
            if (c == rewrite.accented || c == rewrite.capital) match = &rewrite;
        }
        if (match) {
            result += match->vowel;
            result += '\'';
        } else {
            result += c;
        }
    }
    return result;
}

}  // namespace

TComune TComune::create(std::string_view line) {
    TComune record;
    std::string* fields[] = {&record.Codice,  &record.Comune, &record.provincia, &record.regione,
                             &record.prefisso, &record.Cap,    &record.CodFisc};
    std::string_view rest = line;
    for (std::string* field : fields) {
        const size_t separator = rest.find(';');
        // With no separator left, the remaining fields are passed over too: "A;B" gives Codice
        // "A", six empty fields and web "B".
        if (separator == std::string_view::npos) continue;  // the field stays empty, the text whole
        *field = UpperAscii(rest.substr(0, separator));
        rest.remove_prefix(separator + 1);
    }
    record.web = std::string(rest);
    // UpperAscii leaves accented bytes alone, so both cases are matched here: "Agliè" is "AGLIè"
    // by now and becomes "AGLIE'".
    record.Comune = RewriteAccentedVowels(record.Comune);
    return record;
}
