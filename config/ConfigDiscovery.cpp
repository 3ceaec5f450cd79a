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
enum class Place { CurrentDirectory, FixedFile, UninstallEntry };

// One place an installation may be found, in the order they are tried.
struct Source {
    ConfigSource source;
    Place place;
    // CurrentDirectory: a program that must be there too (none: any);
    // FixedFile: the settings file; UninstallEntry: the application id.
    const char* where;
    Reading reading;
    // Orvanto: the database folder of bare file names (none: the program's);
    // Morvessa/Quandrel: the database when "File" is empty, after the
    // installation folder for an uninstall entry.
    const char* folderOrFallback;
};

const Source kSources[] = {
    {ConfigSource::CurrentDirectoryOrvanto, Place::CurrentDirectory, kOrvantoProgram, Reading::Orvanto, nullptr},
    {ConfigSource::CurrentDirectory, Place::CurrentDirectory, nullptr, Reading::MorvessaQuandrel,
     kInstallationDatabaseFile},
    {ConfigSource::ZorvOrvanto, Place::FixedFile, "C:\\Zorv\\Orvanto\\config.ini", Reading::Orvanto,
     "C:\\Zorv\\Orvanto\\database\\"},
    {ConfigSource::ProgrammiOrvanto, Place::FixedFile, "C:\\Programmi\\Zorv\\Orvanto\\config.ini", Reading::Orvanto,
     "C:\\Programmi\\Zorv\\Orvanto\\database\\"},
    {ConfigSource::Morvessa, Place::FixedFile, "C:\\Morvessa\\config.ini", Reading::MorvessaQuandrel,
     kFixedInstallationFallback},
    {ConfigSource::Quandrel, Place::FixedFile, "C:\\Quandrel\\config.ini", Reading::MorvessaQuandrel,
     kFixedInstallationFallback},
    {ConfigSource::OrvantoUninstall, Place::UninstallEntry, "Orvanto_is1", Reading::Orvanto, nullptr},
    {ConfigSource::MorvessaUninstall, Place::UninstallEntry, "Morvessa_is1", Reading::MorvessaQuandrel,
     kInstalledFallbackDatabase},
    {ConfigSource::QuandrelUninstall, Place::UninstallEntry, "Quandrel_is1", Reading::MorvessaQuandrel,
     kInstalledFallbackDatabase},
};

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
    const int32_t protocol = settings.ReadInteger(kDatabaseSection, kProtocolKey, 0);
    const std::string host = settings.ReadString(kDatabaseSection, kHostKey, std::string());
    const std::string user = settings.ReadString(kDatabaseSection, kUserKey, kMorvessaDefaultUser);
    const std::string password = settings.ReadString(kDatabaseSection, kPasswordKey, defaultPassword);
    return {BuildDatabaseName(host, file, protocol, DatabaseNaming::Installation(platform)),
            ConnectionParamLines(user, password, std::string())};
}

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

// Where `source` keeps its installation, when it is present: the folder the
// fallback of an uninstall entry starts with (empty for the others).
std::optional<std::string> Present(const Platform& platform, const Source& source) {
    switch (source.place) {
        case Place::CurrentDirectory:
            if (!platform.FileExists(kSettingsFileName)) return std::nullopt;
            if (source.where && !platform.FileExists(source.where)) return std::nullopt;
            return std::string();
        case Place::FixedFile:
            if (!platform.FileExists(source.where)) return std::nullopt;
            return std::string();
        case Place::UninstallEntry: {
            const std::string keyPath = std::string(kUninstallKeyRoot) + source.where;
            const std::optional<RegistryText> value = platform.ReadInstallLocation(keyPath);
            // Taken as soon as the key opens, whether or not its settings file exists.
            if (!value) return std::nullopt;
            return InstallLocation(*value, keyPath);
        }
    }
    return std::nullopt;
}

// The settings file `source` reads: the current-directory places read the
// program folder's, not the one they found.
std::string SettingsFile(const Platform& platform, const Source& source, const std::string& location) {
    switch (source.place) {
        case Place::CurrentDirectory: return platform.ProgramFolder() + kSettingsFileName;
        case Place::FixedFile: return source.where;
        case Place::UninstallEntry: break;
    }
    return location + kSettingsFileName;
}

ConnectionSettings Read(const Platform& platform, const Source& source, const std::string& location,
                        const SettingsReader& settings, const std::string& defaultPassword) {
    if (source.reading == Reading::Orvanto) {
        const DatabaseNaming naming = source.folderOrFallback
                                          ? DatabaseNaming::Orvanto(platform, source.folderOrFallback)
                                          : DatabaseNaming::Orvanto(platform);
        return ReadOrvantoSettings(settings, naming, defaultPassword);
    }
    const std::string fallback = source.place == Place::UninstallEntry
                                     ? "localhost:" + location + source.folderOrFallback
                                     : std::string(source.folderOrFallback);
    return ReadMorvessaQuandrel(platform, settings, fallback, defaultPassword);
}

}  // namespace

FoundInstallation FindConfigDatabase(const Platform& platform, const std::string& defaultPassword) {
    for (const Source& source : kSources) {
        const std::optional<std::string> location = Present(platform, source);
        if (!location) continue;
        const std::string settingsFile = SettingsFile(platform, source, *location);
        const std::unique_ptr<SettingsReader> settings = platform.OpenSettings(settingsFile);
        return {source.source, settingsFile, Read(platform, source, *location, *settings, defaultPassword)};
    }
    return {};
}
