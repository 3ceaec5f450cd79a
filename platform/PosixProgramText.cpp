/*
 * Converts Windows-1252 to UTF-8, the program's text on this platform.
 */
#include "platform/ProgramText.h"

#include "platform/Windows1252.h"

std::string ProgramTextFromWindows1252(std::string_view windows1252) { return Windows1252ToUtf8(windows1252); }
