/*
 * Gets a text to whoever started the program, converting it to the encoding each outlet takes.
 * TellStarter tries the standard handle, then the parent's console, then a message box, and stops
 * at the first that accepts the text; a writer returns false to pass it on to the next.
 */
#include "app/win32/StarterText.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdlib>

#include "platform/AsciiText.h"
#include "platform/Utf16Text.h"

namespace {

std::string Utf8FromUtf16(std::wstring_view wide) {
    // The conversion call fails on a size of 0, so empty text returns early. Otherwise the first
    // call measures and the second fills: a single "è" is one UTF-16 unit and measures 2 bytes.
    // With an explicit size no closing NUL is counted.
    if (wide.empty()) return {};
    const int size = static_cast<int>(wide.size());
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), length, nullptr, nullptr);
    return utf8;
}

// With the "\r\n" line ends a console and a Windows text file want.
std::wstring WideLines(const std::string& utf8) {
    const std::string text = WithCrLfLineEnds(utf8);
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
    return wide;
}

bool WriteToFileOrPipe(HANDLE handle, const std::wstring& text) {
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return false;
    const DWORD type = GetFileType(handle);
    // A console or the NUL device is a character device and is refused here, which sends the
    // caller on to the parent's console.
    if (type != FILE_TYPE_DISK && type != FILE_TYPE_PIPE) return false;
    const std::string bytes = ProgramTextFromUtf16(text);
    DWORD written = 0;
    return WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) != FALSE;
}

bool WriteToParentConsole(const std::wstring& text) {
    const bool attached = AttachConsole(ATTACH_PARENT_PROCESS) != FALSE;
    // Already attached to one (Wine attaches a program started from cmd to
    // cmd's console): that console.
    if (!attached && GetLastError() != ERROR_ACCESS_DENIED) return false;
    // CONOUT$ opens the console's screen buffer itself, whatever the standard handles point to.
    HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
    bool done = false;
    if (console != INVALID_HANDLE_VALUE) {
        // The console's prompt is already there: start on a line of our own.
        const std::wstring lines = L"\r\n" + text;
        DWORD written = 0;
        // Takes UTF-16 directly, so the console's code page doesn't alter accented letters.
        done = WriteConsoleW(console, lines.data(), static_cast<DWORD>(lines.size()), &written, nullptr) != FALSE;
        CloseHandle(console);
    }
    // Lets go only of a console attached above; one the program already had stays.
    if (attached) FreeConsole();
    return done;
}

}  // namespace

std::vector<std::string> Utf8Arguments() {
    std::vector<std::string> arguments;
    for (int i = 1; i < __argc; ++i) arguments.push_back(Utf8FromUtf16(__wargv[i]));
    return arguments;
}

// Goes through UTF-16 because Windows converts a code page to UTF-8 only by way of it.
std::string Utf8FromProgramText(std::string_view text) { return Utf8FromUtf16(Utf16FromProgramText(text)); }

void TellStarter(const std::string& utf8, const std::string& title, bool errorOutput, bool quiet) {
    const std::wstring text = WideLines(utf8);
    if (WriteToFileOrPipe(GetStdHandle(errorOutput ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE), text)) return;
    if (WriteToParentConsole(text)) return;
    // The box below waits for an answer, so a quiet caller returns before it even when nothing was
    // written.
    if (quiet) return;
    MessageBoxW(nullptr, text.c_str(), Utf16FromProgramText(title).c_str(),
                MB_OK | (errorOutput ? MB_ICONERROR : MB_ICONINFORMATION));
}
