/*
 * Puts Qt widgets and dialogs behind the toolkit-free controls the window works with. Text crosses
 * in both directions through QtText and ProgramText, which convert between the program's local
 * 8-bit strings and QString. The control classes keep no copy of a value: each call reads or
 * changes the widget itself. The boxes and the file dialog are built for each call and hold the
 * caller until the user answers.
 */
#include "app/qt/QtControls.h"

#include <QAbstractButton>
#include <algorithm>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QTimer>

// The length is passed along, so a zero byte inside the text doesn't cut it short.
QString QtText(const std::string& programText) {
    return QString::fromLocal8Bit(programText.data(), static_cast<qsizetype>(programText.size()));
}

std::string ProgramText(const QString& text) { return text.toLocal8Bit().toStdString(); }

std::string QtEditControl::Text() const { return ProgramText(edit_.text()); }
void QtEditControl::SetText(const std::string& text) { edit_.setText(QtText(text)); }
bool QtEditControl::Enabled() const { return edit_.isEnabled(); }
void QtEditControl::SetEnabled(bool enabled) { edit_.setEnabled(enabled); }
// repaint draws at once, where update would wait for the event loop, which doesn't turn while a
// handler is working.
void QtEditControl::Repaint() { edit_.repaint(); }

bool QtButtonControl::Enabled() const { return button_.isEnabled(); }
void QtButtonControl::SetEnabled(bool enabled) { button_.setEnabled(enabled); }

int QtProgressControl::Min() const { return bar_.minimum(); }
int QtProgressControl::Max() const { return bar_.maximum(); }
int QtProgressControl::Position() const { return bar_.value(); }
void QtProgressControl::SetRange(int min, int max) { bar_.setRange(min, max); }
// QProgressBar ignores a value outside its range, so without the clamp the bar would stay where it
// was. With a range of 0 to 100, position 120 shows as 100.
void QtProgressControl::SetPosition(int position) { bar_.setValue(std::clamp(position, bar_.minimum(), bar_.maximum())); }
void QtProgressControl::Repaint() { bar_.repaint(); }

bool QtTimerControl::Enabled() const { return timer_.isActive(); }
void QtTimerControl::SetEnabled(bool enabled) {
    if (enabled) {
        // Starting a timer that already runs begins its interval anew.
        timer_.start();
    } else {
        timer_.stop();
    }
}
int QtTimerControl::Interval() const { return timer_.interval(); }
void QtTimerControl::SetInterval(int milliseconds) { timer_.setInterval(milliseconds); }

void QtMessageBoxes::ShowMessage(const std::string& title, const std::string& text) {
    QMessageBox box(QMessageBox::NoIcon, QtText(title), QtText(text), QMessageBox::Ok, parent_);
    box.exec();
}

void QtMessageBoxes::ShowError(const std::string& title, const std::string& text) {
    QMessageBox box(QMessageBox::Critical, QtText(title), QtText(text), QMessageBox::Ok, parent_);
    box.exec();
}

// Rewrites a "description|patterns" filter in Qt's form: "Database|*.gdb;*.fdb" becomes "Database
// (*.gdb *.fdb)". A filter without a bar passes unchanged.
QString QtFileDialog::QtFilter(const std::string& filter) {
    const size_t bar = filter.find('|');
    if (bar == std::string::npos) return QtText(filter);
    QString patterns = QtText(filter.substr(bar + 1));
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    return QtText(filter.substr(0, bar)) + QStringLiteral(" (") + patterns + QLatin1Char(')');
}

std::optional<std::string> QtFileDialog::PickFile(const std::string& initialFolder, const std::string& filter) {
    QFileDialog dialog(parent_, QString(), QtText(initialFolder), QtFilter(filter));
    dialog.setFileMode(QFileDialog::AnyFile);  // the chosen file need not exist
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.setSizeGripEnabled(true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return ProgramText(dialog.selectedFiles().first());
}
