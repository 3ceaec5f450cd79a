// The setting (CompressioneRete of AggiornaComuni.ini) and the switch
// (--nocompressione) reach both connections a run can open: the window's and
// the one of a run with no window. Through them, the loopback server says
// whether the wire is compressed.
#include <gtest/gtest.h>

#include <memory>
#include <variant>

#include "app/run/CommandLineRun.h"
#include "app/unattended/UnattendedRun.h"
#include "db/Database.h"
#include "db/Select.h"
#include "db/Transaction.h"
#include "db/WireCompression.h"
#include "fixtures/ConfigDatabase.h"
#include "support/CaseName.h"
#include "support/FakePlatform.h"
#include "support/RecordingFrontEnd.h"

namespace {

struct RunCase {
    const char* name;
    const char* settings;  // AggiornaComuni.ini; nullptr: none
    std::vector<std::string> arguments;
    // What the server must answer once the setting and the switch are both weighed: compression is
    // on by default, and either one can turn it off.
    bool compressed;
};

const RunCase kCases[] = {
    {"CompressedWithoutSettingOrSwitch", nullptr, {}, true},
    {"SettingZeroSendsPlain", "[Impostazioni]\r\nCompressioneRete=0\r\n", {}, false},
    {"SwitchSendsPlain", nullptr, {"--nocompressione"}, false},
    {"SwitchWinsOverTheSetting", "[Impostazioni]\r\nCompressioneRete=1\r\n", {"--verysilent", "--nocompressione"},
     false},
};

class WireCompressionRunTest : public testing::TestWithParam<RunCase> {
protected:
    void SetUp() override {
        // A skip raised in SetUp keeps the test's body from running, so the bodies can use
        // `database` and `run` without checking them for null.
        if (!ConfigDatabase::ServerAvailable()) GTEST_SKIP() << "the loopback test server is not running";
        database = std::make_unique<ConfigDatabase>(ConfigDatabase::Variant::Standard, ConfigDatabase::Where::Server);
        if (GetParam().settings) platform.AddSettingsFile("C:\\Prog\\AggiornaComuni.ini", GetParam().settings);
        // std::get throws when the parser gave anything but RunOptions, so a case with arguments
        // it rejects fails here instead of running with defaults.
        const auto parsed = ParseCommandLine(GetParam().arguments, SwitchStyle::Posix);
        run = std::make_unique<CommandLineRun>(std::get<RunOptions>(parsed), platform, GetParam().arguments);
    }

    // Opens `connection` on the fixture's database and asks the server.
    std::optional<bool> Compressed(db::Database& connection) {
        // Only the name and the parameters are set, and before Open. Compression is left alone, so
        // the answer shows what the run itself gave the connection.
        connection.SetDatabaseName(database->ConnectionString());
        connection.SetParams(database->Params());
        connection.Open();
        db::Transaction transaction(connection);
        transaction.Start();
        // RDB$DATABASE holds exactly one row, which makes it a table to select a single expression
        // from.
        const db::TextRow row = db::SelectOneRow(connection, transaction,
                                                 "select " + db::WireCompressedSql(connection) + " from RDB$DATABASE",
                                                 1, db::Database::kSqlDialect);
        transaction.Commit();
        // An answer that can't be read is nullopt, which equals neither true nor false, so it
        // fails the case whichever value is expected.
        return db::WireCompressedFromText(row.at(0));
    }

    // Members are destroyed in reverse order, so the run goes first and the platform it was given
    // goes last.
    FakePlatform platform;
    std::unique_ptr<ConfigDatabase> database;
    std::unique_ptr<CommandLineRun> run;
};

TEST_P(WireCompressionRunTest, TheWindowsConnectionAsksAsTheRunSays) {
    RecordingFrontEnd ui(run->Services());
    EXPECT_EQ(Compressed(ui.form().IBDatabaseConfig), GetParam().compressed);
    // The test opened this connection, not the window's own logic, so the test closes it before
    // the front end goes.
    ui.form().IBDatabaseConfig.Close();
}

TEST_P(WireCompressionRunTest, TheConnectionOfARunWithNoWindowAsksAsTheRunSays) {
    UnattendedRun unattended(run->Services());
    EXPECT_EQ(Compressed(unattended.Connection()), GetParam().compressed);
    unattended.Connection().Close();
}

// The log's line comes from the refresh's own question to the server.
TEST_P(WireCompressionRunTest, TheRunsReportSaysWhetherTheWireWasCompressed) {
    RunReport report;
    RunServices services = run->Services();
    // The explicit target spares the run a search for an installation. These edits touch a local
    // copy of the services; the compression choice that came with them stays as the run made it.
    services.request.target = RefreshTarget{database->ConnectionString(), db::Login::FromParamLines(database->Params())};
    services.request.unattended = true;
    services.report = &report;
    UnattendedRun(services).Run();
    // The assertion ends the test if the refresh failed, and shows the first box's text, when
    // there is one, as the reason.
    ASSERT_EQ(report.outcome, RunReport::Outcome::Refreshed) << (report.boxes.empty() ? "" : report.boxes[0].text);
    EXPECT_EQ(report.facts.wireCompressed, GetParam().compressed);
}

INSTANTIATE_TEST_SUITE_P(Cases, WireCompressionRunTest, testing::ValuesIn(kCases), CaseName());

}  // namespace
