#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/window/FormControls.h"
#include "app/window/TForm3.h"
#include "support/MemoryControls.h"

// A front end without a screen: controls held in memory, every box recorded
// in order as a person would have seen it, a file dialog answered by the
// test, and a timer the test fires. It owns the window's TForm3, created
// (FormCreate) and shown (FormShow) as a real front end would.
class RecordingFrontEnd : private FormWindow {
public:
    struct Box {
        bool error;
        std::string title;
        std::string text;
    };

    class Edit : public MemoryEdit {
    public:
        // Set: the box holds letters the program's text lacks, and reading it
        // raises TextOutsideCodePage with this message.
        std::optional<std::string> outsideCodePage;
        std::string Text() const override;
    };

    using Button = MemoryButton;
    // onPosition runs at every change of position, as a fault test's moment.
    using Progress = MemoryProgress;
    using Timer = MemoryTimer;

    class Boxes : public MessageBoxes {
    public:
        std::vector<Box> boxes;
        // Runs once, while the next box shows: what a person or the system might do then.
        std::function<void()> whileShown;
        void ShowMessage(const std::string& title, const std::string& text) override;
        void ShowError(const std::string& title, const std::string& text) override;
    };

    class Dialog : public FileDialog {
    public:
        std::optional<std::string> answer;  // nothing: the user cancels
        // Set: the chosen path holds letters the program's text lacks (as Edit::outsideCodePage).
        std::optional<std::string> outsideCodePage;
        std::vector<std::string> initialFolders;
        std::string filter;
        std::optional<std::string> PickFile(const std::string& initialFolder, const std::string& dialogFilter) override;
    };

    // Creates the window; `show` also shows it, which runs the search for an installation.
    explicit RecordingFrontEnd(RunServices services, bool show = true);
    ~RecordingFrontEnd() override;

    TForm3& form() { return *form_; }
    void Show();
    // What the user's clicks, the timer and the close box do.
    void ClickButton1();
    void ClickSpeedButton1();
    // Fires Timer1 when it is enabled; false when it isn't.
    bool FireTimer();
    // The user (or the system) asks the window to close.
    void CloseWindow() { Close(); }

    bool visible = false;
    bool ControlsEnabled() const { return Edit1.enabled && SpeedButton1.enabled && Button1.enabled; }
    std::vector<std::string> Texts() const;
    size_t Errors() const;

    Edit Edit1;
    Button SpeedButton1;
    Button Button1;
    Progress ProgressBar1;
    Timer Timer1;
    Dialog OpenDialog1;
    Boxes messages;

private:
    void Close() override;

    std::unique_ptr<TForm3> form_;
};
