/*
 * Turns a Windows error number into the system's message as program text, or "errore" and the
 * number when there is none.
 */
#include "platform/WindowsErrorText.h"

#include <windows.h>

#include "platform/Utf16Text.h"

std::string WindowsErrorText(unsigned long error) {
    wchar_t* text = nullptr;
    // The system allocates the buffer and points `text` at it, so it is freed after the copy.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
        reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = length > 0 ? std::wstring(text, length) : std::wstring();
    if (text) LocalFree(text);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' ')) {
        message.pop_back();
    }
    if (message.empty()) return "errore " + std::to_string(error);
    return ProgramTextFromUtf16(message);
}
