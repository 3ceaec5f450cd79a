/*
 * Passes user and timer events to a TForm3 through Handle, and records the boxes and file dialogs
 * it asks for. Clicks are dropped while the window is hidden or the button is disabled; the timer
 * needs only to be enabled.
 */
#include "support/RecordingFrontEnd.h"

#include <algorithm>
#include <utility>

#include "platform/TextOutsideCodePage.h"

std::string RecordingFrontEnd::Edit::Text() const {
    if (outsideCodePage) throw TextOutsideCodePage(*outsideCodePage);
    return text;
}

void RecordingFrontEnd::Boxes::ShowMessage(const std::string& title, const std::string& text) {
    boxes.push_back({false, title, text});
    // Emptied before the call, so a box shown from inside the callback is recorded without running
    // it again.
    if (whileShown) std::exchange(whileShown, nullptr)();
}

void RecordingFrontEnd::Boxes::ShowError(const std::string& title, const std::string& text) {
    boxes.push_back({true, title, text});
    if (whileShown) std::exchange(whileShown, nullptr)();
}

std::optional<std::string> RecordingFrontEnd::Dialog::PickFile(const std::string& initialFolder,
                                                               const std::string& dialogFilter) {
    initialFolders.push_back(initialFolder);
    filter = dialogFilter;
    // With no answer set the dialog counts as cancelled, so nothing is thrown even if
    // outsideCodePage is set.
    if (answer && outsideCodePage) throw TextOutsideCodePage(*outsideCodePage);
    return answer;
}

// form_ is declared after the controls and messages, so they are built before it and destroyed
// after it.
RecordingFrontEnd::RecordingFrontEnd(RunServices services, bool show)
    : form_(std::make_unique<TForm3>(
          FormControls{Edit1, SpeedButton1, Button1, ProgressBar1, Timer1, OpenDialog1, messages, *this},
          std::move(services))) {
    if (show) Show();
}

RecordingFrontEnd::~RecordingFrontEnd() = default;

void RecordingFrontEnd::Show() {
    visible = true;
    form_->Handle(&TForm3::FormShow);
}

void RecordingFrontEnd::ClickButton1() {
    if (Button1.enabled && visible) form_->Handle(&TForm3::Button1Click);
}

void RecordingFrontEnd::ClickSpeedButton1() {
    if (SpeedButton1.enabled && visible) form_->Handle(&TForm3::SpeedButton1Click);
}

bool RecordingFrontEnd::FireTimer() {
    if (!Timer1.enabled) return false;
    form_->Handle(&TForm3::Timer1Timer);
    return true;
}

// A refused CloseQuery leaves the window visible; an accepted one only hides it, and form_ lives
// on.
void RecordingFrontEnd::Close() {
    if (form_->CloseQuery()) visible = false;
}

std::vector<std::string> RecordingFrontEnd::Texts() const {
    std::vector<std::string> texts;
    for (const auto& box : messages.boxes) texts.push_back(box.text);
    return texts;
}

size_t RecordingFrontEnd::Errors() const {
    return static_cast<size_t>(
        std::count_if(messages.boxes.begin(), messages.boxes.end(), [](const Box& box) { return box.error; }));
}
