#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/window/FormControls.h"

// The window's controls held in memory, for a front end without a screen:
// the run with no window, and the tests' recording front end. Nothing is
// drawn; each keeps what the window's logic sets, in public fields.

class MemoryEdit : public EditControl {
public:
    std::string text;
    bool enabled = true;
    int repaints = 0;
    std::string Text() const override { return text; }
    void SetText(const std::string& value) override { text = value; }
    bool Enabled() const override { return enabled; }
    void SetEnabled(bool value) override { enabled = value; }
    void Repaint() override { ++repaints; }
};

class MemoryButton : public ButtonControl {
public:
    bool enabled = true;
    bool Enabled() const override { return enabled; }
    void SetEnabled(bool value) override { enabled = value; }
};

class MemoryProgress : public ProgressControl {
public:
    int min = 0, max = 100, position = 0;
    // Runs at every change of position.
    std::function<void(int)> onPosition;
    int Min() const override { return min; }
    int Max() const override { return max; }
    int Position() const override { return position; }
    void SetRange(int low, int high) override;
    // Kept within the range.
    void SetPosition(int value) override;
    void Repaint() override {}
};

// Fires only when its front end fires it.
class MemoryTimer : public TimerControl {
public:
    bool enabled = false;
    int interval = 1000;
    bool Enabled() const override { return enabled; }
    void SetEnabled(bool value) override { enabled = value; }
    int Interval() const override { return interval; }
    void SetInterval(int milliseconds) override { interval = milliseconds; }
};

// A file dialog nobody answers: always cancelled.
class UnansweredFileDialog : public FileDialog {
public:
    std::optional<std::string> PickFile(const std::string&, const std::string&) override { return std::nullopt; }
};
