/*
 * Turns the raw bytes of a municipality list into records: DecodeListText brings the text to
 * Windows-1252, SplitLines cuts it, and TComune::create parses each line. Decoding comes first
 * because the later steps compare single bytes.
 */
#include "data/MunicipalityList.h"

#include "platform/Windows1252.h"

namespace {

bool StartsWith(std::string_view bytes, std::string_view prefix) { return bytes.substr(0, prefix.size()) == prefix; }

std::u16string Utf16Units(std::string_view bytes, bool bigEndian) {
    std::u16string units;
    units.reserve(bytes.size() / 2);
    // Takes whole pairs only, so an odd last byte is ignored. The bytes 41 00 in little-endian
    // order give unit 0041, "A".
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        const char16_t unit = bigEndian ? static_cast<char16_t>(first << 8 | second)
                                        : static_cast<char16_t>(second << 8 | first);
        if (unit == 0) break;
        units += unit;
    }
    return units;
}

std::string_view UpToNul(std::string_view text) { return text.substr(0, text.find('\0')); }

}  // namespace

std::string DecodeListText(std::string_view bytes) {
    // The mark is removed before the search for a NUL, and a text shorter than a mark just fails
    // the comparison.
    if (StartsWith(bytes, "\xEF\xBB\xBF")) return Utf8ToWindows1252(UpToNul(bytes.substr(3)));
    if (StartsWith(bytes, "\xFF\xFE")) return Utf16ToWindows1252(Utf16Units(bytes.substr(2), false));
    if (StartsWith(bytes, "\xFE\xFF")) return Utf16ToWindows1252(Utf16Units(bytes.substr(2), true));
    return std::string(UpToNul(bytes));
}

std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        // CR LF is stepped over as one ending; taken singly it would add an empty line after each
        // real one. Two LFs in a row do give an empty line.
        start = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
    }
    return lines;
}

TListaComuni ReadMunicipalityList(std::string_view bytes) {
    const std::string text = DecodeListText(bytes);
    const auto lines = SplitLines(text);
    // The lines are views into text, which therefore has to live until the last record is made.
    TListaComuni list;
    list.reserve(lines.size());
    for (const auto line : lines) list.push_back(TComune::create(line));
    return list;
}
