#include "config/ConfigDiscovery.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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
    // CurrentDirectory: whether "Orvanto.exe" must be there too (true) or
    // must not (false); the other places: unused.
    bool orvantoThere;
    // FixedFile: the settings file; UninstallEntry: the application id.
    const char* where;
    Reading reading;
    // Orvanto: the database folder of bare file names (none: the program's);
    // Morvessa/Quandrel: the database when "File" is empty, after the
    // installation folder for an uninstall entry.
    const char* folderOrFallback;
};

const Source kSources[] = {
    {ConfigSource::CurrentDirectoryOrvanto, Place::CurrentDirectory, true, nullptr, Reading::Orvanto, nullptr},
    {ConfigSource::CurrentDirectory, Place::CurrentDirectory, false, nullptr, Reading::MorvessaQuandrel,
     kInstallationDatabaseFile},
    {ConfigSource::ZorvOrvanto, Place::FixedFile, false, "C:\\Zorv\\Orvanto\\config.ini", Reading::Orvanto,
     "C:\\Zorv\\Orvanto\\database\\"},
    {ConfigSource::ProgrammiOrvanto, Place::FixedFile, false, "C:\\Programmi\\Zorv\\Orvanto\\config.ini",
     Reading::Orvanto, "C:\\Programmi\\Zorv\\Orvanto\\database\\"},
    {ConfigSource::Morvessa, Place::FixedFile, false, "C:\\Morvessa\\config.ini", Reading::MorvessaQuandrel,
     kFixedInstallationFallback},
    {ConfigSource::Quandrel, Place::FixedFile, false, "C:\\Quandrel\\config.ini", Reading::MorvessaQuandrel,
     kFixedInstallationFallback},
    {ConfigSource::OrvantoUninstall, Place::UninstallEntry, false, "Orvanto_is1", Reading::Orvanto, nullptr},
    {ConfigSource::MorvessaUninstall, Place::UninstallEntry, false, "Morvessa_is1", Reading::MorvessaQuandrel,
     kInstalledFallbackDatabase},
    {ConfigSource::QuandrelUninstall, Place::UninstallEntry, false, "Quandrel_is1", Reading::MorvessaQuandrel,
     kInstalledFallbackDatabase},
};

using Because = PassedOverSource::Because;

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

// The installation folder an "InstallLocation" text names, ending with a
// delimiter, or empty when it names none. Installers and hands write it with
// quotes or blanks around, or without the closing delimiter; a quote is no
// letter of a Windows path, so every one goes.
std::string InstallationFolder(const std::string& installLocation, char delimiter) {
    std::string folder;
    for (char c : installLocation) {
        if (c != '"') folder += c;
    }
    const size_t first = folder.find_first_not_of(" \t");
    if (first == std::string::npos) return std::string();
    folder = folder.substr(first, folder.find_last_not_of(" \t") - first + 1);
    if (folder.back() != '\\' && folder.back() != '/') folder += delimiter;
    return folder;
}

// The path `name` would have in the current directory, for the log.
std::string InCurrentDirectory(const Platform& platform, const std::string& name) {
    std::string folder = platform.CurrentDirectory();
    if (!folder.empty() && folder.back() != platform.PathDelimiter()) folder += platform.PathDelimiter();
    return folder + name;
}

// Whether `source` is present. It is, when this gives no reason to pass it
// over; `folder` is then the installation folder of an uninstall entry.
// `before`: the places passed over so far, which an InstallLocationError carries.
std::optional<PassedOverSource> Absent(const Platform& platform, const Source& source,
                                       const std::vector<PassedOverSource>& before, std::string& folder) {
    switch (source.place) {
        case Place::CurrentDirectory:
            if (!platform.FileExists(kSettingsFileName)) {
                return PassedOverSource{source.source, Because::FileMissing,
                                        InCurrentDirectory(platform, kSettingsFileName), {}};
            }
            if (platform.FileExists(kOrvantoProgram) == source.orvantoThere) return std::nullopt;
            if (source.orvantoThere) {
                return PassedOverSource{source.source, Because::FileMissing,
                                        InCurrentDirectory(platform, kOrvantoProgram), {}};
            }
            return PassedOverSource{source.source, Because::OrvantoThere, {}, {}};
        case Place::FixedFile:
            if (platform.FileExists(source.where)) return std::nullopt;
            return PassedOverSource{source.source, Because::FileMissing, source.where, {}};
        case Place::UninstallEntry: {
            const std::string keyPath = std::string(kUninstallKeyRoot) + source.where;
            const std::optional<RegistryText> value = platform.ReadInstallLocation(keyPath);
            if (!value) return PassedOverSource{source.source, Because::KeyMissing, keyPath, {}};
            if (value->kind == RegistryText::Kind::NotText) {
                throw InstallLocationError(std::string("Invalid data type for '") + kInstallLocationValue +
                                               "' in HKEY_LOCAL_MACHINE\\" + keyPath,
                                           before);
            }
            folder = InstallationFolder(value->text, platform.PathDelimiter());
            if (folder.empty()) return PassedOverSource{source.source, Because::NoInstallLocation, {}, {}};
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// The settings file `source` reads: the current-directory places read the
// program folder's, not the one they found.
std::string SettingsFile(const Platform& platform, const Source& source, const std::string& folder) {
    switch (source.place) {
        case Place::CurrentDirectory: return platform.ProgramFolder() + kSettingsFileName;
        case Place::FixedFile: return source.where;
        case Place::UninstallEntry: break;
    }
    return folder + kSettingsFileName;
}

// Why the settings file at `path` can't stand for its installation, if it can't.
std::optional<PassedOverSource> Unusable(const Platform& platform, const Source& source, const std::string& path) {
    if (!platform.FileExists(path)) return PassedOverSource{source.source, Because::SettingsMissing, path, {}};
    if (std::optional<std::string> why = platform.WhyUnreadable(path)) {
        return PassedOverSource{source.source, Because::SettingsUnreadable, path, std::move(*why)};
    }
    return std::nullopt;
}

ConnectionSettings Read(const Platform& platform, const Source& source, const std::string& folder,
                        const SettingsReader& settings, const std::string& defaultPassword) {
    if (source.reading == Reading::Orvanto) {
        const DatabaseNaming naming = source.folderOrFallback
                                          ? DatabaseNaming::Orvanto(platform, source.folderOrFallback)
                                          : DatabaseNaming::Orvanto(platform);
        return ReadOrvantoSettings(settings, naming, defaultPassword);
    }
    const std::string fallback = source.place == Place::UninstallEntry
                                     ? "localhost:" + folder + source.folderOrFallback
                                     : std::string(source.folderOrFallback);
    return ReadMorvessaQuandrel(platform, settings, fallback, defaultPassword);
}

}  // namespace

FoundInstallation FindConfigDatabase(const Platform& platform, const std::string& defaultPassword) {
    FoundInstallation found;
    for (const Source& source : kSources) {
        std::string folder;
        std::optional<PassedOverSource> passedOver = Absent(platform, source, found.passedOver, folder);
        const std::string settingsFile = SettingsFile(platform, source, folder);
        if (!passedOver) passedOver = Unusable(platform, source, settingsFile);
        if (passedOver) {
            found.passedOver.push_back(std::move(*passedOver));
            continue;
        }
        const std::unique_ptr<SettingsReader> settings = platform.OpenSettings(settingsFile);
        found.source = source.source;
        found.settingsFile = settingsFile;
        found.connection = Read(platform, source, folder, *settings, defaultPassword);
        return found;
    }
    return found;
}
