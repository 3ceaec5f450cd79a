#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "config/ConnectionSettings.h"

class Platform;
class SettingsReader;

// Connection string from a settings file's host, file and protocol code
// (0 TCP/IP "host:", 1 named pipes "\\host\", 2 SPX "host@", other: host alone).
// With an empty host on a system newer than version 5 the database is reached
// through "localhost:" by TCP/IP, whatever the protocol code. A file containing
// "\" or "/" is used as written; a bare file name goes into the program's
// "database" folder (program folder + "database" + delimiter).
std::string BuildDatabaseName(const Platform& platform, const std::string& host,
                              const std::string& file, int32_t protocol);

// As BuildDatabaseName, but an empty host always means a local path, and a bare
// file name goes into the "database" folder only when `useDatabaseFolder`,
// else straight into the program folder.
std::string BuildDatabaseNameEx(const Platform& platform, const std::string& host,
                                const std::string& file, int32_t protocol, bool useDatabaseFolder);

// The pieces both builders share, for readings that place a bare file name in
// a folder of their own.

// The server part for `host` by protocol code; empty for an empty host.
std::string DatabaseServerPart(const std::string& host, int32_t protocol);

// True when `file` contains "\" or "/": it is then used as written.
bool IsDatabasePath(const std::string& file);

// DatabaseServerPart(host, protocol) followed by `file` when it is a path, else
// by `databaseFolder` (ending with its delimiter) and `file`. Supplies no host.
std::string ComposeDatabaseName(const std::string& host, const std::string& file, int32_t protocol,
                                const std::string& databaseFolder);

// BuildDatabaseName's rule, "localhost" for an empty host on a system newer
// than version 5 included, with `databaseFolder` in place of the program's
// "database" folder.
std::string BuildDatabaseNameInFolder(const Platform& platform, const std::string& host,
                                      const std::string& file, int32_t protocol,
                                      const std::string& databaseFolder);

// The connection's parameter lines in their fixed order: "user_name=" + user,
// "password=" + password, and "sql_role_name=" + role only when role isn't empty.
std::vector<std::string> ConnectionParamLines(const std::string& user, const std::string& password,
                                              const std::string& role);

// The Orvanto reading's parameter lines from section "Database": "user"
// (default "SYSDBA"), "pwd" (default `defaultPassword`; present but empty
// stays empty) and "ruolo" (default none).
std::vector<std::string> ReadOrvantoParamLines(const SettingsReader& settings,
                                               const std::string& defaultPassword);

// The settings file "config.ini" beside the program; the caller owns the reader.
// A missing file is not an error: every read then gives its default.
std::unique_ptr<SettingsReader> OpenLocalConfig(const Platform& platform);

// The connection the local settings file (OpenLocalConfig) names: its
// database name and parameter lines, each missing key at its default.
// `defaultPassword` stands where the file gives no "pwd".
ConnectionSettings ConfigureDatabase(const Platform& platform, const std::string& defaultPassword);
