#pragma once

#include <string>
#include <string_view>

// Windows: the one place where text crosses between the program's 8-bit text (the ANSI
// code page) and the UTF-16 of the Win32 "W" functions. A character the code
// page lacks becomes the code page's default character on the way back.
std::wstring Utf16FromProgramText(std::string_view text);
std::string ProgramTextFromUtf16(std::wstring_view text);
