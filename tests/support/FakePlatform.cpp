/*
 * Answers platform queries from in-memory sets and maps that a test fills, without touching the
 * disk, the registry or the environment. The Add functions fill them and the const queries look
 * them up by exact string. FileExists and WhyUnreadable first put a relative path under
 * currentDirectory, while OpenSettings puts a bare name under windowsFolder, so the same name can
 * exist for one and be absent for the other.
 */
#include "support/FakePlatform.h"

#include <utility>

#include "platform/IniSettingsReader.h"

namespace {

bool IsAbsolute(const std::string& path) {
    if (path.size() >= 2 && path[1] == ':') return true;
    return !path.empty() && (path[0] == '\\' || path[0] == '/');
}

}  // namespace

void FakePlatform::AddSettingsFile(const std::string& path, std::string bytes) {
    existingFiles.insert(path);
    settingsFiles[path] = std::move(bytes);
}

void FakePlatform::AddInstallKey(const std::string& keyPath, const std::string& installLocation,
                                 RegistryView view) {
    AddInstallKey(keyPath, RegistryText{RegistryText::Kind::Text, installLocation}, view);
}

void FakePlatform::AddInstallKey(const std::string& keyPath, RegistryText value, RegistryView view) {
    (view == RegistryView::Bits32 ? registry32 : registry64)[keyPath] = std::move(value);
}

std::string FakePlatform::Resolve(const std::string& path) const {
    // With currentDirectory `C:\Prog`, `a.ini` becomes `C:\Prog\a.ini`, while `C:\a.ini` and
    // `\a.ini` stay as they are.
    if (IsAbsolute(path) || currentDirectory.empty()) return path;
    std::string folder = currentDirectory;
    if (folder.back() != pathDelimiter) folder += pathDelimiter;
    return folder + path;
}

bool FakePlatform::FileExists(const std::string& path) const {
    // Resolve would turn an empty path into the current directory, so it is refused first.
    return !path.empty() && existingFiles.count(Resolve(path)) != 0;
}

std::optional<RegistryText> FakePlatform::ReadInstallLocation(const std::string& keyPath) const {
    auto found = registry32.find(keyPath);
    if (found == registry32.end()) return std::nullopt;
    return found->second;
}

std::optional<std::string> FakePlatform::EnvironmentVariable(const std::string& name) const {
    const auto found = environment.find(name);
    if (found == environment.end()) return std::nullopt;
    return found->second;
}

std::unique_ptr<SettingsReader> FakePlatform::OpenSettings(const std::string& path) const {
    openedSettings.push_back(path);
    std::string fullPath = path;
    if (path.find_first_of("\\/") == std::string::npos) {
        // A reader over nothing stands for an absent file, so callers don't get a null pointer.
        if (windowsFolder.empty()) return std::make_unique<IniSettingsReader>();
        // windowsFolder has to end with its delimiter, since none is added here.
        fullPath = windowsFolder + path;
    }
    auto found = settingsFiles.find(fullPath);
    if (found == settingsFiles.end()) return std::make_unique<IniSettingsReader>();
    return std::make_unique<IniSettingsReader>(IniDocument::Parse(found->second));
}

std::optional<std::string> FakePlatform::WhyUnreadable(const std::string& path) const {
    const auto found = unreadableFiles.find(Resolve(path));
    if (found == unreadableFiles.end()) return std::nullopt;
    return found->second;
}
