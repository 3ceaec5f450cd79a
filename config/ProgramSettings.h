#pragma once

#include <string>

class Platform;

// The program's own settings, read from a file beside the program named after
// it ("AggiornaComuni.ini" for AggiornaComuni.exe), section "Impostazioni".
// An installation edits that file; the program only reads it.

// The database password used where a settings file gives none
// (key "DefaultDatabasePassword"; "plinthova" when the file or key is missing).
std::string DefaultDatabasePassword(const Platform& platform);

// Whether the program's connections ask for a compressed wire (key
// "CompressioneRete"): on unless the file sets it to 0. Read as an integer:
// a value that isn't one leaves it on.
bool WireCompressionSetting(const Platform& platform);

// Where DefaultDatabasePassword is read from.
std::string ProgramSettingsPath(const Platform& platform);

// Why the settings file is there but can't be read (its rights, a lock),
// naming the file, in Italian; empty when it reads or isn't there. The
// password is then the built-in one, which may not be the installation's.
std::string ProgramSettingsProblem(const Platform& platform);
