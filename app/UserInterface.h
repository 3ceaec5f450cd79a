#pragma once

#include <optional>

#include <QString>

class QWidget;

// The program's modal message boxes, behind a seam so tests record what a
// person would have seen. Every box has one OK button.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    virtual void ShowMessage(QWidget* parent, const QString& title, const QString& text) = 0;
    // The standard error box: an error icon.
    virtual void ShowError(QWidget* parent, const QString& title, const QString& text) = 0;
};

// The file-open dialog that lets the user pick a database.
class FileDialog {
public:
    virtual ~FileDialog() = default;
    // The chosen file's full path, or nothing when the user cancels. The
    // chosen file need not exist.
    virtual std::optional<QString> PickFile(QWidget* parent, const QString& initialFolder, const QString& filter) = 0;
};
