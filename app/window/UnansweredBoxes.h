#pragma once

#include <string>

#include "app/window/FormControls.h"

// Boxes nobody answers (a run with no window, or a window nobody watches):
// nothing shows, nothing waits. The window's run report keeps their texts
// for the log.
class UnansweredBoxes : public MessageBoxes {
public:
    void ShowMessage(const std::string&, const std::string&) override {}
    void ShowError(const std::string&, const std::string&) override {}
};
