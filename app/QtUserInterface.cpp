/*
 * Shows modal Qt boxes and a file dialog, each built on the stack and run with exec(), so a call
 * returns only after the user has closed it.
 */
#include "app/QtUserInterface.h"

#include <QFileDialog>
#include <QMessageBox>

void QtMessageBoxes::ShowMessage(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, parent);
    box.exec();
}

void QtMessageBoxes::ShowError(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, parent);
    box.exec();
}

std::optional<QString> QtFileDialog::PickFile(QWidget* parent, const QString& initialFolder, const QString& filter) {
    QFileDialog dialog(parent, QString(), initialFolder, filter);
    dialog.setFileMode(QFileDialog::AnyFile);  // the chosen file need not exist
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.setSizeGripEnabled(true);
    // A cancelled dialog gives nullopt, not an empty path, so the caller can keep its old text.
    // AnyFile allows one name, so the first is the whole choice.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().first();
}
