/*
 * Gives UTF-8 for each kind of input, either by converting it from Windows-1252 or by copying its
 * bytes; text passed as UTF-8 isn't validated.
 */
#include "platform/ProgramText.h"

#include <string>

#include "platform/Utf8Text.h"
#include "platform/Windows1252.h"

std::string ProgramTextFromWindows1252(std::string_view windows1252) { return Windows1252ToUtf8(windows1252); }

std::string ProgramTextFromUtf8(std::string_view utf8) { return std::string(utf8); }

std::string ProgramTextFromServerText(std::string_view line) {
    // ASCII comes out the same either way.
    return IsUtf8BeyondAscii(line) ? std::string(line) : Windows1252ToUtf8(line);
}
