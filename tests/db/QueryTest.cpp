/*
 * Reads selects row by row through a query, on both the embedded engine and the loopback server.
 * SetUp opens a connection to a fresh fixture and starts one transaction, which Execute and Rows
 * share, so a test reads back its own writes without a commit. A query is prepared when it is
 * constructed; each Next then moves to a row that Current returns, until Next gives false.
 */
#include "db/Query.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/DbTestSupport.h"
#include "db/Statement.h"
#include "db/Transaction.h"

using testing::ElementsAre;
using testing::HasSubstr;
using Row = db::Query::Row;
using Where = ConfigDatabase::Where;

namespace {

// A select's rows read through the layer, in a transaction on an open connection.
class QueryTest : public testing::TestWithParam<Where> {
protected:
    // A skip returns from SetUp at once and leaves the fixture null; googletest then doesn't run
    // the test's body.
    void SetUp() override {
        SKIP_WITHOUT_SERVER(GetParam());
        fixture = std::make_unique<ConfigDatabase>(ConfigDatabase::Variant::Standard, GetParam());
        database.SetDatabaseName(fixture->ConnectionString());
        database.SetParams(fixture->Params());
        database.SetDefaultTransaction(&transaction);
        database.Open();
        transaction.Start();
    }

    void Execute(const std::string& sql) {
        db::Statement statement(database, transaction);
        statement.SetSql(sql);
        statement.ExecQuery();
    }

    // Next has to come before the first Current, as a new query stands on no row yet. Each call
    // prepares the select again, so it sees the writes made since the last one.
    std::vector<Row> Rows(const std::string& select) {
        db::Query query(database, transaction, select);
        std::vector<Row> rows;
        while (query.Next()) rows.push_back(query.Current());
        return rows;
    }

    std::unique_ptr<ConfigDatabase> fixture;
    db::Database database;
    db::Transaction transaction{database};
};

TEST_P(QueryTest, ReadsEveryRowWithTheBytesAsStoredAndNullAsNoValue) {
    Execute("insert into COMUNI (CODICE, PROVINCIA, COMUNE, CAP) values ('D537', 'AO', 'F\xE9NIS', '11020')");
    Execute("insert into COMUNI (CODICE, COMUNE) values ('Z100', 'ALBANIA')");
    EXPECT_THAT(Rows("select CODICE, PROVINCIA, COMUNE, CAP, PREFISSO from COMUNI order by CODICE"),
                ElementsAre(Row{"D537", "AO", "F\xE9NIS", "11020", std::nullopt},
                            Row{"Z100", std::nullopt, "ALBANIA", std::nullopt, std::nullopt}));
}

TEST_P(QueryTest, SeesWhatItsOwnTransactionWroteAndDeletedBeforeTheCommit) {
    Execute("insert into COMUNI (CODICE, COMUNE) values ('H501', 'ROMA')");
    EXPECT_THAT(Rows("select CODICE from COMUNI"), ElementsAre(Row{"H501"}));
    Execute("delete from COMUNI");
    // A count over an empty table is still one row, holding "0", not an empty result.
    EXPECT_THAT(Rows("select count(*) from COMUNI"), ElementsAre(Row{"0"}));
}

TEST_P(QueryTest, GivesColumnsThatArentTextAsTheServerWritesThem) {
    db::Query query(database, transaction,
                    "select cast('AB' as char(4)) as PADDED, 42, cast(12.5 as numeric(9,2)), cast(null as integer) "
                    "from RDB$DATABASE");
    // The alias is the column's name, and it is known before the first Next.
    EXPECT_EQ(query.Columns().at(0).name, "PADDED");
    ASSERT_TRUE(query.Next());
    // char(4) pads AB with two blanks, and two decimals turn 12.5 into "12.50".
    EXPECT_THAT(query.Current(), ElementsAre("AB  ", "42", "12.50", std::nullopt));
    EXPECT_FALSE(query.Next());
}

TEST_P(QueryTest, ASelectWithoutRowsEndsAtOnce) {
    db::Query query(database, transaction, "select CODICE from COMUNI");
    EXPECT_FALSE(query.Next());
    // With no row to stand on, Current is an empty row, not one filled with nulls.
    EXPECT_TRUE(query.Current().empty());
}

TEST_P(QueryTest, AnUnknownTableRaisesTheServersTextWhenPrepared) {
    try {
        // The constructor alone must raise the error; Next is never called.
        db::Query query(database, transaction, "select * from NESSUNA");
        FAIL() << "a select of a missing table ran";
    } catch (const db::DatabaseError& error) {
        EXPECT_EQ(error.ErrorStage(), db::DatabaseError::Stage::Prepare);
        EXPECT_THAT(error.what(), HasSubstr("NESSUNA"));
    }
    // The transaction goes on.
    EXPECT_THAT(Rows("select count(*) from COMUNI"), ElementsAre(Row{"0"}));
}

INSTANTIATE_TEST_SUITE_P(Where, QueryTest, testing::Values(Where::Embedded, Where::Server), WhereName);

}  // namespace
