/*
 * Runs the refresh logic against real databases on a loopback server and judges it by the run
 * report, the exit code derived from it and the rows left in the table. The fixture owns the
 * database, the fake platform and the report; a test hands them to a front end, starts a run and
 * then reads the report the run has filled in. Some runs have no window at all, others use a
 * recording front end whose callbacks let a test step in at a progress position or while a box is
 * showing. Those callbacks have to be set before the click that starts the refresh.
 */
#include "app/unattended/UnattendedFrontEnd.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/ExitCodes.h"
#include "data/EmbeddedComuni.h"
#include "data/MunicipalityList.h"
#include "fixtures/ConfigDatabase.h"
#include "support/CaseName.h"
#include "support/FakePlatform.h"
#include "support/RecordingFrontEnd.h"

using testing::ElementsAre;
using Variant = ConfigDatabase::Variant;
using Where = ConfigDatabase::Where;

namespace {

// Worked out from the embedded list, so the expected count follows that list when it changes; the
// 257 added to it is fixed and does not.
const long kAllRows = static_cast<long>(ReadMunicipalityList(EmbeddedComuni()).size()) + 257;
const char* kNotFound = "Database di configurazione non trovato! Selezionare il Database Manualmente.";

// The window's logic run with no window, as /VERYSILENT and /CHECK run it,
// on databases of the loopback server; what the log would tell is the report.
class UnattendedRunTest : public testing::Test {
protected:
    void SetUp() override {
        // Skipping in SetUp also keeps the test body from running, so no test meets the null
        // database pointer left by this early return.
        if (!ConfigDatabase::ServerAvailable()) GTEST_SKIP() << "the loopback test server is not running";
        database = std::make_unique<ConfigDatabase>(Variant::Standard, Where::Server);
    }

    // Names the database outright and points the run at the fixture's report. A test wanting
    // something else changes its copy of the result before building the front end.
    FormServices Services(bool check = false) {
        RunRequest request;
        request.database = database->ConnectionString();
        request.check = check;
        request.unattended = true;
        return FormServices{platform, database->Password(), request, &report};
    }

    std::unique_ptr<ConfigDatabase> database;
    FakePlatform platform;
    RunReport report;
};

TEST_F(UnattendedRunTest, OnAServerWithoutBlocksTheRowsGoOneByOneAndTheReportSaysSo) {
    UnattendedFrontEnd run(Services());
    // Has to come before Run: with an empty capability set the refresh must write row by row,
    // which the report shows as inBlocks being false.
    run.Form().IBDatabaseConfig.LimitCapabilities({});
    run.Run();
    EXPECT_TRUE(run.Closed());
    EXPECT_EQ(report.outcome, RunReport::Outcome::Refreshed);
    EXPECT_EQ(report.inBlocks, false);
    EXPECT_EQ(report.rowsBefore, 0);
    EXPECT_EQ(report.rowsAfter, kAllRows);
    EXPECT_EQ(database->Count(), kAllRows);
    EXPECT_EQ(ExitCodeOf(report), ExitCode::kRefreshed);
}

// A name such as ZUNGRI comes back from char(35) with 29 trailing blanks, so a plain comparison
// would count it as changed. The first run fills the empty table, hence all rows are added; the
// check that follows must find no difference.
TEST_F(UnattendedRunTest, ACheckOfAFreshlyRefreshedTableOfCharColumnsFindsItCurrent) {
    // CHAR columns give their values back padded with blanks.
    database->Run("drop table COMUNI;\ncommit;\n"
                  "create table COMUNI (CODICE char(4) not null primary key, PROVINCIA char(2), COMUNE char(35), "
                  "CAP char(5), PREFISSO char(6));");
    UnattendedFrontEnd(Services()).Run();
    ASSERT_EQ(report.outcome, RunReport::Outcome::Refreshed);
    ASSERT_TRUE(report.changes);
    EXPECT_EQ(report.changes->added.size(), static_cast<size_t>(kAllRows));

    RunReport check;
    FormServices services = Services(true);
    // The check gets a report of its own, so nothing left over from the refresh can satisfy the
    // expectations below.
    services.report = &check;
    UnattendedFrontEnd(services).Run();
    EXPECT_EQ(check.outcome, RunReport::Outcome::Checked);
    ASSERT_TRUE(check.changes);
    EXPECT_TRUE(check.changes->Empty()) << check.changes->changed.size() << " changed";
    EXPECT_EQ(check.rowsBefore, kAllRows);
    // A check that finds nothing to change shares its exit code with a successful refresh.
    EXPECT_EQ(ExitCodeOf(check), ExitCode::kRefreshed);
}

TEST_F(UnattendedRunTest, TheSearchNamesAnUninstallEntryAsTheSource) {
    // Orvanto's uninstall entry (source 6) points at a settings file naming the database.
    platform.AddInstallKey("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Orvanto_is1", "D:\\Orvanto\\");
    platform.AddSettingsFile("D:\\Orvanto\\config.ini", "[Database]\r\nhost=" + ConfigDatabase::ServerEndpoint() +
                                                            "\r\nFile=" + database->Path() + "\r\nuser=SYSDBA\r\n");
    FormServices services = Services();
    // With no database requested, the run has to find one through the platform's install keys and
    // settings files.
    services.request.database.reset();
    UnattendedFrontEnd(services).Run();
    EXPECT_EQ(report.chosenBy, RunReport::ChosenBy::Search);
    EXPECT_EQ(report.source, ConfigSource::OrvantoUninstall);
    EXPECT_EQ(report.databaseName, database->ConnectionString());
    EXPECT_EQ(report.outcome, RunReport::Outcome::Refreshed);
    EXPECT_EQ(database->Count(), kAllRows);
}

// /LOG without /SILENT: the window and its boxes as always, and a report of
// whatever the person ends up doing.
TEST_F(UnattendedRunTest, AWindowedRunWithALogKeepsItsBoxesAndTellsTheLastOutcome) {
    platform.AddFile("C:\\Prog\\config.ini");
    platform.AddFile("C:\\Prog\\Orvanto.exe");
    // The suffix turns the path into that of a database that was not created, so the settings are
    // found but connecting fails.
    platform.AddSettingsFile("C:\\Prog\\config.ini", "[Database]\r\nhost=" + ConfigDatabase::ServerEndpoint() +
                                                         "\r\nFile=" + database->Path() + ".assente\r\n");
    RecordingFrontEnd ui(FormServices{platform, database->Password(), RunRequest{}, &report});
    ASSERT_TRUE(ui.FireTimer());
    EXPECT_THAT(ui.Texts(), ElementsAre(kNotFound));
    EXPECT_TRUE(ui.visible);
    EXPECT_TRUE(ui.ControlsEnabled());
    EXPECT_EQ(report.outcome, RunReport::Outcome::ConnectionFailed);
    EXPECT_EQ(ExitCodeOf(report), ExitCode::kConnectionFailed);
    EXPECT_EQ(report.source, ConfigSource::CurrentDirectoryOrvanto);
    EXPECT_FALSE(report.failure.empty());

    // Same window and same report as the failed attempt: the second run must replace the outcome
    // and also clear the failure text, while the recorded boxes add up.
    ui.Edit1.text = database->ConnectionString();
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
    // Selects the expected count: true means the single old row survives, false means the full new
    // list has replaced it.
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
    // Declared ahead of the services and the window because their callbacks hold it by reference.
    // The interruption callback returns an empty string to let the run go on, and otherwise the
    // reason that ends up in the report.
    bool asked = false;
    FormServices services{platform, database->Password(), RunRequest{}, &report,
                          [&asked] { return asked ? std::string("segnale SIGTERM") : std::string(); }};
    RecordingFrontEnd ui(services);
    ui.Edit1.text = database->ConnectionString();
    if (c.fromPosition >= 0) {
        // Once set, the request stays set even if the bar moves back: with fromPosition 1,
        // position 0 leaves it false, 1 sets it and a later 0 keeps it.
        ui.ProgressBar1.onPosition = [&](int position) { asked = asked || position >= c.fromPosition; };
    } else {
        ui.messages.whileShown = [&] {
            asked = true;
            // The test asks for the interruption check itself here, while the completion box is
            // still open. The commit is already done, so the outcome stays Refreshed although the
            // reason is recorded.
            ui.form().Handle(&TForm3::StopIfInterrupted);
        };
    }
    ui.ClickButton1();
    EXPECT_EQ(ui.Errors(), 0u);
    EXPECT_FALSE(ui.visible);
    EXPECT_EQ(report.outcome, c.outcome);
    EXPECT_EQ(report.interruption, "segnale SIGTERM");
    // The old X999 row is replaced in a completed refresh, so the count is kAllRows and not one
    // more.
    EXPECT_EQ(database->Count(), c.oldRowsKept ? 1 : kAllRows);
}

INSTANTIATE_TEST_SUITE_P(Moments, InterruptionTest, testing::ValuesIn(kInterruptionCases), CaseName());

// The session ends while a refused municipality's box waits: the refresh is
// rolled back there and then, as the program ends without going back to it.
TEST_F(UnattendedRunTest, TheSessionsEndRollsBackARefreshInFlight) {
    // The trigger refuses A074, which brings up the box during which the session ends; X999 is the
    // row a rollback must bring back.
    database->Run(std::string(ConfigDatabase::kRefusingTriggerSql) +
                  "\ninsert into RIFIUTATI values ('A074');\ninsert into COMUNI (CODICE, COMUNE) values ('X999', 'VECCHIO');");
    RecordingFrontEnd ui(FormServices{platform, database->Password(), RunRequest{}, &report});
    ui.Edit1.text = database->ConnectionString();
    // The program ends right after: what it leaves is what counts.
    long rows = -1;
    // These starting values differ from the expected ones, so the test fails if no box ever
    // appears.
    int exitCode = -1;
    bool connected = true;
    ui.messages.whileShown = [&] {
        ui.form().EndSession();
        // Read inside the callback, before the click handler resumes and can alter the state. One
        // row means X999 is back and none of the new rows stayed.
        rows = database->Count();
        exitCode = ExitCodeOf(report);
        connected = ui.form().IBDatabaseConfig.Connected();
    };
    ui.ClickButton1();
    EXPECT_EQ(rows, 1);
    EXPECT_FALSE(connected);
    EXPECT_EQ(exitCode, ExitCode::kInterrupted);
    EXPECT_EQ(report.interruption, "fine della sessione di Windows");
}

}  // namespace
