/*
 * Builds the window from the fixed layout, wraps its widgets in the control adapters and hands
 * those to a TForm3. Clicks, timer ticks and the show event then go to the form through Handle,
 * and a close request is put to CloseQuery. The constructor's order matters: widgets first, then
 * wrappers, then form_, then the connections that use it.
 */
#include "app/qt/QtForm3Window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QToolButton>

#include "app/window/Form3Layout.h"

namespace {

void Place(QWidget& widget, const Form3Layout::ControlLayout& layout) {
    widget.setGeometry(layout.left, layout.top, layout.width, layout.height);
}

}  // namespace

void EnterClickButton::keyPressEvent(QKeyEvent* event) {
    // A disabled button falls through to the base class, so Enter can't start what a mouse click
    // couldn't.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && isEnabled()) {
        event->accept();
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

QtForm3Window::QtForm3Window(RunServices services, MessageBoxes* messages, FileDialog* dialog)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      qtMessages_(this),
      qtDialog_(this) {
    using namespace Form3Layout;
    setWindowTitle(QString::fromUtf8(kCaption));
    setWindowIcon(QIcon(QStringLiteral(":/AggiornaComuni.ico")));
    setFixedSize(kClientWidth, kClientHeight);
    move(kLeft, kTop);
    setFont(QFont(QString::fromUtf8(kFontName), kFontPoints));
    QPalette background = palette();
    background.setColor(QPalette::Window, background.color(QPalette::Button));
    setPalette(background);
    setAutoFillBackground(true);

    // The widgets are children of this window, which deletes them; the raw pointers own nothing.
    Label1 = new QLabel(QString::fromUtf8(kLabel1.caption), this);
    Place(*Label1, kLabel1);
    Label1->adjustSize();  // a label fits its caption in whatever font the system has
    Edit1 = new QLineEdit(this);
    Place(*Edit1, kEdit1);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setText(QString::fromUtf8(kSpeedButton1.caption));
    Place(*SpeedButton1, kSpeedButton1);
    // Clicking the button leaves the keyboard focus where it was.
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    Button1 = new EnterClickButton(QString::fromUtf8(kButton1.caption), this);
    Place(*Button1, kButton1);
    ProgressBar1 = new QProgressBar(this);
    Place(*ProgressBar1, kProgressBar1);
    ProgressBar1->setTextVisible(false);
    // Tab order: Button1, Edit1 (the progress bar and SpeedButton1 take no focus).
    setTabOrder(Button1, Edit1);
    Button1->setFocus();

    // FormControls refers to these wrappers, so they must exist before form_ is made. They are
    // declared ahead of it, so they are also destroyed after it.
    edit1_ = std::make_unique<QtEditControl>(*Edit1);
    speedButton1_ = std::make_unique<QtButtonControl>(*SpeedButton1);
    button1_ = std::make_unique<QtButtonControl>(*Button1);
    progressBar1_ = std::make_unique<QtProgressControl>(*ProgressBar1);
    form_ = std::make_unique<TForm3>(
        FormControls{*edit1_, *speedButton1_, *button1_, *progressBar1_, timer1_, dialog ? *dialog : qtDialog_,
                     messages ? *messages : qtMessages_, *this},
        std::move(services));

    connect(Button1, &QPushButton::clicked, this, [this] { form_->Handle(&TForm3::Button1Click); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { form_->Handle(&TForm3::SpeedButton1Click); });
    connect(&Timer1, &QTimer::timeout, this, [this] { form_->Handle(&TForm3::Timer1Timer); });
}

QtForm3Window::~QtForm3Window() = default;

void QtForm3Window::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    form_->Handle(&TForm3::FormShow);
}

void QtForm3Window::closeEvent(QCloseEvent* event) {
    if (form_->CloseQuery()) {
        event->accept();
    } else {
        event->ignore();
    }
}

void QtForm3Window::Interrupt() {
    // A box's own event loop returns only when control goes back to it, so StopIfInterrupted runs
    // before the code that opened the box goes on.
    if (QWidget* box = QApplication::activeModalWidget()) box->close();
    form_->Handle(&TForm3::StopIfInterrupted);
}

// close() sends a close event, so a close asked for by the form also passes through CloseQuery.
void QtForm3Window::Close() { close(); }
