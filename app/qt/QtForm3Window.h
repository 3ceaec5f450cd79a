#pragma once

#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <memory>

#include "app/window/FormControls.h"
#include "app/window/TForm3.h"
#include "app/qt/QtControls.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QToolButton;

// A push button that Enter (main or keypad) clicks when it has the focus, as
// on every push button on Windows; Qt's own take Enter only inside dialogs.
class EnterClickButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// The window "Aggiornamento Comuni" drawn with Qt Widgets on Linux. It only
// draws the controls and forwards their events to its TForm3, which holds all
// of the window's logic.
class QtForm3Window : public QWidget, private FormWindow {
public:
    // Boxes and dialog are Qt's own unless the caller gives others (tests).
    explicit QtForm3Window(RunServices services, MessageBoxes* messages = nullptr, FileDialog* dialog = nullptr);
    ~QtForm3Window() override;

    TForm3& Form() { return *form_; }
    // Something asked the run to end (a termination signal): a box waiting
    // for an answer is closed, and the window's logic ends the run
    // (TForm3::StopIfInterrupted).
    void Interrupt();

    QLabel* Label1;
    QLineEdit* Edit1;
    QToolButton* SpeedButton1;
    EnterClickButton* Button1;
    QProgressBar* ProgressBar1;
    QTimer Timer1;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Close() override;

    QtMessageBoxes qtMessages_;
    QtFileDialog qtDialog_;
    std::unique_ptr<QtEditControl> edit1_;
    std::unique_ptr<QtButtonControl> speedButton1_;
    std::unique_ptr<QtButtonControl> button1_;
    std::unique_ptr<QtProgressControl> progressBar1_;
    QtTimerControl timer1_{Timer1};
    std::unique_ptr<TForm3> form_;
};
