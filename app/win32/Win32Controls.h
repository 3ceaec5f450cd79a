#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>

#include "app/window/FormControls.h"

// The window's controls over Win32 child windows, which they don't own (the
// window destroys its children). Text crosses as the ANSI code page, through
// Utf16Text only.

class Win32EditControl : public EditControl {
public:
    explicit Win32EditControl(HWND edit) : edit_(edit) {}
    std::string Text() const override;
    void SetText(const std::string& text) override;
    bool Enabled() const override;
    void SetEnabled(bool enabled) override;
    void Repaint() override;

private:
    HWND edit_;
};

class Win32ButtonControl : public ButtonControl {
public:
    explicit Win32ButtonControl(HWND button) : button_(button) {}
    bool Enabled() const override;
    void SetEnabled(bool enabled) override;

private:
    HWND button_;
};

class Win32ProgressControl : public ProgressControl {
public:
    explicit Win32ProgressControl(HWND bar) : bar_(bar) {}
    int Min() const override;
    int Max() const override;
    int Position() const override;
    void SetRange(int min, int max) override;
    void SetPosition(int position) override;
    void Repaint() override;

private:
    HWND bar_;
};

// A window timer: while enabled, `window` gets WM_TIMER with `id`.
class Win32TimerControl : public TimerControl {
public:
    Win32TimerControl(HWND window, UINT_PTR id) : window_(window), id_(id) {}
    bool Enabled() const override { return enabled_; }
    void SetEnabled(bool enabled) override;
    int Interval() const override { return interval_; }
    // Counting starts again from now when the timer is running.
    void SetInterval(int milliseconds) override;

private:
    HWND window_;
    UINT_PTR id_;
    bool enabled_ = false;
    int interval_ = 1000;
};

// MessageBoxW with one OK button, modal over `owner`.
class Win32MessageBoxes : public MessageBoxes {
public:
    explicit Win32MessageBoxes(HWND owner) : owner_(owner) {}
    void ShowMessage(const std::string& title, const std::string& text) override;
    void ShowError(const std::string& title, const std::string& text) override;

private:
    HWND owner_;
};

// GetOpenFileNameW, modal over `owner`.
class Win32FileDialog : public FileDialog {
public:
    explicit Win32FileDialog(HWND owner) : owner_(owner) {}
    std::optional<std::string> PickFile(const std::string& initialFolder, const std::string& filter) override;

    // "Tutti i Database|*.gdb;*.fdb" as the dialog takes a filter: pairs of
    // texts ended by NUL, and the list by a second NUL.
    static std::wstring Win32Filter(const std::string& filter);

private:
    HWND owner_;
};
