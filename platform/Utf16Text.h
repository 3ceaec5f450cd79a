#pragma once

#include <string>
#include <string_view>

// Windows: the one place where text crosses between the program's 8-bit text (the ANSI
// code page) and the UTF-16 of the Win32 "W" functions. No character ever
// becomes a look-alike on the way back ("Ł" never becomes "L"): a character
// the code page lacks becomes the code page's default character ("?"), which
// names no file.
std::wstring Utf16FromProgramText(std::string_view text);
std::string ProgramTextFromUtf16(std::wstring_view text);

// The same for a path or connection string that the program will open:
// raises TextOutsideCodePage, naming each character the code page lacks by
// its code point ("U+0141") and showing where it stands, instead of giving a
// text with default characters.
std::string ExactProgramTextFromUtf16(std::wstring_view text);
