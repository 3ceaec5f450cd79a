#include "config/dbNameUtils.h"

#include "config/SettingsKeys.h"
#include "platform/Platform.h"
#include "platform/SettingsReader.h"

namespace {

// Systems after version 5 (Windows Vista on) reach a local server by TCP/IP.
constexpr int kLastVersionWithoutLocalhost = 5;

std::string ProgramDatabaseFolder(const Platform& platform) {
    return platform.ProgramFolder() + platform.NativePath("database\\");
}

std::string ServerPart(const std::string& host, int32_t protocol) {
    if (host.empty()) return std::string();
    switch (protocol) {
        case 0: return host + ":";
        case 1: return "\\\\" + host + "\\";
        case 2: return host + "@";
        default: return host;
    }
}

}  // namespace

DatabaseNaming DatabaseNaming::Orvanto(const Platform& platform) {
    return Orvanto(platform, ProgramDatabaseFolder(platform));
}

DatabaseNaming DatabaseNaming::Orvanto(const Platform& platform, std::string databaseFolder) {
    return {std::move(databaseFolder), platform.OsMajorVersion() > kLastVersionWithoutLocalhost};
}

DatabaseNaming DatabaseNaming::Installation(const Platform& platform) { return {ProgramDatabaseFolder(platform), false}; }

std::string BuildDatabaseName(const std::string& host, const std::string& file, int32_t protocol,
                              const DatabaseNaming& naming) {
    const bool localhost = host.empty() && naming.localhostWhenNoHost;
    std::string name = localhost ? ServerPart("localhost", 0) : ServerPart(host, protocol);
    if (file.find_first_of("\\/") == std::string::npos) name += naming.databaseFolder;
    return name + file;
}

std::vector<std::string> ConnectionParamLines(const std::string& user, const std::string& password,
                                              const std::string& role) {
    std::vector<std::string> lines{"user_name=" + user, "password=" + password};
    if (!role.empty()) lines.push_back("sql_role_name=" + role);
    return lines;
}

ConnectionSettings ReadOrvantoSettings(const SettingsReader& settings, const DatabaseNaming& naming,
                                       const std::string& defaultPassword) {
    const int32_t protocol = settings.ReadInteger(kDatabaseSection, kProtocolKey, 0);
    const std::string file = settings.ReadString(kDatabaseSection, kFileKey, kOrvantoDefaultFile);
    const std::string host = settings.ReadString(kDatabaseSection, kHostKey, std::string());
    const std::string user = settings.ReadString(kDatabaseSection, kUserKey, kOrvantoDefaultUser);
    const std::string password = settings.ReadString(kDatabaseSection, kPasswordKey, defaultPassword);
    const std::string role = settings.ReadString(kDatabaseSection, kRoleKey, std::string());
    return {BuildDatabaseName(host, file, protocol, naming), ConnectionParamLines(user, password, role)};
}

std::unique_ptr<SettingsReader> OpenLocalConfig(const Platform& platform) {
    return platform.OpenSettings(platform.ProgramFolder() + kSettingsFileName);
}

ConnectionSettings ConfigureDatabase(const Platform& platform, const std::string& defaultPassword) {
    return ReadOrvantoSettings(*OpenLocalConfig(platform), DatabaseNaming::Orvanto(platform), defaultPassword);
}
