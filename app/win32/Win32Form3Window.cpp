#include "app/win32/Win32Form3Window.h"

#include <commctrl.h>

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "app/run/ExitCodes.h"
#include "app/window/Form3Layout.h"
#include "app/win32/NoFocusButton.h"
#include "app/win32/ProgramResources.h"
#include "platform/Utf16Text.h"

namespace {

// VCL's name for the window's class, which tools that look for the window by class expect.
constexpr const wchar_t* kWindowClass = L"TForm3";
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kWindowExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT | WS_EX_APPWINDOW;

// Control identifiers; clear of IDOK and IDCANCEL, which IsDialogMessage sends for Enter and Esc.
enum ControlId : int { kLabel1Id = 100, kEdit1Id, kSpeedButton1Id, kButton1Id, kProgressBar1Id };
constexpr UINT_PTR kTimer1Id = 1;

int ScreenDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : Form3Layout::kDesignDpi;
}

// Width in pixels of `text` drawn with `font`.
int TextWidth(HWND window, HFONT font, const std::wstring& text) {
    HDC dc = GetDC(window);
    if (!dc) return 0;
    HGDIOBJ previous = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, previous);
    ReleaseDC(window, dc);
    return size.cx;
}

// The program's icon in the size of system metrics `width` and `height`;
// shared, so the system releases it.
HICON ProgramIcon(HINSTANCE instance, int width, int height) {
    return static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(AC_PROGRAM_ICON), IMAGE_ICON,
                                         GetSystemMetrics(width), GetSystemMetrics(height), LR_SHARED));
}

}  // namespace

Win32Form3Window::Win32Form3Window(HINSTANCE instance, RunServices services, MessageBoxes* messages)
    : dpi_(ScreenDpi()), font_(Utf16FromProgramText(Form3Layout::kFontName).c_str(), Scale(Form3Layout::kFontHeight)) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    // The caption and the taskbar show the program's own icon, each in the size the system asks for.
    windowClass.hIcon = ProgramIcon(instance, SM_CXICON, SM_CYICON);
    windowClass.hIconSm = ProgramIcon(instance, SM_CXSMICON, SM_CYSMICON);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    windowClass.lpszClassName = kWindowClass;
    if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        throw std::runtime_error("RegisterClassExW failed");
    }

    using namespace Form3Layout;
    RECT outer{0, 0, Scale(kClientWidth), Scale(kClientHeight)};
    AdjustWindowRectEx(&outer, kWindowStyle, FALSE, kWindowExStyle);
    // WM_NCCREATE sets window_.
    CreateWindowExW(kWindowExStyle, kWindowClass, Utf16FromProgramText(kCaption).c_str(), kWindowStyle, kLeft, kTop,
                    outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr, instance, this);
    if (!window_) throw std::runtime_error("CreateWindowExW failed");
    CreateControls(instance);

    edit1_ = std::make_unique<Win32EditControl>(controls_.Edit1);
    speedButton1_ = std::make_unique<Win32ButtonControl>(controls_.SpeedButton1);
    button1_ = std::make_unique<Win32ButtonControl>(controls_.Button1);
    progressBar1_ = std::make_unique<Win32ProgressControl>(controls_.ProgressBar1);
    timer1_ = std::make_unique<Win32TimerControl>(window_, kTimer1Id);
    messages_ = std::make_unique<Win32MessageBoxes>(window_);
    dialog_ = std::make_unique<Win32FileDialog>(window_);
    form_ = std::make_unique<TForm3>(FormControls{*edit1_, *speedButton1_, *button1_, *progressBar1_, *timer1_,
                                                  *dialog_, messages ? *messages : *messages_, *this},
                                     std::move(services));
}

Win32Form3Window::~Win32Form3Window() {
    form_.reset();
    if (window_) DestroyWindow(window_);
}

int Win32Form3Window::Scale(int designPixels) const { return MulDiv(designPixels, dpi_, Form3Layout::kDesignDpi); }

void Win32Form3Window::CreateControls(HINSTANCE instance) {
    struct ControlPlan {
        const Form3Layout::ControlLayout* layout;
        const wchar_t* windowClass;
        DWORD style;
        DWORD exStyle;
        int id;
        HWND ControlWindows::*handle;
    };
    constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
    ControlPlan plans[] = {
        {&Form3Layout::kLabel1, WC_STATICW, kChild | SS_LEFT | SS_NOPREFIX, 0, kLabel1Id, &ControlWindows::Label1},
        {&Form3Layout::kEdit1, WC_EDITW, kChild | WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, kEdit1Id,
         &ControlWindows::Edit1},
        {&Form3Layout::kSpeedButton1, WC_BUTTONW, kChild | BS_PUSHBUTTON, 0, kSpeedButton1Id,
         &ControlWindows::SpeedButton1},
        {&Form3Layout::kButton1, WC_BUTTONW, kChild | WS_TABSTOP | BS_PUSHBUTTON, 0, kButton1Id,
         &ControlWindows::Button1},
        {&Form3Layout::kProgressBar1, PROGRESS_CLASSW, kChild, 0, kProgressBar1Id, &ControlWindows::ProgressBar1},
    };
    // Tab moves through the children in the order they are made: first those
    // in the tab order, by their place in it, then those outside it.
    std::stable_sort(std::begin(plans), std::end(plans), [](const ControlPlan& a, const ControlPlan& b) {
        const auto place = [](const ControlPlan& plan) {
            return std::pair(plan.layout->tabOrder < 0, plan.layout->tabOrder);
        };
        return place(a) < place(b);
    });
    for (const ControlPlan& plan : plans) {
        const std::wstring caption = Utf16FromProgramText(plan.layout->caption);
        int width = Scale(plan.layout->width);
        // A label is as wide as its caption in the font the system really has.
        if (plan.id == kLabel1Id) width = std::max(width, TextWidth(window_, font_.Handle(), caption));
        HWND control = CreateWindowExW(plan.exStyle, plan.windowClass, caption.c_str(), plan.style,
                                       Scale(plan.layout->left), Scale(plan.layout->top), width,
                                       Scale(plan.layout->height), window_,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(plan.id)), instance, nullptr);
        if (!control) throw std::runtime_error("CreateWindowExW failed for a control");
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Handle()), FALSE);
        controls_.*plan.handle = control;
    }
    MakeNoFocusButton(controls_.SpeedButton1);
}

void Win32Form3Window::Show(int showCommand) {
    ShowWindow(window_, showCommand);
    UpdateWindow(window_);
}

LRESULT CALLBACK Win32Form3Window::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* self = static_cast<Win32Form3Window*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->window_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<Win32Form3Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self) return DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        self->window_ = nullptr;
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return self->HandleMessage(message, wParam, lParam);
}

LRESULT Win32Form3Window::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND: OnCommand(LOWORD(wParam), HIWORD(wParam)); return 0;
    case WM_TIMER: OnTimer(wParam); return 0;
    case WM_SHOWWINDOW: OnShowWindow(wParam != FALSE); break;
    case WM_ACTIVATE: if (OnActivate(LOWORD(wParam) != WA_INACTIVE)) return 0; break;
    case WM_CLOSE: OnClose(); return 0;
    case WM_DESTROY: OnDestroy(); return 0;
    case WM_QUERYENDSESSION: return OnQueryEndSession();
    case WM_ENDSESSION: OnEndSession(wParam != FALSE); return 0;
    default: break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

void Win32Form3Window::OnCommand(int id, int code) {
    if (!form_ || code != BN_CLICKED) return;
    switch (id) {
    case kButton1Id: form_->Handle(&TForm3::Button1Click); break;
    case kSpeedButton1Id: form_->Handle(&TForm3::SpeedButton1Click); break;
    // Enter: IsDialogMessage asks a window that has no default button to act
    // as if OK were pressed; here, as everywhere on Windows, Enter clicks the
    // push button that has the focus.
    case IDOK:
        if (GetFocus() == controls_.Button1 && IsWindowEnabled(controls_.Button1)) {
            form_->Handle(&TForm3::Button1Click);
        }
        break;
    default: break;
    }
}

void Win32Form3Window::OnTimer(UINT_PTR id) {
    if (form_ && id == kTimer1Id) form_->Handle(&TForm3::Timer1Timer);
}

void Win32Form3Window::OnShowWindow(bool shown) {
    if (form_ && shown) form_->Handle(&TForm3::FormShow);
}

bool Win32Form3Window::OnActivate(bool active) {
    if (!active) {
        HWND focus = GetFocus();
        focus_ = focus && IsChild(window_, focus) ? focus : nullptr;
        return false;
    }
    // Back to the control the user left, else to the first in the tab order.
    HWND target = focus_ && IsWindowEnabled(focus_) ? focus_ : controls_.Button1;
    if (!target || !IsWindowEnabled(target)) return false;
    SetFocus(target);
    return true;
}

void Win32Form3Window::OnClose() {
    if (form_ && !form_->CloseQuery()) return;
    DestroyWindow(window_);
}

void Win32Form3Window::OnDestroy() { PostQuitMessage(0); }

// The session may end even while a refresh runs, which the close query
// refuses: the program then ends with the session (OnEndSession).
bool Win32Form3Window::OnQueryEndSession() {
    if (form_) form_->CloseQuery();
    return true;
}

// The session ends: the window's logic rolls back a refresh not yet
// committed, the run's log gets its block, and the process ends here. It
// can't go on: this message may arrive inside a box of the refresh, deep in
// its steps, which would go on writing if the handler returned; and Windows
// ends the process anyway once it has.
void Win32Form3Window::OnEndSession(bool ending) {
    if (!ending) return;
    if (form_) form_->EndSession();
    const int exitCode = sessionEnd_ ? sessionEnd_() : ExitCode::kInterrupted;
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(exitCode));
}

// Posted, not sent: the refresh that asks for the close is still running
// inside one of this window's messages. The loop then closes the window as if
// the user had.
void Win32Form3Window::Close() { PostMessageW(window_, WM_CLOSE, 0, 0); }
