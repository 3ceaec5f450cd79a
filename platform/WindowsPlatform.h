#pragma once

#ifdef _WIN32

#include <string>

#include "platform/Platform.h"

// The platform on Windows, through the Win32 API. Text crosses to and from
// the system's UTF-16 in the ANSI code page (CP_ACP), the program's 8-bit
// text; characters outside it become the code page's default character.
class WindowsPlatform final : public Platform {
public:
    // Reads the program's path, the system version and the Windows folder once.
    WindowsPlatform();

    std::string ProgramFolder() const override { return programFolder_; }
    std::string ProgramFileName() const override { return programFileName_; }
    std::string CurrentDirectory() const override;
    bool FileExists(const std::string& path) const override;
    // From RtlGetVersion, which, unlike GetVersionEx, isn't capped by the
    // program's compatibility manifest.
    int OsMajorVersion() const override { return osMajorVersion_; }
    // Ends with "\".
    std::string WindowsFolder() const override { return windowsFolder_; }
    char PathDelimiter() const override { return '\\'; }
    std::optional<RegistryText> ReadInstallLocation(const std::string& keyPath) const override;
    // Reads through GetPrivateProfileStringW, so the system's own INI rules
    // apply; a name without a folder is looked for in the Windows folder.
    std::unique_ptr<SettingsReader> OpenSettings(const std::string& path) const override;
    std::optional<std::string> WhyUnreadable(const std::string& path) const override;
    std::optional<std::string> EnvironmentVariable(const std::string& name) const override;
    // A temporary file that the system deletes when it is closed.
    bool CanCreateFilesIn(const std::string& folder) const override;

private:
    std::string programFolder_;
    std::string programFileName_;
    std::string windowsFolder_;
    int osMajorVersion_ = 0;
};

#endif  // _WIN32
