#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/Platform.h"

// A platform double that plays any system. By default it is a Windows of
// version 6 running C:\Prog\AggiornaComuni.exe from C:\Prog, with nothing on
// disk and nothing in the registry. Tests change the public fields.
//
// - Paths match exactly as written; a relative path (no drive, no leading
//   delimiter) is taken against currentDirectory.
// - Settings files are in-memory text parsed by the same INI parser as on
//   POSIX; a settings name without any "\" or "/" means windowsFolder + name
//   (absent when windowsFolder is empty). Every path opened is recorded.
// - The registry holds both views; only the 32-bit one is read, as the
//   program reads uninstall entries there.
// - Environment variables and the folders that take new files are what the
//   test sets (none by default).
class FakePlatform : public Platform {
public:
    enum class RegistryView { Bits32, Bits64 };

    std::string programFolder = "C:\\Prog\\";
    std::string programFileName = "AggiornaComuni.exe";
    std::string currentDirectory = "C:\\Prog";
    int osMajorVersion = 6;
    std::string windowsFolder = "C:\\Windows\\";
    char pathDelimiter = '\\';

    std::set<std::string> existingFiles;
    std::map<std::string, std::string> settingsFiles;  // path → file bytes
    std::map<std::string, RegistryText> registry32;    // key path → "InstallLocation"
    std::map<std::string, RegistryText> registry64;
    mutable std::vector<std::string> openedSettings;   // paths given to OpenSettings
    std::map<std::string, std::string> environment;    // variables that are set
    std::set<std::string> writableFolders;             // as given to CanCreateFilesIn
    std::map<std::string, std::string> unreadableFiles;  // path → why it can't be read

    // A file that exists, without content to read.
    void AddFile(const std::string& path) { existingFiles.insert(path); }
    // A settings file that exists and reads as `bytes`.
    void AddSettingsFile(const std::string& path, std::string bytes);
    // An uninstall key whose "InstallLocation" is text.
    void AddInstallKey(const std::string& keyPath, const std::string& installLocation,
                       RegistryView view = RegistryView::Bits32);
    // An uninstall key with any value (or none: Kind::Missing).
    void AddInstallKey(const std::string& keyPath, RegistryText value,
                       RegistryView view = RegistryView::Bits32);

    std::string ProgramFolder() const override { return programFolder; }
    std::string ProgramFileName() const override { return programFileName; }
    std::string CurrentDirectory() const override { return currentDirectory; }
    bool FileExists(const std::string& path) const override;
    int OsMajorVersion() const override { return osMajorVersion; }
    std::string WindowsFolder() const override { return windowsFolder; }
    char PathDelimiter() const override { return pathDelimiter; }
    std::optional<RegistryText> ReadInstallLocation(const std::string& keyPath) const override;
    std::unique_ptr<SettingsReader> OpenSettings(const std::string& path) const override;
    std::optional<std::string> WhyUnreadable(const std::string& path) const override;
    std::optional<std::string> EnvironmentVariable(const std::string& name) const override;
    bool CanCreateFilesIn(const std::string& folder) const override { return writableFolders.count(folder) != 0; }

private:
    std::string Resolve(const std::string& path) const;
};
