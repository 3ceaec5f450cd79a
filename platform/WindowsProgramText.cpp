/*
 * Hands the Windows-1252 bytes over unchanged, as a string of its own.
 */
#include "platform/ProgramText.h"

std::string ProgramTextFromWindows1252(std::string_view windows1252) { return std::string(windows1252); }
