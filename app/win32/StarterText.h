#pragma once

#include <string>

// Text for the person or tool that started the program (the usage, a bad
// command line's message), written where they read it: the output given to
// the program when it is a file or a pipe (in the ANSI code page); else the
// console of the program that started it (cmd), through AttachConsole; else,
// unless `quiet`, a box titled `title`. `utf8` is UTF-8 text with "\n" line ends.
void TellStarter(const std::string& utf8, const std::string& title, bool errorOutput, bool quiet);
