#pragma once

#include <string>
#include <string_view>
#include <vector>

// Text for the person or tool that started the program (the usage, a bad
// command line's message), written where they read it: the output given to
// the program when it is a file or a pipe (in the ANSI code page); else the
// console of the program that started it (cmd); else, unless `quiet`, a box
// titled `title` (the program's text). `utf8` is UTF-8 text with "\n" line
// ends, as the sources write the Italian: what it quotes from the command
// line or from the program's own text must be UTF-8 too (below).
void TellStarter(const std::string& utf8, const std::string& title, bool errorOutput, bool quiet);

// The command line after the program's name, as the C runtime splits it, in
// UTF-8: every letter as typed, for the messages that quote it.
std::vector<std::string> Utf8Arguments();
// The program's text (the ANSI code page) as UTF-8.
std::string Utf8FromProgramText(std::string_view text);
