/*
 * Checks what the window does by itself once shown: refresh and close when it finds an
 * installation it can log in to, or hand its controls back to the user when it can't. A test sets
 * up the platform double first, then calls Show, then RunEventsFor, since the window looks for an
 * installation on showing and connects only when its timer fires. Boxes are recorded instead of
 * shown, so nothing waits for a person. DiscoveryAtShowTest reuses the fixture without a database.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "app/QtTestApplication.h"
#include "app/RecordingUserInterface.h"
#include "app/TForm3.h"
#include "fixtures/ConfigDatabase.h"
#include "support/FakePlatform.h"

using testing::ElementsAre;
using Where = ConfigDatabase::Where;

namespace {

const char* kNotFound = "Database di configurazione non trovato! Selezionare il Database Manualmente.";

// The window shown on a platform that plays an installation: started from a
// folder holding "config.ini" and "Orvanto.exe" (source 1a), whose settings
// file beside the program names a database on the loopback server.
class AutomaticRunTest : public testing::Test {
protected:
    static void SetUpTestSuite() { EnsureQApplication(); }

    // A skip in SetUp also keeps the test's body from running, so the bodies may use database
    // without checking it for null.
    void SetUp() override {
        if (!ConfigDatabase::ServerAvailable()) GTEST_SKIP() << "the loopback test server is not running";
        database = std::make_unique<ConfigDatabase>(ConfigDatabase::Variant::Standard, Where::Server);
    }

    // Call before Show. The file and password are parameters so that a test can make the login or
    // the path fail.
    void InstallOrvanto(const std::string& file, const std::string& password) {
        platform.currentDirectory = "C:\\Zorv\\Orvanto";
        platform.programFolder = "C:\\Zorv\\Orvanto\\";
        platform.AddFile("C:\\Zorv\\Orvanto\\config.ini");
        platform.AddFile("C:\\Zorv\\Orvanto\\Orvanto.exe");
        platform.AddSettingsFile("C:\\Zorv\\Orvanto\\config.ini",
                                 "[Database]\r\nhost=" + ConfigDatabase::ServerEndpoint() + "\r\nFile=" + file +
                                     "\r\npwd=" + password + "\r\n");
    }

    void Show() {
        form = std::make_unique<TForm3>(FormServices{platform, messages, dialog, "plinthova"});
        form->show();
    }

    // Runs the event loop until the window closes or a box is shown.
    void RunEventsFor(int milliseconds) {
        // A box ends the loop at once, so a caller that expects no further box has to process more
        // events itself.
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < milliseconds && form->isVisible() && messages.boxes.empty()) {
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        }
    }

    bool ControlsEnabled() const {
        return form->Edit1->isEnabled() && form->SpeedButton1->isEnabled() && form->Button1->isEnabled();
    }

    // The server and path joined as Edit1 shows them once the timer has fired.
    std::string Connection() const { return ConfigDatabase::ServerEndpoint() + ":" + database->Path(); }

    std::unique_ptr<ConfigDatabase> database;
    FakePlatform platform;
    RecordingMessages messages;
    ScriptedFileDialog dialog;
    // Declared last so that it is destroyed first, while the recorders it reports to still exist.
    std::unique_ptr<TForm3> form;
};

TEST_F(AutomaticRunTest, AFoundInstallationIsRefreshedWithNoClick) {
    InstallOrvanto(database->Path(), database->Password());
    Show();
    EXPECT_FALSE(ControlsEnabled());
    EXPECT_TRUE(form->Timer1.isActive());
    EXPECT_EQ(form->Edit1->text(), "C:\\Zorv\\Orvanto\\Database\\Config.gdb");  // until the timer fires

    RunEventsFor(20000);
    EXPECT_THAT(messages.Texts(), ElementsAre("Aggiornamento Completato"));
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->Edit1->text().toStdString(), Connection());
    // A lower bound is enough here; TForm3Test checks the exact number of rows.
    EXPECT_GT(database->Count(), 8000);
}

TEST_F(AutomaticRunTest, AFailedConnectionTestHandsTheWindowBackWithTheSourcesLogin) {
    // The suffix names a file that doesn't exist on the server, so the server answers but the
    // connection fails.
    InstallOrvanto(database->Path() + ".assente", database->Password());
    Show();
    RunEventsFor(20000);
    EXPECT_THAT(messages.Texts(), ElementsAre(kNotFound));
    EXPECT_FALSE(messages.boxes[0].error);
    EXPECT_TRUE(ControlsEnabled());
    EXPECT_FALSE(form->Timer1.isActive());
    EXPECT_EQ(form->Edit1->text().toStdString(), Connection() + ".assente");
    EXPECT_THAT(form->IBDatabaseConfig.Params(),
                ElementsAre("user_name=SYSDBA", "password=" + database->Password()));

    // The user picks the right database; the refresh logs in with the source's lines.
    dialog.answer = QString::fromStdString(Connection());
    form->SpeedButton1->click();
    form->Button1->click();
    EXPECT_EQ(messages.boxes.back().text, "Aggiornamento Completato");
    EXPECT_GT(database->Count(), 8000);
}

TEST_F(AutomaticRunTest, AWrongPasswordShowsTheMessageOnce) {
    InstallOrvanto(database->Path(), "sbagliata");
    Show();
    RunEventsFor(20000);
    // RunEventsFor returned at the first box. These ten passes give a timer that was still running
    // the chance to add a second one.
    for (int i = 0; i < 10; ++i) QApplication::processEvents(QEventLoop::AllEvents, 100);
    EXPECT_THAT(messages.Texts(), ElementsAre(kNotFound));
    EXPECT_TRUE(ControlsEnabled());
    EXPECT_EQ(database->Count(), 0);
}

// Without a server: what the show handler does on its own.
class DiscoveryAtShowTest : public AutomaticRunTest {
protected:
    // Leaves database null, so tests of this class must not use it or call Connection.
    void SetUp() override {}
};

TEST_F(DiscoveryAtShowTest, NoInstallationLeavesTheManualStateAndTheTimerOff) {
    Show();
    // With no box and the window still open, this runs for the full 1500 ms, time enough for a
    // timer started by mistake to show itself.
    RunEventsFor(1500);
    EXPECT_TRUE(ControlsEnabled());
    EXPECT_FALSE(form->Timer1.isActive());
    EXPECT_EQ(form->Edit1->text(), "C:\\Prog\\Database\\Config.gdb");
    EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(DiscoveryAtShowTest, AnInstallLocationThatIsNotTextIsAnErrorAndTheWindowStaysManual) {
    platform.AddInstallKey("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Orvanto_is1",
                           RegistryText{RegistryText::Kind::NotText, ""});
    Show();
    // The error is expected by the time Show returns, with no call to RunEventsFor. The assertion
    // also guards the uses of boxes[0] below.
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_TRUE(messages.boxes[0].error);
    EXPECT_TRUE(messages.boxes[0].text.contains("InstallLocation"));
    EXPECT_TRUE(messages.boxes[0].text.endsWith("."));
    EXPECT_TRUE(ControlsEnabled());
    EXPECT_FALSE(form->Timer1.isActive());
}

}  // namespace
