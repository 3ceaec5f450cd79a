#pragma once

#include <cctype>
#include <string>

// Case and blanks of texts the program compares by their ASCII letters
// alone, whatever the locale (names of tables, columns, parameters and
// switches), and line ends. Header only, so any layer may use it, the
// database layer too.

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

// With "\r\n" for each "\n": the line ends a Windows console and a Windows
// text file want.
inline std::string WithCrLfLineEnds(const std::string& text) {
    std::string lines;
    lines.reserve(text.size() + text.size() / 32);
    for (char c : text) {
        if (c == '\n') lines += '\r';
        lines += c;
    }
    return lines;
}
