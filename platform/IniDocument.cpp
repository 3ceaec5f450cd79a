/*
 * Turns the bytes of an INI file into one text and answers lookups by scanning it. ParseOwned
 * picks the encoding from the leading bytes, keeps 8-bit text as it is or converts UTF-16 to
 * UTF-8, and records the choice in fromUtf16_. Find walks that text from the start on each call,
 * tracking whether it is inside the wanted section, and returns at the first matching key. There
 * the flag decides in which unit a long value is cut.
 */
#include "platform/IniDocument.h"

#include <algorithm>
#include <cstdint>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view text) {
    size_t begin = 0;
    while (begin < text.size() && IsBlank(text[begin])) ++begin;
    size_t end = text.size();
    while (end > begin && IsBlank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

// Changes only A to Z, whatever the locale. Bytes from 0x80 up pass unchanged, so accented letters
// match only when their bytes are equal.
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    }
    return true;
}

void AppendUtf8(std::string& out, uint32_t codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        // U+00E9, for instance, gives 0xC3 (0xC0 | 3) and then 0xA9 (0x80 | 0x29).
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

// `units` is the text after the byte-order mark.
std::string Utf16ToUtf8(std::string_view units, bool bigEndian) {
    constexpr uint32_t kReplacement = 0xFFFD;
    auto unitAt = [&](size_t i) -> uint32_t {
        auto hi = static_cast<unsigned char>(units[bigEndian ? i : i + 1]);
        auto lo = static_cast<unsigned char>(units[bigEndian ? i + 1 : i]);
        return (static_cast<uint32_t>(hi) << 8) | lo;
    };
    std::string out;
    out.reserve(units.size() / 2 * 3 / 2);
    // Rounded down to whole units (5 bytes give 4), since unitAt reads two bytes and would run
    // past an odd end.
    const size_t end = units.size() - units.size() % 2;
    for (size_t i = 0; i < end; i += 2) {
        uint32_t unit = unitAt(i);
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 2 < end) {
            uint32_t next = unitAt(i + 2);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                // Each surrogate carries ten bits: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200
                // = 0x1F600.
                AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
                i += 2;
                continue;
            }
        }
        AppendUtf8(out, (unit >= 0xD800 && unit <= 0xDFFF) ? kReplacement : unit);
    }
    return out;
}

std::string_view Unquote(std::string_view value) {
    // The size test keeps a lone quote, which is both front and back, from making the length below
    // wrap around.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

// Length in bytes of the longest prefix of UTF-8 `text` that fits in `maxUnits`
// UTF-16 units without splitting a character.
size_t Utf8PrefixWithinUtf16Units(std::string_view text, size_t maxUnits) {
    size_t units = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        auto lead = static_cast<unsigned char>(text[pos]);
        // The lead byte alone gives the length. That holds because the text comes from AppendUtf8
        // and only ASCII blanks and quotes were taken off it.
        size_t bytes = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // A character of four UTF-8 bytes was a surrogate pair, so it counts as two units. With
        // 2046 of 2047 units used, it is left out whole.
        size_t width = bytes == 4 ? 2 : 1;
        if (units + width > maxUnits) break;
        units += width;
        pos += bytes;
    }
    return std::min(pos, text.size());
}

}  // namespace

IniDocument IniDocument::Parse(std::string_view bytes) {
    return ParseOwned(std::string(bytes));
}

IniDocument IniDocument::ParseOwned(std::string&& bytes) {
    IniDocument document;
    std::string_view view(bytes);
    if (view.size() >= 2 && view[0] == '\xFF' && view[1] == '\xFE') {
        document.text_ = Utf16ToUtf8(view.substr(2), false);
        document.fromUtf16_ = true;
    } else if (view.size() >= 2 && view[0] == '\xFE' && view[1] == '\xFF') {
        document.text_ = Utf16ToUtf8(view.substr(2), true);
        document.fromUtf16_ = true;
    } else if (view.size() >= 3 && view.substr(0, 3) == "\xEF\xBB\xBF") {
        // Editors write this mark in front of UTF-8; left in, it would hide the
        // first section's "[".
        bytes.erase(0, 3);
        document.text_ = std::move(bytes);
    } else {
        document.text_ = std::move(bytes);
    }
    return document;
}

std::optional<std::string> IniDocument::Find(std::string_view section, std::string_view key) const {
    const std::string_view text(text_);
    bool inSection = false;
    size_t pos = 0;
    while (pos < text.size()) {
        // A plain loop over the bytes: this runs over whole files per lookup.
        size_t end = pos;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
        std::string_view line = text.substr(pos, end - pos);
        pos = end;
        if (pos < text.size()) {
            // CR LF is passed as one line end; a CR that is the last byte counts alone.
            pos += (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') ? 2 : 1;
        }

        size_t first = 0;
        while (first < line.size() && IsBlank(line[first])) ++first;
        if (first == line.size() || line[first] == ';') continue;
        if (line[first] == '[') {
            std::string_view name = line.substr(first + 1);
            name = name.substr(0, name.find(']'));
            // Set anew at every header, so a later section of the same name resumes the search.
            inSection = EqualsIgnoringAsciiCase(TrimBlanks(name), section);
            continue;
        }
        if (!inSection) continue;
        size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        std::string_view name = TrimBlanks(line.substr(0, equals));
        // An empty `key` never matches, as lines with an empty name are skipped first.
        if (name.empty() || !EqualsIgnoringAsciiCase(name, key)) continue;

        // Blanks go before the quotes do, so those inside the quotes stay part of the value.
        std::string_view value = Unquote(TrimBlanks(line.substr(equals + 1)));
        size_t length = fromUtf16_ ? Utf8PrefixWithinUtf16Units(value, kMaxValueLength)
                                   : std::min(value.size(), kMaxValueLength);
        return std::string(value.substr(0, length));
    }
    return std::nullopt;
}
