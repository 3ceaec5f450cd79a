#include "platform/SettingsReader.h"

#include "platform/SettingsInteger.h"

int32_t SettingsReader::ReadInteger(const std::string& section, const std::string& key,
                                    int32_t fallback) const {
    // A missing key and an empty value both read as empty text, which the
    // integer rule turns into the fallback: one path on every system.
    return ParseSettingsInteger(ReadString(section, key, std::string()), fallback);
}
