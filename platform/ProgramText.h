#pragma once

#include <string>
#include <string_view>

// The municipality list's Windows-1252 text as the program's 8-bit text,
// which the boxes and the log show: unchanged on Windows (whose ANSI code
// page is Windows-1252 where the program is used), UTF-8 elsewhere.
std::string ProgramTextFromWindows1252(std::string_view windows1252);
