#pragma once

#include <string>
#include <vector>

// What a reading of an installation's settings gives the configuration
// connection: the database's connection string and the login's parameter
// lines, name=value (user_name, password, sql_role_name). A plain value: the
// window applies it to its connection.
struct ConnectionSettings {
    std::string databaseName;
    std::vector<std::string> params;

    bool operator==(const ConnectionSettings& other) const {
        return databaseName == other.databaseName && params == other.params;
    }
};
