#pragma once

#include <string>
#include <vector>

namespace db {

// A statement with ":NAME" parameters rewritten for the server, which only
// knows positional "?" markers.
struct PositionalSql {
    std::string text;                 // the statement with "?" for each parameter
    std::vector<std::string> names;   // upper-cased, in order of appearance
};

// Replaces each ":NAME" outside quoted strings, quoted names and comments.
PositionalSql ToPositional(const std::string& sql);

}  // namespace db
