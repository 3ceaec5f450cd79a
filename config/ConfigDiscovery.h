#pragma once

#include <stdexcept>
#include <string>

#include "config/ConnectionSettings.h"

class Platform;

// Where the configuration database was found, in the order the places are
// tried. The first one present wins; the rest aren't looked at.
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

// An uninstall entry's "InstallLocation" exists but holds no text.
class InstallLocationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What the search found: the place, the settings file read there (its path
// as opened: a current-directory place reads the program folder's file), and
// the connection that installation's settings name. Nothing but the source
// None when no place is present.
struct FoundInstallation {
    ConfigSource source = ConfigSource::None;
    std::string settingsFile;
    ConnectionSettings connection;
};

// Looks for an installed Orvanto, Morvessa or Quandrel: the first place
// present gives the connection, from that installation's settings file
// (missing files and keys give defaults; `defaultPassword` stands where there
// is no "pwd"). The two current-directory places read the settings file in
// the program folder, not the one in the current directory; that of an
// Orvanto there (CurrentDirectoryOrvanto) is read as ConfigureDatabase reads it.
//
// An uninstall entry that opens but whose "InstallLocation" isn't text raises
// InstallLocationError, and no further place is tried.
FoundInstallation FindConfigDatabase(const Platform& platform, const std::string& defaultPassword);
