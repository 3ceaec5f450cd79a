#pragma once

#include <string>

#include "db/Login.h"

// The database a refresh or a check works on: its connection string (a
// local path, "host:path", "\\host\path", "host@path"), in the program's
// text, and who logs in.
struct RefreshTarget {
    std::string databaseName;
    db::Login login;
};
