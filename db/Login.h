#pragma once

#include <string>
#include <vector>

namespace db {

// Who a connection logs in as: a user, a password and an SQL role (empty:
// none). The settings write it as parameter lines name=value ("user_name=",
// "password=", "sql_role_name="); FromParamLines is the one place that reads
// them back. Never printed: the password may be anything.
struct Login {
    std::string user;
    std::string password;
    std::string role;

    bool operator==(const Login& other) const {
        return user == other.user && password == other.password && role == other.role;
    }
    bool operator!=(const Login& other) const { return !(*this == other); }

    // The lines in their fixed order: "user_name=" + user, "password=" +
    // password, and "sql_role_name=" + role only when there is a role.
    std::vector<std::string> ParamLines() const;

    // Reads parameter lines, names matched without regard to case; a line
    // without "=" has an empty value, and a name given twice counts as given
    // last. Raises db::Error naming an unknown name, never its value.
    static Login FromParamLines(const std::vector<std::string>& lines);
};

}  // namespace db
