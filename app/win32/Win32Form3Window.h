#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <functional>
#include <memory>
#include <utility>

#include "app/window/FormControls.h"
#include "app/window/TForm3.h"
#include "app/win32/GdiFont.h"
#include "app/win32/Win32Controls.h"

// The window "Aggiornamento Comuni" drawn with plain Win32 on Windows. It only
// draws the controls and forwards their events to its TForm3, which holds all
// of the window's logic. The caller's message loop must pass each message
// through IsDialogMessageW(Handle(), ...) first, which gives Tab, Enter and
// space their usual meaning. Everything on the one user-interface thread.
class Win32Form3Window : private FormWindow {
public:
    // Creates the window (hidden) and its controls, scaled to the screen's
    // density, then its TForm3 (which runs FormCreate). Raises
    // std::runtime_error when the system can't make the window. Boxes are
    // the system's own unless the caller gives others (/SILENT).
    Win32Form3Window(HINSTANCE instance, RunServices services, MessageBoxes* messages = nullptr);
    ~Win32Form3Window() override;
    Win32Form3Window(const Win32Form3Window&) = delete;
    Win32Form3Window& operator=(const Win32Form3Window&) = delete;

    // Null once the window is destroyed.
    HWND Handle() const { return window_; }
    // What ends the program when the Windows session ends under it: writes
    // what must be written and gives the exit code.
    void OnSessionEnd(std::function<int()> end) { sessionEnd_ = std::move(end); }
    // Shows and activates the window; the first show runs FormShow. The
    // keyboard focus goes to Button1.
    void Show(int showCommand);

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    void OnCommand(int id, int code);
    void OnTimer(UINT_PTR id);
    void OnShowWindow(bool shown);
    bool OnActivate(bool active);
    void OnClose();
    void OnDestroy();
    bool OnQueryEndSession();
    void OnEndSession(bool ending);

    void CreateControls(HINSTANCE instance);
    int Scale(int designPixels) const;
    void Close() override;

    int dpi_;
    GdiFont font_;
    HWND window_ = nullptr;
    // The child windows, destroyed with the window.
    struct ControlWindows {
        HWND Label1 = nullptr;
        HWND Edit1 = nullptr;
        HWND SpeedButton1 = nullptr;
        HWND Button1 = nullptr;
        HWND ProgressBar1 = nullptr;
    } controls_;
    // The control that had the keyboard focus when the window last lost the
    // activation, to give it back, as a dialog does.
    HWND focus_ = nullptr;
    std::function<int()> sessionEnd_;

    std::unique_ptr<Win32EditControl> edit1_;
    std::unique_ptr<Win32ButtonControl> speedButton1_;
    std::unique_ptr<Win32ButtonControl> button1_;
    std::unique_ptr<Win32ProgressControl> progressBar1_;
    std::unique_ptr<Win32TimerControl> timer1_;
    std::unique_ptr<Win32MessageBoxes> messages_;
    std::unique_ptr<Win32FileDialog> dialog_;
    std::unique_ptr<TForm3> form_;
};
