#pragma once

#include <optional>
#include <string>
#include <string_view>

// The content of one settings (INI) file, read the way the Windows profile
// functions read it. Parsing takes bytes, never a file, so every rule can be
// fed directly; reading the file is the caller's thin shell.
//
// Rules:
// - Encoding: 8-bit text used byte for byte; UTF-16 LE or BE when the bytes
//   begin with its byte-order mark, then converted to UTF-8 (unpaired
//   surrogates become U+FFFD, an odd last byte is dropped). A UTF-8
//   byte-order mark is skipped.
// - Lines end at CR LF, LF or CR.
// - Blanks are spaces and tabs. A line whose first non-blank character is ";"
//   is a comment. A line whose first non-blank character is "[" opens the
//   section named up to the next "]" (or the line's end), blanks around the
//   name ignored. Any other line with "=" sets the key before its first "="
//   to the text after it, blanks around both ignored; lines without "=", keys
//   with an empty name and keys before the first section are ignored.
// - Section and key names match without regard to ASCII case. When a section
//   or a key occurs more than once, the first occurrence wins: a repeated
//   section's keys add to the first one's, and the first of equal keys counts.
// - A value enclosed in one pair of matching single or double quotes loses
//   them. A value is cut to kMaxValueLength characters (bytes for 8-bit text,
//   UTF-16 units for UTF-16 text, never splitting a character).
//
// Lookups scan the text, so memory stays one copy of the file however many
// lines or keys it holds. Immutable after parsing; safe to share across threads.
class IniDocument {
public:
    static constexpr size_t kMaxValueLength = 2047;

    // An empty document: every lookup is absent (a missing file).
    IniDocument() = default;

    // Never fails: bytes that aren't INI text just give fewer entries.
    static IniDocument Parse(std::string_view bytes);
    // As Parse, taking over the buffer so a large file isn't copied.
    static IniDocument ParseOwned(std::string&& bytes);

    // The value of `key` in `section`, nullopt when either is missing.
    std::optional<std::string> Find(std::string_view section, std::string_view key) const;

private:
    std::string text_;      // 8-bit text, or UTF-8 converted from UTF-16
    bool fromUtf16_ = false;  // value lengths then count UTF-16 units
};
