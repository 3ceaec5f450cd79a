#pragma once

#include <cstdint>
#include <string>

// Read-only access to one settings (INI) file. Section and key names match
// without regard to case. Values are 8-bit text as the program uses it
// (the ANSI code page on Windows, the bytes as written on POSIX).
class SettingsReader {
public:
    virtual ~SettingsReader() = default;

    // The value, at most 2047 characters; `fallback` when the file, section or
    // key is missing. A key present with an empty value gives empty text.
    virtual std::string ReadString(const std::string& section, const std::string& key,
                                   const std::string& fallback) const = 0;

    // The value read by the settings integer rule (ParseSettingsInteger);
    // `fallback` when missing or not numeric.
    int32_t ReadInteger(const std::string& section, const std::string& key, int32_t fallback) const;
};
