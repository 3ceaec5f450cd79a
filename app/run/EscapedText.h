#pragma once

#include <string>
#include <string_view>

// Text from outside the program (an argument, a server's message, a name in
// the table, a path) as the log and the program's messages quote it: each
// control character written as an escape ("\n", "\r", "\t", "\x1B"; on Linux
// also the C1 controls, "\u0085"), so it can't begin a line of its own nor
// move a terminal's cursor. A backslash stays as it is: Windows paths are
// full of them.
std::string EscapedLine(std::string_view text);

// The same for a text the log lays out on lines of its own (a server's
// message): its line ends ("\n", or "\r\n") stay, every other control
// character is escaped.
std::string EscapedLines(std::string_view text);
