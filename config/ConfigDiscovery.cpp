#include "config/ConfigDiscovery.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "config/ConfigurableConnection.h"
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
void ReadOrvanto(ConfigurableConnection& db, const Platform& platform, const SettingsReader& settings,
                 const std::string& databaseFolder, const std::string& defaultPassword) {
    std::string host = settings.ReadString(kDatabaseSection, kHostKey, std::string());
    std::string file = settings.ReadString(kDatabaseSection, kFileKey, kOrvantoDefaultFile);
    int32_t protocol = settings.ReadInteger(kDatabaseSection, kProtocolKey, 0);
    db.SetDatabaseName(BuildDatabaseNameInFolder(platform, host, file, protocol, databaseFolder));
    db.SetParams(ReadOrvantoParamLines(settings, defaultPassword));
}

// Orvanto reading of an uninstall entry's settings file: the database folder
// is the program's own, as BuildDatabaseName has it.
void ReadOrvantoInstalled(ConfigurableConnection& db, const Platform& platform,
                          const SettingsReader& settings, const std::string& defaultPassword) {
    int32_t protocol = settings.ReadInteger(kDatabaseSection, kProtocolKey, 0);
    std::string file = settings.ReadString(kDatabaseSection, kFileKey, kOrvantoDefaultFile);
    std::string host = settings.ReadString(kDatabaseSection, kHostKey, std::string());
    db.SetDatabaseName(BuildDatabaseName(platform, host, file, protocol));
    db.SetParams(ReadOrvantoParamLines(settings, defaultPassword));
}

// Morvessa/Quandrel reading: `File` names the installation folder, `fallback`
// stands for the database when it is empty. No role, no login prompt.
void ReadMorvessaQuandrel(ConfigurableConnection& db, const Platform& platform,
                          const SettingsReader& settings, const std::string& fallback,
                          const std::string& defaultPassword) {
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
    db.SetDatabaseName(BuildDatabaseNameEx(platform, host, file, protocol, true));
    std::string user = settings.ReadString(kDatabaseSection, kUserKey, kMorvessaDefaultUser);
    std::string password = settings.ReadString(kDatabaseSection, kPasswordKey, defaultPassword);
    db.SetParams(ConnectionParamLines(user, password, std::string()));
    db.SetLoginPrompt(false);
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

ConfigSource FindConfigDatabase(ConfigurableConnection& db, const Platform& platform,
                                const std::string& defaultPassword, std::string* settingsFile) {
    const auto read = [settingsFile, &platform](const std::string& path) {
        if (!settingsFile) return;
        // A name without a folder is read in the Windows folder (Platform::OpenSettings).
        *settingsFile = path.find_first_of("\\/") == std::string::npos ? platform.WindowsFolder() + path : path;
    };
    if (platform.FileExists(kSettingsFileName)) {
        read(platform.ProgramFolder() + kSettingsFileName);
        if (platform.FileExists(kOrvantoProgram)) {
            ConfigureDatabase(db, platform, defaultPassword);
            return ConfigSource::CurrentDirectoryOrvanto;
        }
        ReadMorvessaQuandrel(db, platform, *OpenLocalConfig(platform), kInstallationDatabaseFile,
                             defaultPassword);
        return ConfigSource::CurrentDirectory;
    }

    for (const FixedSource& fixed : kFixedSources) {
        if (!platform.FileExists(fixed.settingsFile)) continue;
        read(fixed.settingsFile);
        std::unique_ptr<SettingsReader> settings = platform.OpenSettings(fixed.settingsFile);
        if (fixed.reading == Reading::Orvanto) {
            ReadOrvanto(db, platform, *settings, fixed.folderOrFallback, defaultPassword);
        } else {
            ReadMorvessaQuandrel(db, platform, *settings, fixed.folderOrFallback, defaultPassword);
        }
        return fixed.source;
    }

    for (const UninstallSource& entry : kUninstallSources) {
        const std::string keyPath = std::string(kUninstallKeyRoot) + entry.appId;
        std::optional<RegistryText> value = platform.ReadInstallLocation(keyPath);
        if (!value) continue;
        // Taken as soon as the key opens, whether or not its settings file exists.
        const std::string location = InstallLocation(*value, keyPath);
        read(location + kSettingsFileName);
        std::unique_ptr<SettingsReader> settings = platform.OpenSettings(location + kSettingsFileName);
        if (entry.reading == Reading::Orvanto) {
            ReadOrvantoInstalled(db, platform, *settings, defaultPassword);
        } else {
            ReadMorvessaQuandrel(db, platform, *settings, "localhost:" + location + kInstalledFallbackDatabase,
                                 defaultPassword);
        }
        return entry.source;
    }
    return ConfigSource::None;
}
