/*
 * Lets the window's logic work on abstract controls, message boxes and a file dialog while Qt does
 * the drawing. A control wrapper keeps a reference to a widget or timer it does not own, and the
 * interface side speaks std::string where Qt speaks QString. The wrapped object has to outlive its
 * wrapper. The box and dialog classes hold the window they are modal over.
 */
#pragma once

#include <QString>

#include <string>

#include "app/window/FormControls.h"

class QAbstractButton;
class QLineEdit;
class QProgressBar;
class QTimer;
class QWidget;

// The window's controls over Qt widgets. Text crosses as the locale's 8-bit
// encoding, through QtText and ProgramText only.
QString QtText(const std::string& programText);
std::string ProgramText(const QString& text);

class QtEditControl : public EditControl {
public:
    explicit QtEditControl(QLineEdit& edit) : edit_(edit) {}
    std::string Text() const override;
    void SetText(const std::string& text) override;
    bool Enabled() const override;
    void SetEnabled(bool enabled) override;
    void Repaint() override;

private:
    // Borrowed: QtForm3Window destroys its wrappers as members, before the QWidget base deletes
    // the child widgets they refer to.
    QLineEdit& edit_;
};

class QtButtonControl : public ButtonControl {
public:
    explicit QtButtonControl(QAbstractButton& button) : button_(button) {}
    bool Enabled() const override;
    void SetEnabled(bool enabled) override;

private:
    QAbstractButton& button_;
};

class QtProgressControl : public ProgressControl {
public:
    explicit QtProgressControl(QProgressBar& bar) : bar_(bar) {}
    int Min() const override;
    int Max() const override;
    int Position() const override;
    void SetRange(int min, int max) override;
    void SetPosition(int position) override;
    void Repaint() override;

private:
    QProgressBar& bar_;
};

class QtTimerControl : public TimerControl {
public:
    // QtForm3Window binds this in a member initializer, so its Timer1 has to stay declared ahead
    // of the wrapper.
    explicit QtTimerControl(QTimer& timer) : timer_(timer) {}
    bool Enabled() const override;
    void SetEnabled(bool enabled) override;
    int Interval() const override;
    void SetInterval(int milliseconds) override;

private:
    QTimer& timer_;
};

// QMessageBox and QFileDialog, modal over `parent`.
class QtMessageBoxes : public MessageBoxes {
public:
    // QtForm3Window passes its own `this` while still under construction, so the pointer is only
    // stored here.
    explicit QtMessageBoxes(QWidget* parent) : parent_(parent) {}
    void ShowMessage(const std::string& title, const std::string& text) override;
    void ShowError(const std::string& title, const std::string& text) override;

private:
    QWidget* parent_;
};

class QtFileDialog : public FileDialog {
public:
    explicit QtFileDialog(QWidget* parent) : parent_(parent) {}
    std::optional<std::string> PickFile(const std::string& initialFolder, const std::string& filter) override;

    // "Tutti i Database|*.gdb;*.fdb" as Qt writes a filter: "Tutti i Database (*.gdb *.fdb)".
    static QString QtFilter(const std::string& filter);

private:
    QWidget* parent_;
};
