// Which errors mean that a statement can never work on a database, and which
// only that one row's values were refused: the refresh goes on after the
// second kind, never after the first.
#include "db/DatabaseError.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "app/refresh/ComuniStatements.h"
#include "db/DataSet.h"
#include "db/Database.h"
#include "db/Transaction.h"
#include "fixtures/ConfigDatabase.h"
#include "support/CaseName.h"

using Variant = ConfigDatabase::Variant;

namespace {

// The applications' data set over COMUNI on a fixture database, as the refresh uses it.
struct Connection {
    Connection(const ConfigDatabase& fixture, const std::vector<std::string>& params) {
        database.SetDatabaseName(fixture.ConnectionString());
        database.SetParams(params);
        database.Open();
        comuni.SelectSQL = ComuniStatements::kSelect;
        comuni.InsertSQL = ComuniStatements::kInsert;
    }

    void Post(const std::vector<std::pair<std::string, std::string>>& values) {
        comuni.Append();
        for (const auto& [column, text] : values) comuni.SetValue(column, text);
        try {
            comuni.Post();
        } catch (...) {
            comuni.Cancel();
            throw;
        }
    }

    db::Database database;
    db::Transaction transaction{database};
    db::DataSet comuni{database, transaction};
};

struct ErrorCase {
    const char* name;
    Variant variant;
    const char* setup;  // isql-fb script run on the fixture first, or nullptr
    bool otherUser;     // connect as a user with no rights but SELECT on COMUNI
    std::function<void(Connection&)> act;
    bool statementUnusable;
};

void OpenAndPost(Connection& c, std::vector<std::pair<std::string, std::string>> values) {
    c.comuni.Open();
    c.Post(values);
}

const ErrorCase kCases[] = {
    {"DuplicateKey", Variant::Standard, "insert into COMUNI (CODICE, COMUNE) values ('H501', 'ROMA');", false,
     [](Connection& c) { OpenAndPost(c, {{"CODICE", "H501"}, {"COMUNE", "ROMA"}}); }, false},
    {"TextLongerThanItsColumn", Variant::Standard, nullptr, false,
     [](Connection& c) { OpenAndPost(c, {{"CODICE", "H5011"}}); }, false},
    {"NullInANotNullColumn", Variant::Standard, nullptr, false,
     [](Connection& c) { OpenAndPost(c, {{"COMUNE", "ROMA"}}); }, false},
    {"TriggerRefusesTheRow", Variant::RefusingTrigger, "insert into RIFIUTATI values ('H501');", false,
     [](Connection& c) { OpenAndPost(c, {{"CODICE", "H501"}}); }, false},
    {"UnknownTable", Variant::Standard, nullptr, false,
     [](Connection& c) {
         c.comuni.SelectSQL = {"select CODICE from NESSUNA"};
         c.comuni.Open();
     },
     true},
    {"UnknownColumnInTheInsert", Variant::MissingComune, nullptr, false,
     [](Connection& c) { OpenAndPost(c, {{"CODICE", "H501"}}); }, true},
    {"NoInsertRight", Variant::Standard, "grant select on COMUNI to LETTORE;", true,
     [](Connection& c) { OpenAndPost(c, {{"CODICE", "H501"}}); }, true},
    {"ReadOnlyDatabase", Variant::Standard, nullptr, false,
     [](Connection& c) { OpenAndPost(c, {{"CODICE", "H501"}}); }, true},
};

class DatabaseErrorScope : public testing::TestWithParam<ErrorCase> {};

TEST_P(DatabaseErrorScope, TellsAStatementThatCanNeverWorkFromARefusedRow) {
    const ErrorCase& c = GetParam();
    ConfigDatabase fixture(c.variant);
    if (c.setup) fixture.Run(c.setup);
    if (std::string(c.name) == "ReadOnlyDatabase") {
        // Through the server where the database is on one: another version's
        // file may be beyond this client's own engine.
        const std::string command = "ISC_PASSWORD='" + fixture.Password() + "' gfix -mode read_only -user SYSDBA '" +
                                    fixture.ConnectionString() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    Connection connection(fixture, c.otherUser ? fixture.ParamsOf("LETTORE") : fixture.Params());
    try {
        c.act(connection);
        FAIL() << "no error";
    } catch (const db::DatabaseError& error) {
        EXPECT_EQ(error.StatementUnusable(), c.statementUnusable) << error.what();
        EXPECT_FALSE(error.DatabaseUnusable()) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DatabaseErrorScope, testing::ValuesIn(kCases), CaseName());

}  // namespace
