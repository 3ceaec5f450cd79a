// Feeds arbitrary bytes (byte-order marks, NULs, CR/LF mixes, any 8-bit
// text) to the municipality-list parser, and aborts when a result breaks a
// rule that holds for every input.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "data/MunicipalityList.h"
#include "data/TComune.h"
#include "platform/Windows1252.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

bool StartsWith(std::string_view bytes, std::string_view prefix) { return bytes.substr(0, prefix.size()) == prefix; }

// The lines SplitLines must find, counted without it: one per CR LF, lone LF
// or lone CR, plus an unterminated last line.
size_t CountLines(std::string_view text) {
    size_t lines = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) ++lines;
    }
    const bool terminated = !text.empty() && (text.back() == '\n' || text.back() == '\r');
    return lines + (!text.empty() && !terminated ? 1 : 0);
}

// A field before the seventh ";": upper-cased, one line, no separator.
void CheckField(const std::string& field) {
    for (char c : field) Require(c != ';' && c != '\r' && c != '\n' && c != '\0' && !(c >= 'a' && c <= 'z'));
}

// Windows-1252 text in UTF-8 needs one to three bytes per character.
bool ValidUtf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        size_t extra = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2;
        } else if (lead >= 0x80) {
            return false;
        }
        if (text.size() - i <= extra) return false;
        for (size_t k = 1; k <= extra; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        }
        i += extra + 1;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string text = DecodeListText(bytes);
    Require(text.find('\0') == std::string::npos);  // a NUL ends the text
    const bool marked = StartsWith(bytes, "\xEF\xBB\xBF") || StartsWith(bytes, "\xFF\xFE") || StartsWith(bytes, "\xFE\xFF");
    if (!marked) Require(text == bytes.substr(0, bytes.find('\0')));  // 8-bit text is taken as it is

    const auto lines = SplitLines(text);
    Require(lines.size() == CountLines(text));
    const TListaComuni list = ReadMunicipalityList(bytes);
    Require(list.size() == lines.size());

    static const std::string kAccented = "\xE0\xC0\xE8\xC8\xEC\xCC\xF2\xD2\xF9\xD9";
    for (size_t i = 0; i < list.size(); ++i) {
        const TComune& record = list[i];
        for (const std::string* field : {&record.Codice, &record.Comune, &record.provincia, &record.regione,
                                         &record.prefisso, &record.Cap, &record.CodFisc}) {
            CheckField(*field);
        }
        Require(record.Comune.find_first_of(kAccented) == std::string::npos);
        Require(record.web.find_first_of("\r\n") == std::string::npos);
        // No byte is dropped: every byte of the line but the first seven
        // separators reaches a field (a rewritten vowel only adds one).
        const auto separators = std::min<size_t>(7, static_cast<size_t>(std::count(lines[i].begin(), lines[i].end(), ';')));
        Require(record.Codice.size() + record.Comune.size() + record.provincia.size() + record.regione.size() +
                    record.prefisso.size() + record.Cap.size() + record.CodFisc.size() + record.web.size() +
                    separators >=
                lines[i].size());
        if (separators < 7) Require(record.web == lines[i].substr(lines[i].rfind(';') + 1));
        // The name as a refused row's box shows it.
        Require(ValidUtf8(Windows1252ToUtf8(record.Comune)));
    }
    return 0;
}
