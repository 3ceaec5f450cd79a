#include "config/ProgramSettings.h"

#include "platform/Platform.h"

namespace {
constexpr const char* kSection = "Impostazioni";
constexpr const char* kDefaultPasswordKey = "DefaultDatabasePassword";
constexpr const char* kDefaultPassword = "plinthova";
}  // namespace

std::string ProgramSettingsPath(const Platform& platform) {
    const std::string file = platform.ProgramFileName();
    return platform.ProgramFolder() + file.substr(0, file.find('.')) + ".ini";
}

std::string DefaultDatabasePassword(const Platform& platform) {
    return platform.OpenSettings(ProgramSettingsPath(platform))->ReadString(kSection, kDefaultPasswordKey, kDefaultPassword);
}
