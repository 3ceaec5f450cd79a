/*
 * Turns an installation's host, file and protocol code into a connection string, and its login
 * keys into parameter lines. String building ends in ComposeDatabaseName, which joins the server
 * part, a folder for bare file names and the file; the builders above it differ in the folder they
 * pass and in whether an empty host may become "localhost". ConfigureDatabase runs the whole path
 * for the program folder's settings file: open, read the keys, build the name, read the login.
 */
#include "config/dbNameUtils.h"

#include "config/SettingsKeys.h"
#include "platform/Platform.h"
#include "platform/SettingsReader.h"

namespace {

// Systems after version 5 (Windows Vista on) reach a local server by TCP/IP;
// an empty host then means "localhost".
constexpr int kLastVersionWithoutLocalhost = 5;

std::string DatabaseFolder(const Platform& platform) {
    // ProgramFolder() is used as a prefix with nothing put between, so it has to end with its
    // delimiter.
    return platform.ProgramFolder() + platform.NativePath("database\\");
}

}  // namespace

std::string DatabaseServerPart(const std::string& host, int32_t protocol) {
    // Tested before the protocol: otherwise an empty host would give a lone ":" for code 0 and
    // three backslashes for code 1, and a local path would no longer be one.
    if (host.empty()) return std::string();
    switch (protocol) {
        case 0: return host + ":";
        case 1: return "\\\\" + host + "\\";
        case 2: return host + "@";
        default: return host;
    }
}

bool IsDatabasePath(const std::string& file) {
    return file.find_first_of("\\/") != std::string::npos;
}

std::string ComposeDatabaseName(const std::string& host, const std::string& file, int32_t protocol,
                                const std::string& databaseFolder) {
    std::string name = DatabaseServerPart(host, protocol);
    if (!IsDatabasePath(file)) name += databaseFolder;
    name += file;
    return name;
}

std::string BuildDatabaseNameInFolder(const Platform& platform, const std::string& host,
                                      const std::string& file, int32_t protocol,
                                      const std::string& databaseFolder) {
    // The code passed on is 0, not the caller's, so the prefix is "localhost:" even when the
    // settings ask for pipes. With program folder "C:\App\" and file "CONFIG.GDB", version 6 gives
    // "localhost:C:\App\database\CONFIG.GDB" and version 5 the same without "localhost:".
    if (host.empty() && platform.OsMajorVersion() > kLastVersionWithoutLocalhost) {
        return ComposeDatabaseName("localhost", file, 0, databaseFolder);
    }
    return ComposeDatabaseName(host, file, protocol, databaseFolder);
}

std::string BuildDatabaseName(const Platform& platform, const std::string& host,
                              const std::string& file, int32_t protocol) {
    return BuildDatabaseNameInFolder(platform, host, file, protocol, DatabaseFolder(platform));
}

std::string BuildDatabaseNameEx(const Platform& platform, const std::string& host,
                                const std::string& file, int32_t protocol, bool useDatabaseFolder) {
    // An empty host gets no "localhost" here: some fallback databases passed in as the file
    // already begin with "localhost:", and the prefix would then appear twice.
    return ComposeDatabaseName(host, file, protocol,
                               useDatabaseFolder ? DatabaseFolder(platform) : platform.ProgramFolder());
}

std::vector<std::string> ConnectionParamLines(const std::string& user, const std::string& password,
                                              const std::string& role) {
    std::vector<std::string> lines{"user_name=" + user, "password=" + password};
    if (!role.empty()) lines.push_back("sql_role_name=" + role);
    return lines;
}

std::vector<std::string> ReadOrvantoParamLines(const SettingsReader& settings,
                                               const std::string& defaultPassword) {
    std::string user = settings.ReadString(kDatabaseSection, kUserKey, kOrvantoDefaultUser);
    std::string password = settings.ReadString(kDatabaseSection, kPasswordKey, defaultPassword);
    std::string role = settings.ReadString(kDatabaseSection, kRoleKey, std::string());
    return ConnectionParamLines(user, password, role);
}

std::unique_ptr<SettingsReader> OpenLocalConfig(const Platform& platform) {
    return platform.OpenSettings(platform.ProgramFolder() + kSettingsFileName);
}

ConnectionSettings ConfigureDatabase(const Platform& platform, const std::string& defaultPassword) {
    std::unique_ptr<SettingsReader> settings = OpenLocalConfig(platform);
    int32_t protocol = settings->ReadInteger(kDatabaseSection, kProtocolKey, 0);
    std::string file = settings->ReadString(kDatabaseSection, kFileKey, kOrvantoDefaultFile);
    std::string host = settings->ReadString(kDatabaseSection, kHostKey, std::string());
    return {BuildDatabaseName(platform, host, file, protocol), ReadOrvantoParamLines(*settings, defaultPassword)};
}
