#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/SettingsReader.h"

// What an uninstall entry's "InstallLocation" holds.
struct RegistryText {
    enum class Kind { Missing, Text, NotText };
    Kind kind = Kind::Missing;
    // As stored, but for a value of the expandable type (REG_EXPAND_SZ),
    // whose environment references ("%SystemDrive%") come expanded as the
    // system expands them. Empty unless Text.
    std::string text;
};

// The program's only door to the operating system. Every other part asks it
// instead of the system, so tests can play any system with a double.
class Platform {
public:
    virtual ~Platform() = default;

    // Folder holding the running program, ending with its path delimiter.
    virtual std::string ProgramFolder() const = 0;
    // The running program's file name without its folder ("AggiornaComuni.exe").
    virtual std::string ProgramFileName() const = 0;
    virtual std::string CurrentDirectory() const = 0;
    // A file at `path` (relative paths against the current directory); links
    // are followed and a folder doesn't count.
    virtual bool FileExists(const std::string& path) const = 0;
    // Greater than 5 means Windows Vista or later; POSIX counts as later.
    virtual int OsMajorVersion() const = 0;
    // The Windows folder ending with "\"; empty where there is none (POSIX).
    virtual std::string WindowsFolder() const = 0;
    // '\\' on Windows, '/' on POSIX.
    virtual char PathDelimiter() const = 0;

    // The uninstall entry HKEY_LOCAL_MACHINE\<keyPath> in the 32-bit registry
    // view, opened read-only: nullopt when the key can't be opened, else its
    // value "InstallLocation" (Missing when the key has no such value, NotText
    // when it holds another type than REG_SZ or REG_EXPAND_SZ).
    virtual std::optional<RegistryText> ReadInstallLocation(const std::string& keyPath) const = 0;

    // A reader for the settings file at `path`; a missing or unreadable file
    // is not an error (every read gives its default). A name without a folder
    // means the file in the Windows folder (absent where there is none).
    virtual std::unique_ptr<SettingsReader> OpenSettings(const std::string& path) const = 0;
    // Why the file at `path` is there but can't be read (the system's text:
    // "Permission denied"); nothing when it reads, or isn't there at all.
    virtual std::optional<std::string> WhyUnreadable(const std::string& path) const = 0;

    // The environment variable `name` as the program's text, or nothing when
    // it isn't set. For where the run log goes ("LOCALAPPDATA" on Windows,
    // "XDG_STATE_HOME" and "HOME" on POSIX).
    virtual std::optional<std::string> EnvironmentVariable(const std::string& name) const = 0;
    // Whether this process can create a file in `folder` (which must exist),
    // found by creating one and removing it again: rights, a read-only
    // medium and the system's own rules all count.
    virtual bool CanCreateFilesIn(const std::string& folder) const = 0;

    // A fixed path of the program's own, written with "\", in this system's
    // delimiter ("Database\\Config.gdb" becomes "Database/Config.gdb" on POSIX).
    std::string NativePath(std::string fixedPath) const;
};

// The platform the program runs on.
const Platform& SystemPlatform();
