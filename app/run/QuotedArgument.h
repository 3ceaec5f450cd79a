#pragma once

#include <string>
#include <string_view>
#include <vector>

// How the program's messages and its log quote the command line. Rollout
// tools keep what a program writes, so an argument that may carry a password
// is only ever named, never quoted whole.

// The argument's name: its text before the first "=", ":" or blank
// ("-PASSWORD" of "-PASSWORD=Sekr3t", "/Pwd" of "/Pwd:Sekr3t").
std::string_view ArgumentName(std::string_view argument);

// Whether the argument's name speaks of a password, however it is written:
// its ASCII letters, in lower case and with every other sign left out (a
// prefix "-", "/", "\", an en dash pasted from a document, "_" or "-"
// inside), hold "passw" (password, passwd, passwort), "pwd" or "parola", or
// are "pass" or "pw".
bool NamesPassword(std::string_view argument);

// The argument as a message quotes it: its control characters escaped and,
// when it names a password, its name alone.
std::string QuotedArgument(std::string_view argument);

// The arguments as the log's "Riga di comando:" shows them: separated by
// blanks, those holding a blank or a tab in quotes, and an argument that
// names a password as its name with "***" for its value ("-PASSWORD=***").
// Control characters are left to the log to escape.
std::string LoggedCommandLine(const std::vector<std::string>& arguments);
