#pragma once

#include <optional>
#include <string>

// What the window's logic (TForm3) reaches its controls, timer, boxes and
// dialog through. A front end (Qt on Linux, Win32 on Windows, a recording one
// in the tests) implements them over real controls and holds no logic.
//
// Texts are the program's 8-bit text: the ANSI code page on Windows, the
// locale's encoding (UTF-8) on Linux. Every call comes from the one
// user-interface thread.

// The single-line edit box Edit1.
class EditControl {
public:
    virtual ~EditControl() = default;
    // Raises TextOutsideCodePage when the box holds letters the program's
    // text can't hold (on Windows, letters outside the ANSI code page).
    virtual std::string Text() const = 0;
    virtual void SetText(const std::string& text) = 0;
    virtual bool Enabled() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
    // Paints the control now, without handling input, so its text is on
    // screen during a long call that keeps the thread busy.
    virtual void Repaint() = 0;
};

// A push button (Button1) or the small speed button (SpeedButton1). Clicks
// reach the window through TForm3::Handle.
class ButtonControl {
public:
    virtual ~ButtonControl() = default;
    virtual bool Enabled() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
};

// The progress bar ProgressBar1, filling from left to right.
class ProgressControl {
public:
    virtual ~ProgressControl() = default;
    virtual int Min() const = 0;
    virtual int Max() const = 0;
    virtual int Position() const = 0;
    virtual void SetRange(int min, int max) = 0;
    // Kept within the range.
    virtual void SetPosition(int position) = 0;
    // Paints now, without handling input.
    virtual void Repaint() = 0;
};

// The window's timer (Timer1): while enabled it fires every Interval()
// milliseconds, through TForm3::Handle(&TForm3::Timer1Timer); it starts
// counting when enabled.
class TimerControl {
public:
    virtual ~TimerControl() = default;
    virtual bool Enabled() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual int Interval() const = 0;
    virtual void SetInterval(int milliseconds) = 0;
};

// The program's modal boxes, each with one OK button; they return when the
// user has answered.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    virtual void ShowMessage(const std::string& title, const std::string& text) = 0;
    // The standard error box: the same with an error icon.
    virtual void ShowError(const std::string& title, const std::string& text) = 0;
};

// The modal file-open dialog OpenDialog1.
class FileDialog {
public:
    virtual ~FileDialog() = default;
    // `filter` is "description|pattern;pattern" ("Tutti i Database|*.gdb;*.fdb");
    // an empty `initialFolder` leaves the folder to the system. The read-only
    // box is hidden, the dialog resizable, and the chosen file need not exist.
    // Returns the chosen file's full path, or nothing when the user cancels;
    // raises TextOutsideCodePage for a path the program's text can't hold.
    virtual std::optional<std::string> PickFile(const std::string& initialFolder, const std::string& filter) = 0;
};

// The window itself.
class FormWindow {
public:
    virtual ~FormWindow() = default;
    // Closes the window as if the user had: the front end asks
    // TForm3::CloseQuery and, when it may close, hides the window and ends
    // the program's message loop.
    virtual void Close() = 0;
};

// Everything the front end hands to TForm3; each lives as long as the window.
struct FormControls {
    EditControl& Edit1;
    ButtonControl& SpeedButton1;
    ButtonControl& Button1;
    ProgressControl& ProgressBar1;
    TimerControl& Timer1;
    FileDialog& OpenDialog1;
    MessageBoxes& messages;
    FormWindow& window;
};
