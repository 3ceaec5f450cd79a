#pragma once

#include <string>
#include <string_view>

// The municipality list's Windows-1252 text as the program's 8-bit text,
// which the boxes and the log show: unchanged on Windows (whose ANSI code
// page is Windows-1252 where the program is used), UTF-8 elsewhere.
std::string ProgramTextFromWindows1252(std::string_view windows1252);

// The program's own words, written in UTF-8 in its source ("non c'è"), as
// the program's text: in the ANSI code page on Windows (a letter it lacks
// becomes its default character, "?"), unchanged elsewhere.
std::string ProgramTextFromUtf8(std::string_view utf8);

// A line of the client library's message text as the program's text. Its
// words are the client's (ASCII), but what it quotes from the server (the
// database's file name, the system's reason) comes in the server's own
// encoding, which the client passes on unchanged: a Linux server's UTF-8, a
// Windows server's ANSI code page. A line that is UTF-8 beyond ASCII is read
// as UTF-8, any other as Windows-1252, the ANSI code page where the program
// is used; on Windows, a letter the code page lacks becomes its default
// character ("?").
std::string ProgramTextFromServerText(std::string_view line);
