/*
 * Runs refreshes and checks of the table COMUNI on real databases and judges them by three things:
 * the RunReport, the exit code drawn from it and the rows left behind. The fixture creates a
 * database for each test, and Services() describes a run on it that writes to the shared report.
 * Tests adjust that description, limit the connection if they need to, and only then call Run().
 * Later tests drive the window through RecordingFrontEnd instead, to reach moments an unattended
 * run has no box for: a choice made by hand, a signal, the session's end.
 */
#include "app/unattended/UnattendedRun.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/run/ExitCodes.h"
#include "data/EmbeddedComuni.h"
#include "data/MunicipalityList.h"
#include "db/Database.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "fixtures/ConfigDatabase.h"
#include "support/CaseName.h"
#include "support/FakePlatform.h"
#include "support/RecordingFrontEnd.h"

using testing::ElementsAre;
using Variant = ConfigDatabase::Variant;
using Where = ConfigDatabase::Where;

namespace {

// The rows a complete refresh leaves: the embedded list's municipalities and 257 foreign states.
// The first part is counted from the list, so a new list needs no change here.
const long kAllRows = static_cast<long>(ReadMunicipalityList(EmbeddedComuni()).size()) + 257;
const char* kNotFound = "Database di configurazione non trovato! Selezionare il Database Manualmente.";

// The window's logic run with no window, as /VERYSILENT and /CHECK run it,
// on databases of the loopback server; what the log would tell is the report.
class UnattendedRunTest : public testing::Test {
protected:
    void SetUp() override {
        if (!ConfigDatabase::ServerAvailable()) GTEST_SKIP() << "the loopback test server is not running";
        database = std::make_unique<ConfigDatabase>(Variant::Standard, Where::Server);
    }

    // Gives the run a target, so nothing is searched for; a test of the search resets it. The
    // report is passed by address: a test that makes a second run and wants its facts apart must
    // point `report` at one of its own.
    RunServices Services(bool check = false) {
        RunRequest request;
        request.target = RefreshTarget{database->ConnectionString(), {"SYSDBA", database->Password(), {}}};
        request.check = check;
        request.unattended = true;
        return RunServices{platform, database->Password(), request, &report};
    }

    std::unique_ptr<ConfigDatabase> database;
    FakePlatform platform;
    RunReport report;
};

TEST_F(UnattendedRunTest, OnAServerWithoutBlocksTheRowsGoOneByOneAndTheReportSaysSo) {
    UnattendedRun run(Services());
    // Set before Run(), which chooses between blocks and single rows by what the connection is
    // said to support.
    run.Connection().LimitCapabilities({});
    run.Run();
    // The run closes its own connection, so the count below comes from what was committed, not
    // from work still open.
    EXPECT_FALSE(run.Connection().Connected());
    EXPECT_EQ(report.outcome, RunReport::Outcome::Refreshed);
    EXPECT_EQ(report.facts.inBlocks, false);
    EXPECT_EQ(report.facts.rowsBefore, 0);
    EXPECT_EQ(report.facts.rowsAfter, kAllRows);
    EXPECT_EQ(database->Count(), kAllRows);
    EXPECT_EQ(ExitCodeOf(report), ExitCode::kRefreshed);
}

TEST_F(UnattendedRunTest, ACheckOfAFreshlyRefreshedTableOfCharColumnsFindsItCurrent) {
    // CHAR columns give their values back padded with blanks.
    database->Run("drop table COMUNI;\ncommit;\n"
                  "create table COMUNI (CODICE char(4) not null primary key, PROVINCIA char(2), COMUNE char(35), "
                  "CAP char(5), PREFISSO char(6));");
    // A name such as 'ABANO TERME', 11 characters, comes back from char(35) with 24 blanks after
    // it. The check has to see it as equal to the list's name, or a table refreshed a moment ago
    // would be reported as changed.
    UnattendedRun(Services()).Run();
    ASSERT_EQ(report.outcome, RunReport::Outcome::Refreshed);
    ASSERT_TRUE(report.facts.changes);
    // The table was just created and is empty, so each row the refresh writes counts as added.
    EXPECT_EQ(report.facts.changes->AddedCount(), static_cast<size_t>(kAllRows));

    RunReport check;
    RunServices services = Services(true);
    services.report = &check;
    UnattendedRun(services).Run();
    EXPECT_EQ(check.outcome, RunReport::Outcome::Checked);
    ASSERT_TRUE(check.facts.changes);
    EXPECT_TRUE(check.facts.changes->Empty()) << check.facts.changes->changed.size() << " changed";
    EXPECT_EQ(check.facts.rowsBefore, kAllRows);
    EXPECT_EQ(ExitCodeOf(check), ExitCode::kRefreshed);
}

TEST_F(UnattendedRunTest, TheSearchNamesAnUninstallEntryAsTheSource) {
    // Orvanto's uninstall entry (source 6) points at a settings file naming the database.
    platform.AddInstallKey("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Orvanto_is1", "D:\\Orvanto\\");
    platform.AddSettingsFile("D:\\Orvanto\\config.ini", "[Database]\r\nhost=" + ConfigDatabase::ServerEndpoint() +
                                                            "\r\nFile=" + database->Path() + "\r\nuser=SYSDBA\r\n");
    RunServices services = Services();
    // Without a target the run has to search the places where an installation may be, which is
    // what this test is about.
    services.request.target.reset();
    UnattendedRun(services).Run();
    EXPECT_EQ(report.chosenBy, RunReport::ChosenBy::Search);
    EXPECT_EQ(report.source, ConfigSource::OrvantoUninstall);
    EXPECT_EQ(report.databaseName, database->ConnectionString());
    EXPECT_EQ(report.outcome, RunReport::Outcome::Refreshed);
    EXPECT_EQ(database->Count(), kAllRows);
}

// An uninstall entry whose folder holds no settings (an old installation
// removed by hand) leaves the search to the next entry, and says so.
TEST_F(UnattendedRunTest, AStaleEntryLeavesTheNextOneAndAFailedTestNamesWhatItTried) {
    const std::string uninstall = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
    platform.AddInstallKey(uninstall + "Orvanto_is1", "D:\\Orvanto");
    // The quotes and the trailing blank are deliberate: the folder must come out as D:\Quandrel,
    // as the settings path expected below shows. Orvanto's folder, here without a final backslash,
    // must still give D:\Orvanto\config.ini.
    platform.AddInstallKey(uninstall + "Quandrel_is1", "\"D:\\Quandrel\" ");
    // File names a folder here, not a database, and the run completes it: D:\Quandrel becomes
    // D:\Quandrel\database\config.fdb, as the database name expected below shows.
    platform.AddSettingsFile("D:\\Quandrel\\config.ini", "[Database]\r\nhost=" + ConfigDatabase::ServerEndpoint() +
                                                             "\r\nFile=D:\\Quandrel\r\nuser=SYSDBA\r\n");
    RunServices services = Services();
    services.request.target.reset();
    UnattendedRun(services).Run();
    EXPECT_EQ(report.source, ConfigSource::QuandrelUninstall);
    EXPECT_EQ(report.settingsFile, "D:\\Quandrel\\config.ini");
    ASSERT_FALSE(report.passedOver.empty());
    // Six passed-over sources stand before this one. The entry keeps the file that was looked for,
    // so a reader can see why the installation was left out.
    EXPECT_EQ(report.passedOver[6], (PassedOverSource{ConfigSource::OrvantoUninstall,
                                                      PassedOverSource::Because::SettingsMissing,
                                                      "D:\\Orvanto\\config.ini", ""}));
    // Quandrel's database isn't on this server: the run that can't connect names what it tried.
    EXPECT_EQ(report.databaseName, ConfigDatabase::ServerEndpoint() + ":D:\\Quandrel\\database\\config.fdb");
    EXPECT_EQ(report.user, "SYSDBA");
    EXPECT_EQ(report.outcome, RunReport::Outcome::ConnectionFailed);
    EXPECT_EQ(ExitCodeOf(report), ExitCode::kConnectionFailed);
    EXPECT_EQ(database->Count(), 0);
}

// A refresh in flight on another connection (COMUNI reserved, its rows
// deleted and one written, nothing committed): the check reads the committed
// rows, whichever way it reads them, and neither waits for the refresh nor
// stands in its way.
TEST_F(UnattendedRunTest, ACheckDuringARefreshReadsTheCommittedRowsWithoutWaiting) {
    // Against the list, A001 has an old name and X999 has no counterpart: one changed and one
    // removed. A check that saw the uncommitted work would count one row, Z100, instead of two.
    database->Run("insert into COMUNI (CODICE, PROVINCIA, COMUNE) values ('A001', 'PD', 'ABANO VECCHIA');\n"
                  "insert into COMUNI (CODICE, PROVINCIA, COMUNE) values ('X999', 'XX', 'VECCHIO');");
    db::Database refreshing;
    refreshing.SetDatabaseName(database->ConnectionString());
    refreshing.SetParams(database->Params());
    refreshing.Open();
    db::Transaction refresh(refreshing);
    // The reservation is part of how the transaction starts, so it has to be asked for before
    // Start().
    refresh.ReserveForProtectedWrite("COMUNI");
    refresh.Start();
    db::Statement statement(refreshing, refresh);
    statement.SetSql("delete from COMUNI");
    statement.ExecQuery();
    statement.SetSql("insert into COMUNI (CODICE, PROVINCIA, COMUNE) values ('Z100', 'EE', 'ALBANIA')");
    statement.ExecQuery();
    // Both ways of comparing run while the refresh is still open. A check that waited for it would
    // never return, as the commit comes only after the loop.
    for (const bool blocks : {true, false}) {
        SCOPED_TRACE(blocks ? "compared in the server" : "every row read");
        RunReport check;
        RunServices services = Services(true);
        services.report = &check;
        UnattendedRun run(services);
        if (!blocks) run.Connection().LimitCapabilities({false, true});
        run.Run();
        EXPECT_EQ(check.outcome, RunReport::Outcome::Checked);
        EXPECT_EQ(check.facts.rowsBefore, 2);
        ASSERT_TRUE(check.facts.changes);
        EXPECT_EQ(check.facts.changes->changed.size(), 1u);
        EXPECT_EQ(check.facts.changes->removed.size(), 1u);
    }
    // Succeeds only if the checks left nothing in the way. The two old rows go and Z100 stays,
    // hence one row.
    refresh.Commit();
    EXPECT_EQ(database->Count(), 1);
}

TEST_F(UnattendedRunTest, ACheckOfADatabaseWithoutComuniSaysSoInItsOwnWords) {
    database->Run("drop table COMUNI;");
    UnattendedRun(Services(true)).Run();
    EXPECT_EQ(report.outcome, RunReport::Outcome::CheckFailed);
    EXPECT_EQ(ExitCodeOf(report), ExitCode::kRefreshFailed);
    // An unattended run shows no window, so its message is looked for in the report. The assertion
    // guards the indexing below.
    ASSERT_EQ(report.boxes.size(), 1u);
    EXPECT_TRUE(report.boxes[0].error);
    EXPECT_EQ(report.boxes[0].text, "Il database non ha la tabella COMUNI.");
}

// What a trigger does when the refresh deletes COMUNI's rows nobody here can
// tell: each active one that fires on a delete is named, and nothing is refused.
class DeleteTriggersTest : public UnattendedRunTest, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        UnattendedRunTest::SetUp();
        // The skip in the base SetUp returns from that function only. Without this test the code
        // below would run with a null `database`.
        if (IsSkipped()) return;
        // Four triggers on COMUNI are active and fire on a delete. The other four each miss one
        // condition: update only, insert only, inactive, or on another table. Clients 1 and 2
        // belong to codes COMUNI holds; client 3 has X998, which it doesn't, so no deleted row can
        // take that client away. The terminator is changed because the trigger bodies contain
        // semicolons.
        database->Run(
            "create table CLIENTI (ID integer, COMUNE varchar(4));\n"
            "commit;\n"
            "insert into COMUNI (CODICE, PROVINCIA, COMUNE) values ('A001', 'PD', 'ABANO TERME');\n"
            "insert into COMUNI (CODICE, PROVINCIA, COMUNE) values ('X999', 'XX', 'VECCHIO');\n"
            "insert into CLIENTI values (1, 'A001');\ninsert into CLIENTI values (2, 'X999');\n"
            "insert into CLIENTI values (3, 'X998');\n"
            "set term ^ ;\n"
            "create trigger COMUNI_CANCELLA_CLIENTI for COMUNI after delete position 5 as\n"
            "begin delete from CLIENTI where COMUNE = old.CODICE; end^\n"
            "create trigger COMUNI_PRIMA for COMUNI before delete as begin end^\n"
            "create trigger COMUNI_INSERISCE_O_CANCELLA for COMUNI after insert or delete as begin end^\n"
            "create trigger COMUNI_TUTTO for COMUNI before insert or update or delete as begin end^\n"
            "create trigger COMUNI_MODIFICA for COMUNI after update as begin end^\n"
            "create trigger COMUNI_INSERISCE for COMUNI before insert as begin end^\n"
            "create trigger COMUNI_SPENTO for COMUNI inactive after delete as begin end^\n"
            "create trigger CLIENTI_CANCELLA for CLIENTI after delete as begin end^\n"
            "set term ; ^");
    }

    void Run(RunReport& into, bool check) {
        RunServices services = UnattendedRunTest::Services(check);
        services.report = &into;
        UnattendedRun run(services);
        if (!GetParam()) run.Connection().LimitCapabilities({false, true});
        run.Run();
    }
};

TEST_P(DeleteTriggersTest, AreNamedInTheCheckAndInTheRefreshWhichGoesOn) {
    // The order matters to ElementsAre: by position, then by name. The first three have the
    // default position 0, and COMUNI_CANCELLA_CLIENTI comes last with position 5, though its name
    // would put it first.
    const auto kDeleteTriggers =
        ElementsAre("COMUNI_INSERISCE_O_CANCELLA", "COMUNI_PRIMA", "COMUNI_TUTTO", "COMUNI_CANCELLA_CLIENTI");
    RunReport check;
    // The check goes first, while the table still has its old rows. The three clients counted
    // after it show that it deleted nothing.
    Run(check, true);
    EXPECT_EQ(check.outcome, RunReport::Outcome::Checked);
    EXPECT_THAT(check.facts.deleteTriggers, kDeleteTriggers);
    EXPECT_EQ(database->Count("CLIENTI"), 3);

    Run(report, false);
    EXPECT_EQ(report.outcome, RunReport::Outcome::Refreshed);
    EXPECT_EQ(ExitCodeOf(report), ExitCode::kRefreshed);
    EXPECT_THAT(report.facts.deleteTriggers, kDeleteTriggers);
    EXPECT_TRUE(report.facts.deleteTriggersUnread.empty());
    EXPECT_EQ(database->Count(), kAllRows);
    // What the warning is about: the trigger took the clients of the codes it deleted.
    EXPECT_EQ(database->Count("CLIENTI"), 1);
}

INSTANTIATE_TEST_SUITE_P(Server, DeleteTriggersTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& server) {
                             return server.param ? "WithExecuteBlock" : "WithoutExecuteBlock";
                         });

// /LOG without /SILENT: the window and its boxes as always, and a report of
// whatever the person ends up doing.
TEST_F(UnattendedRunTest, AWindowedRunWithALogKeepsItsBoxesAndTellsTheLastOutcome) {
    platform.AddFile("C:\\Prog\\config.ini");
    platform.AddFile("C:\\Prog\\Orvanto.exe");
    // The .assente suffix names a database that isn't there, so the settings are found but the
    // connection fails.
    platform.AddSettingsFile("C:\\Prog\\config.ini", "[Database]\r\nhost=" + ConfigDatabase::ServerEndpoint() +
                                                         "\r\nFile=" + database->Path() + ".assente\r\n");
    RecordingFrontEnd ui(RunServices{platform, database->Password(), RunRequest{}, &report});
    ASSERT_TRUE(ui.FireTimer());
    EXPECT_THAT(ui.Texts(), ElementsAre(kNotFound));
    EXPECT_TRUE(ui.visible);
    EXPECT_TRUE(ui.ControlsEnabled());
    EXPECT_EQ(report.outcome, RunReport::Outcome::ConnectionFailed);
    EXPECT_EQ(ExitCodeOf(report), ExitCode::kConnectionFailed);
    EXPECT_EQ(report.source, ConfigSource::CurrentDirectoryOrvanto);
    EXPECT_FALSE(report.failure.empty());
    // The block of a run that can't connect names what it tried.
    EXPECT_EQ(report.databaseName, ConfigDatabase::ServerEndpoint() + ":" + database->Path() + ".assente");
    // The settings file has no user line, so this is the default.
    EXPECT_EQ(report.user, "SYSDBA");

    ui.Edit1.text = database->ConnectionString();
    // The second attempt writes to the same report: it must replace the outcome and clear the
    // failure, or the log would tell of a success together with the first error.
    ui.ClickButton1();
    EXPECT_THAT(ui.Texts(), ElementsAre(kNotFound, "Aggiornamento Completato"));
    EXPECT_EQ(report.chosenBy, RunReport::ChosenBy::Hand);
    EXPECT_EQ(report.outcome, RunReport::Outcome::Refreshed);
    EXPECT_TRUE(report.failure.empty());
    EXPECT_EQ(ExitCodeOf(report), ExitCode::kRefreshed);
}

// Something asks the run to end (a termination signal) at one of its moments.
struct InterruptionCase {
    const char* name;
    // The progress bar's position from which the run is asked to end; -1: while the completion box shows.
    int fromPosition;
    RunReport::Outcome outcome;
    // True: only the row inserted by the test is left, so the refresh was rolled back. False: the
    // table holds the refreshed rows.
    bool oldRowsKept;
};

const InterruptionCase kInterruptionCases[] = {
    {"WhileWritingTheMunicipalities", 1, RunReport::Outcome::Interrupted, true},
    {"AfterTheCommit", -1, RunReport::Outcome::Refreshed, false},
};

class InterruptionTest : public UnattendedRunTest, public testing::WithParamInterface<InterruptionCase> {};

TEST_P(InterruptionTest, StopsWithoutABoxAndCommitsNothingNotYetCommitted) {
    const InterruptionCase& c = GetParam();
    database->Run("insert into COMUNI (CODICE, COMUNE) values ('X999', 'VECCHIO');");
    // Declared before the services, whose callback holds a reference to it. The callback answers
    // with the cause, or with an empty string while nobody has asked the run to end.
    bool asked = false;
    RunServices services{platform, database->Password(), RunRequest{}, &report,
                          [&asked] { return asked ? std::string("segnale SIGTERM") : std::string(); }};
    RecordingFrontEnd ui(services);
    ui.Edit1.text = database->ConnectionString();
    if (c.fromPosition >= 0) {
        // Once set, the request stays set, even if the bar goes back to a lower position.
        ui.ProgressBar1.onPosition = [&](int position) { asked = asked || position >= c.fromPosition; };
    } else {
        // The completion box comes after the commit, so a stop from here can end the window but
        // not undo the refresh. The handler is called directly, since the box holds up the click
        // that showed it.
        ui.messages.whileShown = [&] {
            asked = true;
            ui.form().Handle(&TForm3::StopIfInterrupted);
        };
    }
    ui.ClickButton1();
    EXPECT_EQ(ui.Errors(), 0u);
    EXPECT_FALSE(ui.visible);
    EXPECT_EQ(report.outcome, c.outcome);
    EXPECT_EQ(report.interruption, "segnale SIGTERM");
    // With the request at position 1 the old X999 row is the only one left; after the commit the
    // count is kAllRows.
    EXPECT_EQ(database->Count(), c.oldRowsKept ? 1 : kAllRows);
}

INSTANTIATE_TEST_SUITE_P(Moments, InterruptionTest, testing::ValuesIn(kInterruptionCases), CaseName());

// The session ends while a refused municipality's box waits: the refresh is
// rolled back there and then, as the program ends without going back to it.
TEST_F(UnattendedRunTest, TheSessionsEndRollsBackARefreshInFlight) {
    // A074 is listed as refused, so the refresh stops at that municipality with a box while its
    // transaction is still open.
    database->Run(std::string(ConfigDatabase::kRefusingTriggerSql) +
                  "\ninsert into RIFIUTATI values ('A074');\ninsert into COMUNI (CODICE, COMUNE) values ('X999', 'VECCHIO');");
    RecordingFrontEnd ui(RunServices{platform, database->Password(), RunRequest{}, &report});
    ui.Edit1.text = database->ConnectionString();
    // The program ends right after: what it leaves is what counts.
    long rows = -1;
    // Like the -1 in `rows` and the true in `connected`, a value that stands if the box never
    // appears, so the expectations below can't pass on rows never read.
    int exitCode = -1;
    bool connected = true;
    // Everything is read inside the callback, right after EndSession(). Once it returns, the click
    // goes on where the real program would already have ended, and the values could be different.
    ui.messages.whileShown = [&] {
        ui.form().EndSession();
        rows = database->Count();
        exitCode = ExitCodeOf(report);
        connected = ui.form().IBDatabaseConfig.Connected();
    };
    ui.ClickButton1();
    // Just X999: the deletion of the old rows and the municipalities written before the box were
    // both undone.
    EXPECT_EQ(rows, 1);
    EXPECT_FALSE(connected);
    EXPECT_EQ(exitCode, ExitCode::kInterrupted);
    EXPECT_EQ(report.interruption, "fine della sessione di Windows");
}

}  // namespace
