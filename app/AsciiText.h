#pragma once

#include <cctype>
#include <string>

// Case and blanks of the program's texts, ASCII letters only: names of
// tables, columns and switches, whatever the locale.

inline std::string UpperAscii(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

inline std::string LowerAscii(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Without the blanks a CHAR column pads its values with.
inline std::string WithoutTrailingBlanks(std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}
