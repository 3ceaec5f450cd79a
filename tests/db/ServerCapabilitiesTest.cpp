// What the layer does on servers that can do less than Firebird 3: the real
// test server (Firebird 3, or 4 in tools/test-firebird4.sh), its capabilities
// forced down as an older server (or InterBase) reports them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

#include "app/refresh/ComuniStatements.h"
#include "db/DataSet.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/DbTestSupport.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "fixtures/RowHolder.h"
#include "support/CaseName.h"

using testing::HasSubstr;
using Where = ConfigDatabase::Where;

namespace {

struct CapabilityCase {
    const char* name;
    db::ServerCapabilities allowed;
};

const CapabilityCase kCases[] = {
    {"AsTheServerIs", {true, true}},
    {"NoExecuteBlock", {false, true}},  // InterBase, Firebird 1.x, a database of ODS 10
    {"NoLockTimeout", {true, false}},
    {"Neither", {false, false}},  // InterBase 6 to 2020, Firebird 1.5
};

class ServerCapabilitiesTest : public testing::TestWithParam<CapabilityCase> {
protected:
    void SetUp() override {
        if (!ConfigDatabase::ServerAvailable()) GTEST_SKIP() << "the loopback test server is not running";
        fixture = std::make_unique<ConfigDatabase>(ConfigDatabase::Variant::Standard, Where::Server);
        fixture->Run(ConfigDatabase::kArrivalLogSql);
        database.SetDatabaseName(fixture->ConnectionString());
        database.SetParams(fixture->Params());
        database.LimitCapabilities(GetParam().allowed);
        database.Open();
        comuni.SelectSQL = ComuniStatements::kSelect;
        comuni.InsertSQL = ComuniStatements::kInsert;
        comuni.Open();
    }

    // One row through the data set's insert: the error that refused it, if any.
    std::optional<db::DatabaseError> WriteOne(const std::string& code) {
        try {
            comuni.Append();
            comuni.SetValue("CODICE", code);
            comuni.SetValue("COMUNE", "X");
            comuni.Post();
        } catch (const db::DatabaseError& error) {
            comuni.Cancel();
            return error;
        }
        return std::nullopt;
    }

    std::unique_ptr<ConfigDatabase> fixture;
    db::Database database;
    db::Transaction transaction{database};
    db::DataSet comuni{database, transaction};
};

// "C000", "C001", ... "CZZZ": codes that fit CODICE.
std::vector<std::string> Codes(size_t count) {
    const char* digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::vector<std::string> codes;
    for (size_t i = 0; i < count; ++i) {
        codes.push_back(std::string("C") + digits[i / 1296 % 36] + digits[i / 36 % 36] + digits[i % 36]);
    }
    return codes;
}

TEST_P(ServerCapabilitiesTest, TellsWhatTheServerMayDoAndItsVersion) {
    const auto& allowed = GetParam().allowed;
    EXPECT_EQ(database.Capabilities().executeBlock, allowed.executeBlock);
    EXPECT_EQ(database.Capabilities().lockTimeout, allowed.lockTimeout);
    // The version the layer reads is the engine's own ("3.0.11" in "LI-V3.0.11.33637 Firebird 3.0").
    const auto engine = fixture->Query("select rdb$get_context('SYSTEM', 'ENGINE_VERSION') from rdb$database");
    EXPECT_THAT(database.ServerVersion(), HasSubstr("V" + engine.at(0).at(0).value_or("?") + "."));
}

// Without a lock time-out nothing waits: a held row is one error at once. (The
// wait of at most Transaction::kLockTimeoutSeconds is the transaction tests'.)
class WithoutLockTimeout : public ServerCapabilitiesTest {};

const CapabilityCase kNoLockTimeoutCases[] = {kCases[2], kCases[3]};

TEST_P(WithoutLockTimeout, ARowAnotherTransactionHoldsEndsInOneErrorAndTheRestIsWritten) {
    auto holder = std::make_unique<RowHolder>(fixture->ConnectionString(), fixture->Params(),
                                              "insert into COMUNI (CODICE, COMUNE) values ('C001', 'ALTRO')");

    int errors = 0;
    for (const auto& code : Codes(4)) {
        if (const auto error = WriteOne(code)) {
            ++errors;
            EXPECT_FALSE(error->StatementUnusable()) << error->what();
        }
    }
    holder.reset();
    transaction.Commit();
    EXPECT_EQ(errors, 1);
    std::vector<std::string> written;
    for (const auto& row : fixture->Query("select CODICE from COMUNI order by CODICE")) written.push_back(*row[0]);
    EXPECT_EQ(written, (std::vector<std::string>{"C000", "C002", "C003"}));
}

TEST_P(WithoutLockTimeout, ADeletionOfAHeldRowEndsInTheServersLockError) {
    fixture->Run("insert into COMUNI (CODICE, COMUNE) values ('H501', 'ROMA');");
    const RowHolder holder(fixture->ConnectionString(), fixture->Params(),
                           "update COMUNI set COMUNE = 'ROMA CAPITALE' where CODICE = 'H501'");

    db::Statement clear(database, transaction);
    clear.SetSql("Delete from Comuni");
    try {
        clear.ExecQuery();
        FAIL() << "deleted a row another transaction holds";
    } catch (const db::DatabaseError& error) {
        EXPECT_THAT(error.what(), HasSubstr("lock"));
    }
}

INSTANTIATE_TEST_SUITE_P(Server, ServerCapabilitiesTest, testing::ValuesIn(kCases), CaseName());
INSTANTIATE_TEST_SUITE_P(Server, WithoutLockTimeout, testing::ValuesIn(kNoLockTimeoutCases), CaseName());

}  // namespace
