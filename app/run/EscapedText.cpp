#include "app/run/EscapedText.h"

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

void AppendEscaped(std::string& out, unsigned char c) {
    switch (c) {
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    default: break;
    }
    out += "\\x";
    out += kHex[c >> 4];
    out += kHex[c & 0xF];
}

std::string Escaped(std::string_view text, bool keepLineEnds) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (keepLineEnds && (c == '\n' || (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))) {
            if (c == '\n') out += '\n';
            continue;
        }
        if (c < 0x20 || c == 0x7F) {
            AppendEscaped(out, c);
            continue;
        }
#ifndef _WIN32
        // UTF-8 "\xC2\x80" to "\xC2\x9F": U+0080 to U+009F, which a terminal
        // may obey (U+009B begins a command) and some readers break lines at
        // (U+0085). The program's text on Windows is Windows-1252, where
        // those bytes are letters.
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        if (c == 0xC2 && next >= 0x80 && next <= 0x9F) {
            out += "\\u00";
            out += kHex[next >> 4];
            out += kHex[next & 0xF];
            ++i;
            continue;
        }
#endif
        out += static_cast<char>(c);
    }
    return out;
}

}  // namespace

std::string EscapedLine(std::string_view text) { return Escaped(text, false); }

std::string EscapedLines(std::string_view text) { return Escaped(text, true); }
