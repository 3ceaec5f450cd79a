/*
 * Gives the fallback only when Find returns nullopt; a key with an empty value reads as empty.
 */
#include "platform/IniSettingsReader.h"

std::string IniSettingsReader::ReadString(const std::string& section, const std::string& key,
                                          const std::string& fallback) const {
    std::optional<std::string> value = document_.Find(section, key);
    if (!value) return fallback;
    return std::move(*value);
}
