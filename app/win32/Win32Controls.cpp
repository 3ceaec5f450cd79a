/*
 * Carries out the form's control calls on window handles it is given. Text, enabled state and
 * progress are kept by the windows themselves and read back at each call; the timer alone keeps
 * its own copy, since Windows has no call that reads a timer's state. Strings are converted to or
 * from UTF-16 at each crossing.
 */
#include "app/win32/Win32Controls.h"

#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>
#include <vector>

#include "platform/Utf16Text.h"

namespace {

// RDW_UPDATENOW paints before the call returns, so the change shows even while the thread isn't
// handling messages.
void PaintNow(HWND control) { RedrawWindow(control, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW); }

}  // namespace

std::string Win32EditControl::Text() const {
    // The length leaves out the closing NUL, hence the extra place; the resize then keeps what was
    // really copied. For "abc" the buffer is 4 and the result 3.
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(edit_)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(edit_, text.data(), static_cast<int>(text.size()))));
    return ExactProgramTextFromUtf16(text);
}

void Win32EditControl::SetText(const std::string& text) { SetWindowTextW(edit_, Utf16FromProgramText(text).c_str()); }
bool Win32EditControl::Enabled() const { return IsWindowEnabled(edit_) != FALSE; }
void Win32EditControl::SetEnabled(bool enabled) { EnableWindow(edit_, enabled); }
void Win32EditControl::Repaint() { PaintNow(edit_); }

bool Win32ButtonControl::Enabled() const { return IsWindowEnabled(button_) != FALSE; }
void Win32ButtonControl::SetEnabled(bool enabled) { EnableWindow(button_, enabled); }

// For PBM_GETRANGE, TRUE asks for the low limit and FALSE for the high one.
int Win32ProgressControl::Min() const { return static_cast<int>(SendMessageW(bar_, PBM_GETRANGE, TRUE, 0)); }
int Win32ProgressControl::Max() const { return static_cast<int>(SendMessageW(bar_, PBM_GETRANGE, FALSE, 0)); }
int Win32ProgressControl::Position() const { return static_cast<int>(SendMessageW(bar_, PBM_GETPOS, 0, 0)); }
void Win32ProgressControl::SetRange(int min, int max) {
    // The 32-bit message takes full int limits, where PBM_SETRANGE packs each into 16 bits.
    SendMessageW(bar_, PBM_SETRANGE32, static_cast<WPARAM>(min), static_cast<LPARAM>(max));
}

void Win32ProgressControl::SetPosition(int position) {
    // std::clamp needs its bounds in order, so the upper one is never below Min().
    const int max = std::max(Min(), Max());
    const int target = std::clamp(position, Min(), max);
    // A themed bar animates a step forward over the next frames, which never
    // come while a refresh keeps the thread busy; a step back it draws at once.
    if (target > Position() && target < max) SendMessageW(bar_, PBM_SETPOS, static_cast<WPARAM>(target + 1), 0);
    SendMessageW(bar_, PBM_SETPOS, static_cast<WPARAM>(target), 0);
}

void Win32ProgressControl::Repaint() { PaintNow(bar_); }

void Win32TimerControl::SetEnabled(bool enabled) {
    enabled_ = enabled;
    if (enabled) {
        // The same window and id replace a running timer, so enabling twice restarts the count and
        // doesn't add a second timer.
        SetTimer(window_, id_, static_cast<UINT>(interval_), nullptr);
    } else {
        KillTimer(window_, id_);
    }
}

void Win32TimerControl::SetInterval(int milliseconds) {
    interval_ = milliseconds;
    // While stopped, only the number is kept, for the next SetEnabled(true).
    if (enabled_) SetTimer(window_, id_, static_cast<UINT>(interval_), nullptr);
}

void Win32MessageBoxes::ShowMessage(const std::string& title, const std::string& text) {
    MessageBoxW(owner_, Utf16FromProgramText(text).c_str(), Utf16FromProgramText(title).c_str(), MB_OK);
}

void Win32MessageBoxes::ShowError(const std::string& title, const std::string& text) {
    MessageBoxW(owner_, Utf16FromProgramText(text).c_str(), Utf16FromProgramText(title).c_str(), MB_OK | MB_ICONERROR);
}

std::wstring Win32FileDialog::Win32Filter(const std::string& filter) {
    std::wstring pairs = Utf16FromProgramText(filter);
    std::replace(pairs.begin(), pairs.end(), L'|', L'\0');
    // std::wstring keeps a NUL after its last character: with this one, two end the list.
    pairs.push_back(L'\0');
    return pairs;
}

std::optional<std::string> Win32FileDialog::PickFile(const std::string& initialFolder, const std::string& filter) {
    // The dialog structure holds bare pointers into these strings and the buffer below, so they
    // must live until GetOpenFileNameW returns.
    const std::wstring filters = Win32Filter(filter);
    const std::wstring folder = Utf16FromProgramText(initialFolder);
    // Room for a long path (\\?\ paths reach 32767 characters).
    std::vector<wchar_t> file(32768, L'\0');
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner_;
    dialog.lpstrFilter = filters.c_str();
    dialog.nFilterIndex = 1;
    // Read as well as written: the leading NUL opens the dialog with no file name filled in.
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    // No OFN_FILEMUSTEXIST: the user may name a database that isn't there yet.
    dialog.Flags = OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_EXPLORER;
    // A cancelled dialog and a failed one both return zero, and both come back as no file picked.
    if (!GetOpenFileNameW(&dialog)) return std::nullopt;
    // Passed as a pointer, the buffer is read up to its first NUL and the unused rest is dropped.
    return ExactProgramTextFromUtf16(file.data());
}
