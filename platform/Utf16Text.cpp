#include "platform/Utf16Text.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "platform/TextOutsideCodePage.h"

namespace {

struct Narrowed {
    std::string text;
    bool exact;  // every character had its own in the code page
};

Narrowed Narrow(std::wstring_view text) {
    if (text.empty()) return {{}, true};
    // A system whose ANSI code page is UTF-8 holds every character; there the
    // conversion takes neither flag nor default character.
    const bool utf8 = GetACP() == CP_UTF8;
    const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    BOOL* const reportDefault = utf8 ? nullptr : &usedDefault;
    const int size = static_cast<int>(text.size());
    const int length = WideCharToMultiByte(CP_ACP, flags, text.data(), size, nullptr, 0, nullptr, reportDefault);
    std::string narrow(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_ACP, flags, text.data(), size, narrow.data(), length, nullptr, reportDefault);
    return {std::move(narrow), usedDefault == FALSE};
}

std::string CodePointName(char32_t codePoint) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(codePoint));
    return name;
}

// The box text: the letters that can't be used, by code point (the box
// itself shows the program's text, in which these letters don't exist), and
// the path with each of them in its place, between "<" and ">".
std::string OutsideCodePageMessage(std::wstring_view text) {
    std::string marked;
    std::vector<std::string> names;
    for (size_t i = 0; i < text.size();) {
        const bool pair = i + 1 < text.size() && IS_HIGH_SURROGATE(text[i]) && IS_LOW_SURROGATE(text[i + 1]);
        const std::wstring_view character = text.substr(i, pair ? 2 : 1);
        i += character.size();
        Narrowed narrowed = Narrow(character);
        if (narrowed.exact) {
            marked += narrowed.text;
            continue;
        }
        const char32_t codePoint =
            pair ? 0x10000 + ((char32_t{character[0]} - 0xD800) << 10) + (char32_t{character[1]} - 0xDC00)
                 : char32_t{character[0]};
        const std::string name = CodePointName(codePoint);
        marked += "<" + name + ">";
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
    std::string list;
    for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
    const bool one = names.size() == 1;
    const std::string these = one ? "questa lettera" : "queste lettere";
    return (one ? "Il percorso contiene una lettera non ammessa: " : "Il percorso contiene lettere non ammesse: ") +
           list + " (qui tra < >: " + marked + "). Il programma apre i database con percorsi scritti nella " +
           "code page del sistema (" + std::to_string(GetACP()) + "), che non ha " + these +
           ": rinominare la cartella o il file, o sceglierne un altro";
}

}  // namespace

std::wstring Utf16FromProgramText(std::string_view text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), size, wide.data(), length);
    return wide;
}

std::string ProgramTextFromUtf16(std::wstring_view text) { return Narrow(text).text; }

std::string ExactProgramTextFromUtf16(std::wstring_view text) {
    Narrowed narrowed = Narrow(text);
    if (!narrowed.exact) throw TextOutsideCodePage(OutsideCodePageMessage(text));
    return std::move(narrowed.text);
}
