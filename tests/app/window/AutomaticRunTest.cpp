#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/window/TForm3.h"
#include "fixtures/ConfigDatabase.h"
#include "support/FakePlatform.h"
#include "support/RecordingFrontEnd.h"

using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using Where = ConfigDatabase::Where;

namespace {

const char* kNotFound = "Database di configurazione non trovato! Selezionare il Database Manualmente.";

// The window shown on a platform that plays an installation: started from a
// folder holding "config.ini" and "Orvanto.exe" (source 1a), whose settings
// file beside the program names a database on the loopback server.
class AutomaticRunTest : public testing::Test {
protected:
    void SetUp() override {
        if (!ConfigDatabase::ServerAvailable()) GTEST_SKIP() << "the loopback test server is not running";
        database = std::make_unique<ConfigDatabase>(ConfigDatabase::Variant::Standard, Where::Server);
    }

    void InstallOrvanto(const std::string& file, const std::string& password) {
        platform.currentDirectory = "C:\\Zorv\\Orvanto";
        platform.programFolder = "C:\\Zorv\\Orvanto\\";
        platform.AddFile("C:\\Zorv\\Orvanto\\config.ini");
        platform.AddFile("C:\\Zorv\\Orvanto\\Orvanto.exe");
        platform.AddSettingsFile("C:\\Zorv\\Orvanto\\config.ini",
                                 "[Database]\r\nhost=" + ConfigDatabase::ServerEndpoint() + "\r\nFile=" + file +
                                     "\r\npwd=" + password + "\r\n");
    }

    void Show() { ui = std::make_unique<RecordingFrontEnd>(RunServices{platform, "plinthova"}); }

    std::string Connection() const { return ConfigDatabase::ServerEndpoint() + ":" + database->Path(); }

    std::unique_ptr<ConfigDatabase> database;
    FakePlatform platform;
    std::unique_ptr<RecordingFrontEnd> ui;
};

TEST_F(AutomaticRunTest, AFoundInstallationIsRefreshedWithNoClick) {
    InstallOrvanto(database->Path(), database->Password());
    Show();
    EXPECT_FALSE(ui->ControlsEnabled());
    EXPECT_TRUE(ui->Timer1.enabled);
    EXPECT_EQ(ui->Timer1.interval, 500);
    EXPECT_EQ(ui->Edit1.text, "C:\\Zorv\\Orvanto\\Database\\Config.gdb");  // until the timer fires

    ASSERT_TRUE(ui->FireTimer());
    EXPECT_THAT(ui->Texts(), ElementsAre("Aggiornamento Completato"));
    EXPECT_FALSE(ui->visible);
    EXPECT_FALSE(ui->Timer1.enabled);
    EXPECT_EQ(ui->Edit1.text, Connection());
    EXPECT_GE(ui->Edit1.repaints, 1);  // the name is on screen during the connection test
    EXPECT_GT(database->Count(), 8000);
}

// The refresh goes on over the connection Timer1's test opened: across a
// slow network each attachment costs several round trips.
TEST_F(AutomaticRunTest, TheConnectionTestAndTheRefreshAttachOnce) {
    database->Run("create generator CONNESSIONI;\n"
                  "set term ^ ;\n"
                  "create trigger CONTA_CONNESSIONI on connect as\n"
                  "declare ignored integer; begin ignored = gen_id(CONNESSIONI, 1); end^\n"
                  "set term ; ^");
    // Each look is a connection of its own, and counts itself.
    const auto connections = [this] { return std::stol(*database->Query("select gen_id(CONNESSIONI, 0) from rdb$database").at(0).at(0)); };
    InstallOrvanto(database->Path(), database->Password());
    Show();
    const long before = connections();
    ASSERT_TRUE(ui->FireTimer());
    EXPECT_THAT(ui->Texts(), ElementsAre("Aggiornamento Completato"));
    EXPECT_EQ(connections() - before - 1, 1);
}

TEST_F(AutomaticRunTest, AFailedConnectionTestHandsTheWindowBackWithTheSourcesLogin) {
    InstallOrvanto(database->Path() + ".assente", database->Password());
    Show();
    ASSERT_TRUE(ui->FireTimer());
    EXPECT_THAT(ui->Texts(), ElementsAre(kNotFound));
    EXPECT_FALSE(ui->messages.boxes[0].error);
    EXPECT_TRUE(ui->ControlsEnabled());
    EXPECT_FALSE(ui->Timer1.enabled);
    EXPECT_EQ(ui->Edit1.text, Connection() + ".assente");
    EXPECT_EQ(ui->form().IBDatabaseConfig.GetLogin(), (db::Login{"SYSDBA", database->Password(), ""}));

    // The user picks the right database; the refresh logs in with the source's lines.
    ui->OpenDialog1.answer = Connection();
    ui->ClickSpeedButton1();
    ui->ClickButton1();
    EXPECT_EQ(ui->messages.boxes.back().text, "Aggiornamento Completato");
    EXPECT_GT(database->Count(), 8000);
}

TEST_F(AutomaticRunTest, AWrongPasswordShowsTheMessageOnce) {
    InstallOrvanto(database->Path(), "sbagliata");
    Show();
    ASSERT_TRUE(ui->FireTimer());
    EXPECT_FALSE(ui->FireTimer());  // it fires once per start
    EXPECT_THAT(ui->Texts(), ElementsAre(kNotFound));
    EXPECT_TRUE(ui->ControlsEnabled());
    EXPECT_EQ(database->Count(), 0);
}

// Without a server: what the show handler does on its own.
class DiscoveryAtShowTest : public AutomaticRunTest {
protected:
    void SetUp() override {}
};

TEST_F(DiscoveryAtShowTest, NoInstallationLeavesTheManualStateAndTheTimerOff) {
    Show();
    EXPECT_TRUE(ui->ControlsEnabled());
    EXPECT_FALSE(ui->Timer1.enabled);
    EXPECT_EQ(ui->Edit1.text, "C:\\Prog\\Database\\Config.gdb");
    EXPECT_TRUE(ui->messages.boxes.empty());
}

TEST_F(DiscoveryAtShowTest, TheSearchRunsAtTheFirstShowOnly) {
    platform.AddInstallKey("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Orvanto_is1",
                           RegistryText{RegistryText::Kind::NotText, ""});
    Show();
    ui->Show();
    EXPECT_EQ(ui->messages.boxes.size(), 1u);
}

TEST_F(DiscoveryAtShowTest, AnInstallLocationThatIsNotTextIsAnErrorAndTheWindowStaysManual) {
    platform.AddInstallKey("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Orvanto_is1",
                           RegistryText{RegistryText::Kind::NotText, ""});
    Show();
    ASSERT_EQ(ui->messages.boxes.size(), 1u);
    EXPECT_TRUE(ui->messages.boxes[0].error);
    EXPECT_THAT(ui->messages.boxes[0].text, HasSubstr("InstallLocation"));
    EXPECT_THAT(ui->messages.boxes[0].text, EndsWith("."));
    EXPECT_TRUE(ui->ControlsEnabled());
    EXPECT_FALSE(ui->Timer1.enabled);
}

}  // namespace
