/*
 * Declares the Qt versions of the message box and file dialog interfaces; they add no state of
 * their own, so nothing carries over between calls.
 */
#pragma once

#include "app/UserInterface.h"

// The real boxes and dialog: QMessageBox and QFileDialog.
class QtMessageBoxes : public MessageBoxes {
public:
    void ShowMessage(QWidget* parent, const QString& title, const QString& text) override;
    void ShowError(QWidget* parent, const QString& title, const QString& text) override;
};

class QtFileDialog : public FileDialog {
public:
    std::optional<QString> PickFile(QWidget* parent, const QString& initialFolder, const QString& filter) override;
};
