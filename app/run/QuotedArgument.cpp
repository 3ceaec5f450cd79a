/*
 * Cuts an argument down to its name and judges from the name's letters whether it concerns a
 * password. Both ways of quoting rest on that one test, so a word added to it changes messages and
 * log alike.
 */
#include "app/run/QuotedArgument.h"

#include <array>

#include "app/run/EscapedText.h"

namespace {

constexpr std::string_view kNameEnds = "=: \t";

// The name's ASCII letters in lower case, nothing else.
std::string Letters(std::string_view name) {
    std::string letters;
    for (const char c : name) {
        if (c >= 'A' && c <= 'Z') letters += static_cast<char>(c - 'A' + 'a');
        if (c >= 'a' && c <= 'z') letters += c;
    }
    return letters;
}

}  // namespace

// Without any of these signs find_first_of gives npos, and substr returns the whole argument.
std::string_view ArgumentName(std::string_view argument) { return argument.substr(0, argument.find_first_of(kNameEnds)); }

bool NamesPassword(std::string_view argument) {
    const std::string letters = Letters(ArgumentName(argument));
    constexpr std::array<std::string_view, 3> kWithin = {"passw", "pwd", "parola"};
    for (const std::string_view word : kWithin) {
        if (letters.find(word) != std::string::npos) return true;
    }
    // These two must match whole: "/BYPASS" also holds "pass" but names no password.
    return letters == "pass" || letters == "pw";
}

std::string QuotedArgument(std::string_view argument) {
    return EscapedLine(NamesPassword(argument) ? ArgumentName(argument) : argument);
}

std::string LoggedCommandLine(const std::vector<std::string>& arguments) {
    std::string line;
    for (const std::string& argument : arguments) {
        std::string shown = argument;
        if (NamesPassword(argument)) {
            const std::string_view name = ArgumentName(argument);
            shown = std::string(name);
            // Keeps the separator as typed: "/Pwd:x" becomes "/Pwd:***", while a bare "/Pwd" gets
            // no stars.
            if (name.size() < argument.size()) shown += argument[name.size()] + std::string("***");
        }
        if (!line.empty()) line += ' ';
        line += shown.find_first_of(" \t") == std::string::npos ? shown : "\"" + shown + "\"";
    }
    return line;
}
