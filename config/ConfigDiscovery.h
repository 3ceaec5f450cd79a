#pragma once

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "config/ConnectionSettings.h"

class Platform;

// Where the configuration database was found, in the order the places are
// tried. The first one present whose settings file reads wins; the rest
// aren't looked at.
enum class ConfigSource {
    None,                     // nothing found
    CurrentDirectoryOrvanto,  // "config.ini" and "Orvanto.exe" in the current directory
    CurrentDirectory,         // "config.ini" in the current directory, no "Orvanto.exe"
    ZorvOrvanto,              // "C:\Zorv\Orvanto\config.ini"
    ProgrammiOrvanto,         // "C:\Programmi\Zorv\Orvanto\config.ini"
    Morvessa,                 // "C:\Morvessa\config.ini"
    Quandrel,                 // "C:\Quandrel\config.ini"
    OrvantoUninstall,         // uninstall entry "Orvanto_is1"
    MorvessaUninstall,        // uninstall entry "Morvessa_is1"
    QuandrelUninstall,        // uninstall entry "Quandrel_is1"
};

// A place the search tried and went past, and why.
struct PassedOverSource {
    enum class Because {
        FileMissing,         // the file that marks it isn't there (`what`: its path)
        OrvantoThere,        // "Orvanto.exe" is in the current directory: the place is the Orvanto one
        KeyMissing,          // its uninstall entry doesn't open (`what`: the key under HKEY_LOCAL_MACHINE)
        NoInstallLocation,   // its uninstall entry names no folder (no "InstallLocation", or a blank one)
        SettingsMissing,     // the settings file it reads isn't there (`what`: its path)
        SettingsUnreadable,  // that file is there but can't be read (`what`: its path; `why`: the system's reason)
    };
    ConfigSource source;
    Because because;
    std::string what;
    std::string why;

    bool operator==(const PassedOverSource& other) const {
        return source == other.source && because == other.because && what == other.what && why == other.why;
    }
};

// An uninstall entry's "InstallLocation" exists but isn't text. The search
// stops there; `passedOver` holds the places it went past before it.
class InstallLocationError : public std::runtime_error {
public:
    InstallLocationError(const std::string& message, std::vector<PassedOverSource> passed)
        : std::runtime_error(message), passedOver(std::move(passed)) {}
    std::vector<PassedOverSource> passedOver;
};

// What the search found: the place, the settings file read there (its path
// as opened: a current-directory place reads the program folder's file), the
// connection that installation's settings name, and every place tried before
// it, in order, with why it was passed over. With the source None, every
// place was passed over.
struct FoundInstallation {
    ConfigSource source = ConfigSource::None;
    std::string settingsFile;
    ConnectionSettings connection;
    std::vector<PassedOverSource> passedOver;
};

// Looks for an installed Orvanto, Morvessa or Quandrel: the first place
// present whose settings file is there and reads gives the connection, from
// that file (missing keys give defaults; `defaultPassword` stands where there
// is no "pwd"). A place whose settings file is missing or can't be read is
// passed over: its defaults would name a database nobody set up. The two
// current-directory places read the settings file in the program folder, not
// the one in the current directory; that of an Orvanto there
// (CurrentDirectoryOrvanto) is read as ConfigureDatabase reads it.
//
// An uninstall entry's "InstallLocation" is the installation folder: blanks
// around it and quotes are dropped, an expandable value comes expanded (by
// the platform), and "config.ini" is joined to it as to a folder, whether or
// not it ends with a delimiter. An entry without one, or with a blank one,
// names no folder and is passed over.
//
// An uninstall entry that opens but whose "InstallLocation" isn't text raises
// InstallLocationError, and no further place is tried.
FoundInstallation FindConfigDatabase(const Platform& platform, const std::string& defaultPassword);
