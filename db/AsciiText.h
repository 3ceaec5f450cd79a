#pragma once
// Internal to db/.

#include <cctype>
#include <string>

namespace db {

// Names of tables, columns and parameters, ASCII letters only, whatever the locale.
inline std::string UpperAscii(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

inline std::string LowerAscii(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace db
