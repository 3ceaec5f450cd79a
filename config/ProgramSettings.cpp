#include "config/ProgramSettings.h"

#include <optional>

#include "platform/Platform.h"

namespace {
constexpr const char* kSection = "Impostazioni";
constexpr const char* kDefaultPasswordKey = "DefaultDatabasePassword";
constexpr const char* kDefaultPassword = "plinthova";
constexpr const char* kWireCompressionKey = "CompressioneRete";
}  // namespace

std::string ProgramSettingsPath(const Platform& platform) {
    const std::string file = platform.ProgramFileName();
    // The name is cut at its first dot, so "Tool.v2.exe" gives "Tool.ini"; without a dot the whole
    // name stays.
    return platform.ProgramFolder() + file.substr(0, file.find('.')) + ".ini";
}

std::string DefaultDatabasePassword(const Platform& platform) {
    return platform.OpenSettings(ProgramSettingsPath(platform))->ReadString(kSection, kDefaultPasswordKey, kDefaultPassword);
}

bool WireCompressionSetting(const Platform& platform) {
    return platform.OpenSettings(ProgramSettingsPath(platform))->ReadInteger(kSection, kWireCompressionKey, 1) != 0;
}

std::string ProgramSettingsProblem(const Platform& platform) {
    const std::string path = ProgramSettingsPath(platform);
    const std::optional<std::string> why = platform.WhyUnreadable(path);
    if (!why) return std::string();
    return "il file " + path + " non si legge (" + *why + "): usata la password predefinita del programma";
}
