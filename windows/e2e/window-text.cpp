// window-text [--wait SECONDS] TITLE: prints what a person reads in each
// visible window titled TITLE, as a screen reader would: a line
// "window<TAB>TITLE", its client area "client<TAB>WIDTH<TAB>HEIGHT", one line
// "CLASS<TAB>TEXT" per visible child window (line breaks in a text become
// spaces; "<TAB>disabled" follows a disabled one) and "focus<TAB>CLASS<TAB>TEXT" for the one with the keyboard focus,
// in UTF-8. Waits up to SECONDS for
// such a window to show; exits 1 when there is none.
// window-text --gone SECONDS TITLE: waits up to SECONDS until no such window
// is visible; exits 1 when one still is.
// window-text --close TITLE: posts WM_CLOSE to each window titled TITLE, as
// the taskbar's "Chiudi finestra" or `taskkill` without /f asks a window to
// close; exits 1 when there is none.
// window-text --type TITLE TEXT: types TEXT into the control that has the
// keyboard focus in the window titled TITLE, one character message
// (WM_CHAR) per UTF-16 unit, as a keyboard with every letter would; exits 1
// when there is no such window or it has no focus.
// window-text --end-session TITLE: asks each window titled TITLE whether the
// session may end (WM_QUERYENDSESSION), prints "query<TAB>1" or "query<TAB>0"
// for its answer, then tells it that the session ends (WM_ENDSESSION with
// TRUE), as Windows does at log-off; exits 1 when there is none.
//
// The end-to-end tests under Wine run it in the program's prefix, where it
// sees every window of the prefix's processes: it reads a message box's text
// or the edit box's content without any hook in the program.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

namespace {

std::string Utf8(const std::wstring& text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), size, utf8.data(), length, nullptr, nullptr);
    std::replace_if(utf8.begin(), utf8.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return utf8;
}

// How long to wait for another process's answer, in milliseconds: the
// bound for a machine of its own, stretched by AC_WAIT_FACTOR where the tests
// set it (see common.sh).
UINT AnswerBound(UINT milliseconds) {
    const wchar_t* factor = _wgetenv(L"AC_WAIT_FACTOR");
    const long times = factor ? std::wcstol(factor, nullptr, 10) : 1;
    return times > 1 ? milliseconds * static_cast<UINT>(times) : milliseconds;
}

// A window of another process answers WM_GETTEXT through its own thread; a
// hung one must not hang the test.
std::wstring TextOf(HWND window) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, AnswerBound(2000), &length)) return {};
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG,
                             AnswerBound(2000), &copied)) {
        return {};
    }
    text.resize(copied);
    return text;
}

std::string ClassAndText(HWND window) {
    wchar_t className[256] = L"";
    GetClassNameW(window, className, 256);
    return Utf8(className) + "\t" + Utf8(TextOf(window));
}

BOOL CALLBACK PrintChild(HWND child, LPARAM) {
    if (IsWindowVisible(child)) {
        std::printf("%s%s\n", ClassAndText(child).c_str(), IsWindowEnabled(child) ? "" : "\tdisabled");
    }
    return TRUE;
}

// The control with the keyboard focus in `window`, of whichever process.
HWND FocusIn(HWND window) {
    GUITHREADINFO thread{};
    thread.cbSize = sizeof thread;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &thread)) return nullptr;
    return thread.hwndFocus && IsChild(window, thread.hwndFocus) ? thread.hwndFocus : nullptr;
}

void PrintWindow(HWND window, const std::wstring& title) {
    std::printf("window\t%s\n", Utf8(title).c_str());
    RECT client{};
    GetClientRect(window, &client);
    std::printf("client\t%ld\t%ld\n", client.right, client.bottom);
    EnumChildWindows(window, PrintChild, 0);
    // The focus belongs to the thread that made the window, in whichever process.
    if (HWND focus = FocusIn(window)) std::printf("focus\t%s\n", ClassAndText(focus).c_str());
}

struct Search {
    std::wstring title;
    std::vector<HWND> found;
};

BOOL CALLBACK Collect(HWND window, LPARAM data) {
    auto& search = *reinterpret_cast<Search*>(data);
    if (IsWindowVisible(window) && TextOf(window) == search.title) search.found.push_back(window);
    return TRUE;
}

}  // namespace

std::vector<HWND> VisibleWindows(const std::wstring& title) {
    Search search{title, {}};
    EnumWindows(Collect, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Polls every tenth of a second until `done` or `seconds` have passed.
template <typename Done>
bool WaitFor(double seconds, Done done) {
    for (double waited = 0;; waited += 0.1) {
        if (done()) return true;
        if (waited >= seconds) return false;
        Sleep(100);
    }
}

// The session ends: the answer to the query, then the end itself. A window
// that ends its process meanwhile leaves the second message unanswered.
void EndSession(HWND window) {
    DWORD_PTR answer = 0;
    const bool answered = SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG,
                                              AnswerBound(5000), &answer) != 0;
    std::printf("query\t%d\n", answered && answer ? 1 : 0);
    std::fflush(stdout);
    if (answered && answer) {
        SendMessageTimeoutW(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG, AnswerBound(5000),
                            nullptr);
    }
}

int wmain(int argc, wchar_t** argv) {
    const std::wstring option = argc >= 3 ? argv[1] : L"";
    if (argc == 4 && option == L"--type") {
        const std::vector<HWND> found = VisibleWindows(argv[2]);
        HWND focus = found.empty() ? nullptr : FocusIn(found.front());
        if (!focus) return 1;
        for (const wchar_t* unit = argv[3]; *unit; ++unit) PostMessageW(focus, WM_CHAR, *unit, 1);
        return 0;
    }
    if (argc == 3 && (option == L"--close" || option == L"--end-session")) {
        const std::vector<HWND> found = VisibleWindows(argv[2]);
        for (HWND window : found) {
            if (option == L"--close") {
                PostMessageW(window, WM_CLOSE, 0, 0);
            } else {
                EndSession(window);
            }
        }
        return found.empty() ? 1 : 0;
    }
    if (!(argc == 2 || (argc == 4 && (option == L"--wait" || option == L"--gone")))) {
        std::fprintf(stderr,
                     "usage: window-text [--wait SECONDS] TITLE | --gone SECONDS TITLE | --close TITLE | "
                     "--type TITLE TEXT | --end-session TITLE\n");
        return 2;
    }
    const double seconds = argc == 4 ? _wtof(argv[2]) : 0;
    const std::wstring title = argv[argc - 1];
    if (option == L"--gone") return WaitFor(seconds, [&] { return VisibleWindows(title).empty(); }) ? 0 : 1;
    std::vector<HWND> found;
    WaitFor(seconds, [&] { return !(found = VisibleWindows(title)).empty(); });
    for (HWND window : found) PrintWindow(window, title);
    std::fflush(stdout);
    return found.empty() ? 1 : 0;
}
