#pragma once

#include <deque>
#include <functional>
#include <utility>
#include <optional>
#include <vector>

#include <QString>

#include "app/UserInterface.h"

// What a person would have seen: every box, in order.
class RecordingMessages : public MessageBoxes {
public:
    struct Box {
        bool error;
        QString title;
        QString text;
    };
    std::vector<Box> boxes;
    // Runs while a message box shows, as a person or the system might act then.
    std::function<void()> whileShown;

    void ShowMessage(QWidget*, const QString& title, const QString& text) override {
        boxes.push_back({false, title, text});
        if (whileShown) std::exchange(whileShown, nullptr)();
    }
    void ShowError(QWidget*, const QString& title, const QString& text) override {
        boxes.push_back({true, title, text});
    }

    std::vector<QString> Texts() const {
        std::vector<QString> texts;
        for (const auto& box : boxes) texts.push_back(box.text);
        return texts;
    }
    size_t Errors() const {
        size_t count = 0;
        for (const auto& box : boxes) count += box.error;
        return count;
    }
};

// A file dialog answered by the test: the file chosen, or nothing for cancel.
class ScriptedFileDialog : public FileDialog {
public:
    std::optional<QString> answer;
    std::vector<QString> initialFolders;
    QString filter;

    std::optional<QString> PickFile(QWidget*, const QString& initialFolder, const QString& dialogFilter) override {
        initialFolders.push_back(initialFolder);
        filter = dialogFilter;
        return answer;
    }
};
