// The server or the network lost while the window works: a server killed
// and started again, a connection cut on the way, a host that never answers.
// The table keeps its old rows, and the next run succeeds once the server is back.
#include "faults/RefreshFaultTest.h"

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

namespace {

// ---- The server killed, then started again ----

enum class Moment { Deletion, Municipalities, ForeignStates, Commit };

struct KillCase {
    const char* name;
    Moment moment;
};

const KillCase kKillCases[] = {
    {"DuringTheDeletion", Moment::Deletion},
    {"AmongTheMunicipalities", Moment::Municipalities},
    {"AmongTheForeignStates", Moment::ForeignStates},
    {"AtTheCommit", Moment::Commit},
};

class ServerKilledTest : public RefreshFaultTest, public testing::WithParamInterface<KillCase> {};

TEST_P(ServerKilledTest, KeepsTheOldRowsAndTheNextRunSucceedsOnceTheServerIsBack) {
    std::atomic<bool> killed{false};
    std::unique_ptr<KillWhenStalled> killer;
    const auto kill = [this, &killed] {
        server->Kill();
        killed = true;
    };
    switch (GetParam().moment) {
        case Moment::Deletion:
            Run(kStallDeletion);
            killer = std::make_unique<KillWhenStalled>(*server, databasePath);
            break;
        case Moment::Municipalities:
            WhenProgressReaches(kMunicipalities / 2, kill);
            break;
        case Moment::ForeignStates:
            Run(kStallForeignStates);
            killer = std::make_unique<KillWhenStalled>(*server, databasePath);
            break;
        case Moment::Commit:
            Run(kStallCommit);
            killer = std::make_unique<KillWhenStalled>(*server, databasePath);
            break;
    }
    Refresh();
    if (killer) killed = killer->Finish();
    ASSERT_TRUE(killed);
    ExpectFailure("connection");

    server->Restart();
    EXPECT_EQ(Rows(), kOldRows);
    Run(kDropStalls);
    Refresh();
    ExpectCompleted();
    ExpectNewContent();
}

INSTANTIATE_TEST_SUITE_P(Moments, ServerKilledTest, testing::ValuesIn(kKillCases), CaseName());

// ---- The connection cut on the way ----

TEST_F(RefreshFaultTest, AConnectionCutAmongTheMunicipalitiesKeepsTheOldRowsAndTheNextRunSucceeds) {
    proxy = std::make_unique<TcpProxy>(server->Port());
    // Only the program's connection goes through the relay; the test reads the table directly.
    ui->Edit1.text = "localhost/" + std::to_string(proxy->Port()) + ":" + databasePath;
    WhenProgressReaches(kMunicipalities / 2, [this] { proxy->Cut(); });
    Refresh();
    EXPECT_EQ(proxy->CutConnections(), 1);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_TRUE(Boxes()[0].error);
    EXPECT_THAT(Boxes()[0].text, HasSubstr("connection"));
    EXPECT_TRUE(ui->visible);
    EXPECT_TRUE(ControlsEnabled());
    EXPECT_EQ(Rows(), kOldRows);

    // The network is back, and the server has rolled the cut refresh back
    // (until then the next click meets it still holding COMUNI).
    ASSERT_TRUE(WaitUntilTheServerDropsOtherConnections());
    Refresh();
    ExpectCompleted();
    ExpectNewContent();
}

// ---- The automatic run ----

// The window started in an installation whose settings name the database on
// the private server: it refreshes by itself once shown.
class AutomaticRunFaultTest : public RefreshFaultTest {
public:
    bool Install() override {
        platform.currentDirectory = "C:\\Zorv\\Orvanto";
        platform.programFolder = "C:\\Zorv\\Orvanto\\";
        platform.AddFile("C:\\Zorv\\Orvanto\\config.ini");
        platform.AddFile("C:\\Zorv\\Orvanto\\Orvanto.exe");
        platform.AddSettingsFile("C:\\Zorv\\Orvanto\\config.ini", "[Database]\r\nhost=" + server->Endpoint() +
                                                                      "\r\nFile=" + databasePath +
                                                                      "\r\npwd=" + server->Password() + "\r\n");
        return true;
    }

    // The timer's moment: the connection test, then the refresh.
    void RunEventsUntilABox() { ui->FireTimer(); }
};

TEST_F(AutomaticRunFaultTest, AServerKilledMidRunLeavesTheWindowToCloseCleanly) {
    EXPECT_FALSE(ControlsEnabled());
    WhenProgressReaches(kMunicipalities / 2, [this] { server->Kill(); });
    RunEventsUntilABox();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_TRUE(Boxes()[0].error);
    EXPECT_THAT(Boxes()[0].text, HasSubstr("connection"));
    // The automatic state stays: the only way on is to close the window.
    EXPECT_TRUE(ui->visible);
    EXPECT_FALSE(ControlsEnabled());
    EXPECT_FALSE(ui->Timer1.enabled);

    ui->CloseWindow();
    EXPECT_FALSE(ui->visible);
    EXPECT_FALSE(ui->form().ListaComuni);
    const auto boxes = Boxes();
    ui.reset();  // releases a connection whose server is gone
    EXPECT_EQ(boxes.size(), 1u);
    server->Restart();
    EXPECT_EQ(Rows(), kOldRows);
}

// ---- A host that never answers ----

// Its settings name a host that accepts the connection and stays silent: the
// connection test gives up after the client's connect time-out, not the
// system's three minutes, and the window is handed back with the message.
class SilentHostTest : public AutomaticRunFaultTest {
public:
    bool Install() override {
        AutomaticRunFaultTest::Install();
        platform.AddSettingsFile("C:\\Zorv\\Orvanto\\config.ini",
                                 "[Database]\r\nhost=localhost/" + std::to_string(silent.Port()) +
                                     "\r\nFile=" + databasePath + "\r\npwd=" + server->Password() + "\r\n");
        return true;
    }
    SilentListener silent;
};

TEST_F(SilentHostTest, TheConnectionTestGivesUpAndHandsTheWindowBack) {
    RunEventsUntilABox();
    EXPECT_THAT(ui->Texts(), ElementsAre("Database di configurazione non trovato! Selezionare il Database Manualmente."));
    EXPECT_TRUE(ControlsEnabled());
    EXPECT_TRUE(ui->visible);
    EXPECT_EQ(Rows(), kOldRows);
}

}  // namespace
