#include "app/qt/QtForm3Window.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTest>
#include <QToolButton>

#include "app/qt/QtTestApplication.h"
#include "fixtures/ConfigDatabase.h"
#include "support/CaseName.h"
#include "support/FakePlatform.h"
#include "support/RecordingFrontEnd.h"

using testing::ElementsAre;

namespace {

// The Qt front end offscreen, with recorded boxes: what Qt itself decides
// (geometry, focus, keys, the close event) as a person meets it.
class QtForm3WindowTest : public testing::Test {
protected:
    static void SetUpTestSuite() { EnsureQApplication(); }

    void SetUp() override {
        window = std::make_unique<QtForm3Window>(RunServices{platform, "plinthova"}, &messages, &dialog);
        window->show();
        QApplication::setActiveWindow(window.get());
    }

    FakePlatform platform;
    RecordingFrontEnd::Boxes messages;
    RecordingFrontEnd::Dialog dialog;
    std::unique_ptr<QtForm3Window> window;
};

TEST_F(QtForm3WindowTest, DrawsTheWindowAsDesigned) {
    EXPECT_EQ(window->windowTitle(), "Aggiornamento Comuni");
    EXPECT_THAT(window->windowIcon().availableSizes(), ElementsAre(QSize(16, 16), QSize(32, 32), QSize(48, 48)));
    EXPECT_EQ(window->size(), QSize(418, 92));
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_EQ(window->pos(), QPoint(0, 0));
    EXPECT_EQ(window->Label1->text(), "Database Configurazione");
    EXPECT_EQ(window->Label1->pos(), QPoint(8, 8));
    EXPECT_EQ(window->Edit1->geometry(), QRect(8, 24, 369, 21));
    EXPECT_EQ(window->SpeedButton1->geometry(), QRect(379, 24, 22, 21));
    EXPECT_EQ(window->SpeedButton1->text(), "...");
    EXPECT_EQ(window->SpeedButton1->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(window->Button1->geometry(), QRect(8, 46, 66, 25));
    EXPECT_EQ(window->Button1->text(), "Aggiorna");
    EXPECT_EQ(window->ProgressBar1->geometry(), QRect(80, 51, 321, 17));
    EXPECT_EQ(window->ProgressBar1->value(), 0);
    EXPECT_EQ(window->Edit1->text(), "C:\\Prog\\Database\\Config.gdb");

    EXPECT_EQ(QApplication::focusWidget(), window->Button1);
    QTest::keyClick(window->Button1, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), window->Edit1);
}

// Each key a Windows user presses on a focused push button runs "Aggiorna";
// with Edit1 empty it asks for the database, so no database is needed.
struct KeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

const KeyCase kKeyCases[] = {
    {"Return", Qt::Key_Return, Qt::NoModifier},
    {"KeypadEnter", Qt::Key_Enter, Qt::KeypadModifier},
    {"Space", Qt::Key_Space, Qt::NoModifier},
};

class FocusedButtonKeyTest : public QtForm3WindowTest, public testing::WithParamInterface<KeyCase> {};

TEST_P(FocusedButtonKeyTest, RunsAggiorna) {
    window->Edit1->clear();
    ASSERT_EQ(QApplication::focusWidget(), window->Button1);
    QTest::keyClick(window->Button1, GetParam().key, GetParam().modifiers);
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(messages.boxes[0].text, "Specificare il database da aggiornare");
}

INSTANTIATE_TEST_SUITE_P(Keys, FocusedButtonKeyTest, testing::ValuesIn(kKeyCases), CaseName());

TEST_F(QtForm3WindowTest, EnterOnADisabledButtonDoesNothing) {
    window->Edit1->clear();
    window->Form().SetControlsEnabled(false);
    QTest::keyClick(window->Button1, Qt::Key_Return);
    EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(QtForm3WindowTest, ClosingStopsTheTimerAndReleasesTheList) {
    window->Form().ApplyConfiguration();  // the automatic run waiting for its timer
    ASSERT_TRUE(window->Timer1.isActive());
    window->close();
    EXPECT_FALSE(window->Timer1.isActive());
    EXPECT_FALSE(window->Form().ListaComuni);
    EXPECT_TRUE(messages.boxes.empty());
}

// The system asks the window to close while a refresh shows a box: Qt's
// close event is refused, the window and the refresh go on, and the
// refresh's own end closes the window.
TEST_F(QtForm3WindowTest, ACloseDuringARefreshWaitsForItsEnd) {
    ConfigDatabase database(ConfigDatabase::Variant::RefusingTrigger);
    database.Run("insert into COMUNI (CODICE, COMUNE) values ('X999', 'VECCHIO');\n"
                 "insert into RIFIUTATI values ('M204');");  // Zungri, the first row written
    window->Edit1->setText(QString::fromStdString(database.ConnectionString()));
    window->Form().IBDatabaseConfig.SetParams(database.Params());
    bool accepted = true, visible = false;
    messages.whileShown = [&] {
        QCloseEvent close;
        QCoreApplication::sendEvent(window->windowHandle(), &close);
        accepted = close.isAccepted();
        visible = window->isVisible();
    };
    QTest::mouseClick(window->Button1, Qt::LeftButton);

    EXPECT_FALSE(accepted);
    EXPECT_TRUE(visible);
    std::vector<std::string> texts;
    for (const auto& box : messages.boxes) texts.push_back(box.text);
    EXPECT_THAT(texts, ElementsAre("ZUNGRI", "Aggiornamento Completato"));
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->Form().ListaComuni);
    EXPECT_EQ(database.Count("COMUNI where CODICE = 'X999'"), 0);
    EXPECT_EQ(database.Count("COMUNI where CODICE = 'A001'"), 1);  // the last municipality written
}

TEST(QtFileDialogTest, WritesTheFilterAsQtDoes) {
    EXPECT_EQ(QtFileDialog::QtFilter("Tutti i Database|*.gdb;*.fdb"), "Tutti i Database (*.gdb *.fdb)");
}

}  // namespace
