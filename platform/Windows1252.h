#pragma once

#include <string>
#include <string_view>

// The municipality data is Windows-1252 from the list to the database; these
// convert at the edges (a list with a byte-order mark, and display).
std::string Windows1252ToUtf8(std::string_view text);
// Characters Windows-1252 lacks become "?".
std::string Utf8ToWindows1252(std::string_view text);
std::string Utf16ToWindows1252(std::u16string_view text);
