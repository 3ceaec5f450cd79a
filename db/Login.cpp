/*
 * Converts a Login to name=value lines and back, both directions sharing the same three names so
 * that what one writes the other reads.
 */
#include "db/Login.h"

#include "db/DatabaseError.h"
#include "platform/AsciiText.h"

namespace db {

namespace {

constexpr const char* kUserName = "user_name";
constexpr const char* kPassword = "password";
constexpr const char* kRoleName = "sql_role_name";

}  // namespace

std::vector<std::string> Login::ParamLines() const {
    std::vector<std::string> lines{std::string(kUserName) + "=" + user, std::string(kPassword) + "=" + password};
    if (!role.empty()) lines.push_back(std::string(kRoleName) + "=" + role);
    return lines;
}

Login Login::FromParamLines(const std::vector<std::string>& lines) {
    Login login;
    for (const std::string& line : lines) {
        // Only the first "=" splits the line, so "password=a=b" gives the value "a=b". Without
        // one, substr(0, npos) takes the whole line as the name; an empty line thus has an empty
        // name and ends in the throw below.
        const size_t eq = line.find('=');
        const std::string name = LowerAscii(line.substr(0, eq));
        const std::string value = eq == std::string::npos ? std::string() : line.substr(eq + 1);
        if (name == kUserName) {
            login.user = value;
        } else if (name == kPassword) {
            login.password = value;
        } else if (name == kRoleName) {
            login.role = value;
        } else {
            // Only the name: the value may be a password.
            throw Error("Parametro di connessione sconosciuto: " + line.substr(0, eq));
        }
    }
    return login;
}

}  // namespace db
