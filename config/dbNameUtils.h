#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "config/ConnectionSettings.h"

class Platform;
class SettingsReader;

// How a reading of a settings file places its database: where a bare file
// name goes, and whether an empty host means this machine's server.
struct DatabaseNaming {
    // The folder a bare file name goes into, ending with its delimiter.
    std::string databaseFolder;
    // An empty host means "localhost" by TCP/IP (systems after version 5
    // reach a local server so); otherwise it means a local path.
    bool localhostWhenNoHost = false;

    // The Orvanto rule: bare names into the program's "database" folder, or
    // into `databaseFolder` when given; "localhost" for an empty host on a
    // system newer than version 5.
    static DatabaseNaming Orvanto(const Platform& platform);
    static DatabaseNaming Orvanto(const Platform& platform, std::string databaseFolder);
    // The Morvessa/Quandrel rule: bare names into the program's "database"
    // folder, and an empty host always a local path.
    static DatabaseNaming Installation(const Platform& platform);
};

// The connection string from a settings file's host, file and protocol code:
// the server part (0 TCP/IP "host:", 1 named pipes "\\host\", 2 SPX "host@",
// any other code: the host alone), then the file when it contains "\" or
// "/", else the naming's folder and the file. An empty host gives no server
// part, or "localhost:" by TCP/IP (whatever the code) where the naming says so.
std::string BuildDatabaseName(const std::string& host, const std::string& file, int32_t protocol,
                              const DatabaseNaming& naming);

// The connection's parameter lines in their fixed order: "user_name=" + user,
// "password=" + password, and "sql_role_name=" + role only when role isn't empty.
std::vector<std::string> ConnectionParamLines(const std::string& user, const std::string& password,
                                              const std::string& role);

// The Orvanto reading of section "Database": "host", "File" (default
// "CONFIG.GDB") and "protocollo" give the name by `naming`; "user" (default
// "SYSDBA"), "pwd" (default `defaultPassword`; present but empty stays empty)
// and "ruolo" (default none) the login.
ConnectionSettings ReadOrvantoSettings(const SettingsReader& settings, const DatabaseNaming& naming,
                                       const std::string& defaultPassword);

// The settings file "config.ini" beside the program; the caller owns the reader.
// A missing file is not an error: every read then gives its default.
std::unique_ptr<SettingsReader> OpenLocalConfig(const Platform& platform);

// The connection the local settings file (OpenLocalConfig) names, by the
// Orvanto reading. `defaultPassword` stands where the file gives no "pwd".
ConnectionSettings ConfigureDatabase(const Platform& platform, const std::string& defaultPassword);
