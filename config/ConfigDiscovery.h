#pragma once

#include <stdexcept>
#include <string>

class ConfigurableConnection;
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

// Looks for an installed Orvanto, Morvessa or Quandrel and points `db` at its
// configuration database. For the first place present it sets db's database
// name and parameter lines from that installation's settings file (missing
// files and keys give defaults; `defaultPassword` stands where there is no
// "pwd"), switches the login prompt off for a Morvessa or Quandrel
// installation, and returns the place. The two current-directory places read
// the settings file in the program folder, not the one in the current
// directory; that of an Orvanto there (CurrentDirectoryOrvanto) goes through
// ConfigureDatabase, which closes an open db first.
//
// `settingsFile`, when given, gets the path of the settings file read (the
// program folder's for the current-directory places): the one that gave the
// database, for the run's log.
//
// Returns None, with db untouched, when no place is present. An uninstall
// entry that opens but whose "InstallLocation" isn't text raises
// InstallLocationError, with db untouched and no further place tried; errors
// from ConfigureDatabase pass through.
ConfigSource FindConfigDatabase(ConfigurableConnection& db, const Platform& platform,
                                const std::string& defaultPassword, std::string* settingsFile = nullptr);
