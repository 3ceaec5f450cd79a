#include "config/ConfigDiscovery.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "config/SettingsKeys.h"
#include "config/dbNameUtils.h"
#include "platform/Platform.h"
#include "platform/SettingsReader.h"

namespace {

constexpr const char* kOrvantoProgram = "Orvanto.exe";
constexpr const char* kInstallLocationValue = "InstallLocation";
constexpr const char* kUninstallKeyRoot = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// The Morvessa/Quandrel reading's database: "config.fdb" in the subfolder
// "database" of the installation folder `File` names.
constexpr const char* kInstallationDatabaseFolder = "\\database\\";
constexpr const char* kInstallationDatabaseFile = "config.fdb";
constexpr const char* kMorvessaDefaultUser = "sysdba";
// Both C:\Morvessa and C:\Quandrel fall back on Quandrel's database.
constexpr const char* kFixedInstallationFallback = "localhost:C:\\Quandrel\\Database\\config.fdb";
// An uninstall entry's fallback: "localhost:" + installation folder + this.
constexpr const char* kInstalledFallbackDatabase = "Database\\config.fdb";

enum class Reading { Orvanto, MorvessaQuandrel };

// Orvanto reading with the localhost rule of BuildDatabaseName and bare file
// names placed in `databaseFolder`.
ConnectionSettings ReadOrvanto(const Platform& platform, const SettingsReader& settings,
                               const std::string& databaseFolder, const std::string& defaultPassword) {
    std::string host = settings.ReadString(kDatabaseSection, kHostKey, std::string());
    std::string file = settings.ReadString(kDatabaseSection, kFileKey, kOrvantoDefaultFile);
    int32_t protocol = settings.ReadInteger(kDatabaseSection, kProtocolKey, 0);
    return {BuildDatabaseNameInFolder(platform, host, file, protocol, databaseFolder),
            ReadOrvantoParamLines(settings, defaultPassword)};
}

// Orvanto reading of an uninstall entry's settings file: the database folder
// is the program's own, as BuildDatabaseName has it.
ConnectionSettings ReadOrvantoInstalled(const Platform& platform, const SettingsReader& settings,
                                        const std::string& defaultPassword) {
    int32_t protocol = settings.ReadInteger(kDatabaseSection, kProtocolKey, 0);
    std::string file = settings.ReadString(kDatabaseSection, kFileKey, kOrvantoDefaultFile);
    std::string host = settings.ReadString(kDatabaseSection, kHostKey, std::string());
    return {BuildDatabaseName(platform, host, file, protocol), ReadOrvantoParamLines(settings, defaultPassword)};
}

// Morvessa/Quandrel reading: `File` names the installation folder, `fallback`
// stands for the database when it is empty. No role.
ConnectionSettings ReadMorvessaQuandrel(const Platform& platform, const SettingsReader& settings,
                                        const std::string& fallback, const std::string& defaultPassword) {
    std::string file = settings.ReadString(kDatabaseSection, kFileKey, std::string());
    if (file.empty()) {
        file = fallback;
    } else {
        // Only this system's delimiter is dropped: "D:\Morvessa/" keeps its "/".
        if (file.back() == platform.PathDelimiter()) file.pop_back();
        file += platform.NativePath(kInstallationDatabaseFolder);
        file += kInstallationDatabaseFile;
    }
    int32_t protocol = settings.ReadInteger(kDatabaseSection, kProtocolKey, 0);
    std::string host = settings.ReadString(kDatabaseSection, kHostKey, std::string());
    std::string user = settings.ReadString(kDatabaseSection, kUserKey, kMorvessaDefaultUser);
    std::string password = settings.ReadString(kDatabaseSection, kPasswordKey, defaultPassword);
    return {BuildDatabaseNameEx(platform, host, file, protocol, true),
            ConnectionParamLines(user, password, std::string())};
}

// A settings file at a fixed place on the system disk.
struct FixedSource {
    ConfigSource source;
    const char* settingsFile;
    Reading reading;
    const char* folderOrFallback;  // Orvanto: database folder; else: fallback database
};

const FixedSource kFixedSources[] = {
    {ConfigSource::ZorvOrvanto, "C:\\Zorv\\Orvanto\\config.ini", Reading::Orvanto,
     "C:\\Zorv\\Orvanto\\database\\"},
    {ConfigSource::ProgrammiOrvanto, "C:\\Programmi\\Zorv\\Orvanto\\config.ini", Reading::Orvanto,
     "C:\\Programmi\\Zorv\\Orvanto\\database\\"},
    {ConfigSource::Morvessa, "C:\\Morvessa\\config.ini", Reading::MorvessaQuandrel, kFixedInstallationFallback},
    {ConfigSource::Quandrel, "C:\\Quandrel\\config.ini", Reading::MorvessaQuandrel, kFixedInstallationFallback},
};

// An Inno Setup uninstall entry (application id + "_is1").
struct UninstallSource {
    ConfigSource source;
    const char* appId;
    Reading reading;
};

const UninstallSource kUninstallSources[] = {
    {ConfigSource::OrvantoUninstall, "Orvanto_is1", Reading::Orvanto},
    {ConfigSource::MorvessaUninstall, "Morvessa_is1", Reading::MorvessaQuandrel},
    {ConfigSource::QuandrelUninstall, "Quandrel_is1", Reading::MorvessaQuandrel},
};

// The installation folder, used unchanged as a prefix; empty when the value
// is missing.
std::string InstallLocation(const RegistryText& value, const std::string& keyPath) {
    switch (value.kind) {
        case RegistryText::Kind::Text: return value.text;
        case RegistryText::Kind::Missing: return std::string();
        case RegistryText::Kind::NotText: break;
    }
    throw InstallLocationError(std::string("Invalid data type for '") + kInstallLocationValue +
                               "' in HKEY_LOCAL_MACHINE\\" + keyPath);
}

}  // namespace

FoundInstallation FindConfigDatabase(const Platform& platform, const std::string& defaultPassword) {
    if (platform.FileExists(kSettingsFileName)) {
        const std::string settingsFile = platform.ProgramFolder() + kSettingsFileName;
        if (platform.FileExists(kOrvantoProgram)) {
            return {ConfigSource::CurrentDirectoryOrvanto, settingsFile, ConfigureDatabase(platform, defaultPassword)};
        }
        return {ConfigSource::CurrentDirectory, settingsFile,
                ReadMorvessaQuandrel(platform, *OpenLocalConfig(platform), kInstallationDatabaseFile,
                                     defaultPassword)};
    }

    for (const FixedSource& fixed : kFixedSources) {
        if (!platform.FileExists(fixed.settingsFile)) continue;
        std::unique_ptr<SettingsReader> settings = platform.OpenSettings(fixed.settingsFile);
        return {fixed.source, fixed.settingsFile,
                fixed.reading == Reading::Orvanto
                    ? ReadOrvanto(platform, *settings, fixed.folderOrFallback, defaultPassword)
                    : ReadMorvessaQuandrel(platform, *settings, fixed.folderOrFallback, defaultPassword)};
    }

    for (const UninstallSource& entry : kUninstallSources) {
        const std::string keyPath = std::string(kUninstallKeyRoot) + entry.appId;
        std::optional<RegistryText> value = platform.ReadInstallLocation(keyPath);
        if (!value) continue;
        // Taken as soon as the key opens, whether or not its settings file exists.
        const std::string location = InstallLocation(*value, keyPath);
        const std::string settingsFile = location + kSettingsFileName;
        std::unique_ptr<SettingsReader> settings = platform.OpenSettings(settingsFile);
        return {entry.source, settingsFile,
                entry.reading == Reading::Orvanto
                    ? ReadOrvantoInstalled(platform, *settings, defaultPassword)
                    : ReadMorvessaQuandrel(platform, *settings,
                                           "localhost:" + location + kInstalledFallbackDatabase, defaultPassword)};
    }
    return {};
}
