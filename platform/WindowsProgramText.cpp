/*
 * Turns UTF-8, Windows-1252 and server lines into the program's 8-bit text: UTF-8 goes through
 * UTF-16, and Windows-1252 bytes pass unchanged.
 */
#include "platform/ProgramText.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>

#include "platform/Utf16Text.h"
#include "platform/Utf8Text.h"

std::string ProgramTextFromWindows1252(std::string_view windows1252) { return std::string(windows1252); }

std::string ProgramTextFromUtf8(std::string_view utf8) {
    // MultiByteToWideChar fails on a length of zero.
    if (utf8.empty()) return std::string();
    const int size = static_cast<int>(utf8.size());
    // Without a buffer the call only returns how many UTF-16 units to allocate.
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
    return ProgramTextFromUtf16(wide);
}

std::string ProgramTextFromServerText(std::string_view line) {
    return IsUtf8BeyondAscii(line) ? ProgramTextFromUtf8(line) : std::string(line);
}
