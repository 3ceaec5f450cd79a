#pragma once

#include <cstddef>
#include <string>

#include "platform/Platform.h"

// The platform on Linux and other POSIX systems. There is no registry, no
// Windows folder and no drive letters, so:
// - OsMajorVersion() is kOsMajorVersion, which counts as later than 5;
// - a path with a drive letter ("C:\...") never exists and opens no settings;
// - a settings name without any "\" or "/" (meant for the Windows folder) is
//   absent, and ReadInstallLocation() is always nullopt.
// Settings files are read with IniDocument's rules; files are 8-bit text used
// byte for byte (UTF-8 on Linux), or UTF-16 with a byte-order mark.
class PosixPlatform final : public Platform {
public:
    static constexpr int kOsMajorVersion = 6;
    // A larger settings file is read only up to this size: no real settings
    // file comes near it, and memory stays bounded.
    static constexpr size_t kMaxSettingsFileBytes = size_t{256} << 20;

    // Reads the program's own path once, from /proc/self/exe; when that can't
    // be read, the program folder is the current directory and the program
    // file name is empty.
    PosixPlatform();

    std::string ProgramFolder() const override { return programFolder_; }
    std::string ProgramFileName() const override { return programFileName_; }
    std::string CurrentDirectory() const override;
    bool FileExists(const std::string& path) const override;
    int OsMajorVersion() const override { return kOsMajorVersion; }
    std::string WindowsFolder() const override { return std::string(); }
    char PathDelimiter() const override { return '/'; }
    std::optional<RegistryText> ReadInstallLocation(const std::string& keyPath) const override;
    // A missing, unreadable or non-regular file (a folder, a device, a pipe)
    // gives a reader whose every read is its default.
    std::unique_ptr<SettingsReader> OpenSettings(const std::string& path) const override;
    std::optional<std::string> WhyUnreadable(const std::string& path) const override;
    std::optional<std::string> EnvironmentVariable(const std::string& name) const override;
    bool CanCreateFilesIn(const std::string& folder) const override;

private:
    std::string programFolder_;
    std::string programFileName_;
};
