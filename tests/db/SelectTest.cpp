/*
 * Checks the two helpers that run a select and return text: SelectRows gives a list that may be
 * empty, while SelectOneRow demands exactly one row. SetUp stores two rows through the fixture,
 * then opens the program's connection and starts the transaction that the selects and statements
 * share. The fixture reads outside that transaction, which lets a test tell written rows from
 * committed ones. The last test covers quoted table names, which need a dialect other than the
 * connection's.
 */
#include "db/Select.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/DbTestSupport.h"
#include "db/Statement.h"
#include "db/Transaction.h"

using testing::ElementsAre;
using testing::HasSubstr;
using db::TextRow;
using Where = ConfigDatabase::Where;

namespace {

// Selects over the program's own connection (SQL dialect 1) to a table with
// two rows.
class SelectTest : public testing::TestWithParam<Where> {
protected:
    void SetUp() override {
        SKIP_WITHOUT_SERVER(GetParam());
        fixture = std::make_unique<ConfigDatabase>(ConfigDatabase::Variant::Standard, GetParam());
        // Written through the fixture before the connection opens, so the rows are committed data
        // for the tests.
        fixture->Run("insert into COMUNI (CODICE, COMUNE, CAP) values ('H501', 'ROMA', '00100');\n"
                     "insert into COMUNI (CODICE, COMUNE) values ('D537', 'F\xE9NIS');");
        database.SetDatabaseName(fixture->ConnectionString());
        database.SetParams(fixture->Params());
        database.Open();
        transaction.Start();
    }

    // `columns` is the number of items in the select: a count and a max need 2, a single value the
    // default.
    TextRow OneRow(const std::string& sql, short columns = 1, int dialect = db::Database::kSqlDialect) {
        return db::SelectOneRow(database, transaction, sql, columns, dialect);
    }

    std::unique_ptr<ConfigDatabase> fixture;
    db::Database database;
    db::Transaction transaction{database};
};

TEST_P(SelectTest, RowsComeInOrderAsTextWithNullsApart) {
    const auto rows = db::SelectRows(database, transaction,
                                     "select CODICE, COMUNE, CAP, octet_length(COMUNE) from COMUNI order by CODICE",
                                     db::Database::kSqlDialect);
    // D537 was inserted second but sorts first. Its name is five bytes long, as the accented
    // letter is stored in one.
    EXPECT_THAT(rows, ElementsAre(TextRow{"D537", "F\xE9NIS", std::nullopt, "5"},
                                  TextRow{"H501", "ROMA", "00100", "4"}));
    // No match is an empty list here, where SelectOneRow raises an error.
    EXPECT_TRUE(db::SelectRows(database, transaction, "select CODICE from COMUNI where 1 = 0",
                               db::Database::kSqlDialect)
                    .empty());
}

TEST_P(SelectTest, OneRowIsTheSelectsOnlyRowAndAnythingElseAnError) {
    EXPECT_EQ(OneRow("select count(*), max(CODICE) from COMUNI", 2), (TextRow{"2", "H501"}));
    // A null value is still a row: one column without a value, not a missing row.
    EXPECT_EQ(OneRow("select CAP from COMUNI where CODICE = 'D537'"), TextRow{std::nullopt});
    EXPECT_THROW(OneRow("select CODICE from COMUNI"), db::DatabaseError);
    EXPECT_THROW(OneRow("select CODICE from COMUNI where 1 = 0"), db::DatabaseError);
}

// A run's log reads the old rows, and counts the new ones, inside the
// refresh's own transaction, before its deletion and before its commit.
TEST_P(SelectTest, SeesWhatItsOwnTransactionWroteAndDeletedBeforeTheCommit) {
    db::Statement statement(database, transaction);
    statement.SetSql("insert into COMUNI (CODICE, COMUNE) values ('A074', 'AGLIE''')");
    statement.ExecQuery();
    // The two rows from SetUp and the new one make 3, before any commit.
    EXPECT_EQ(OneRow("select count(*) from COMUNI"), TextRow{"3"});
    statement.SetSql("delete from COMUNI");
    statement.ExecQuery();
    EXPECT_TRUE(db::SelectRows(database, transaction, "select CODICE from COMUNI", db::Database::kSqlDialect).empty());
    EXPECT_EQ(fixture->Count(), 2);  // nothing committed
}

TEST_P(SelectTest, ValuesThatArentVaryingTextComeAsTheServerWritesThem) {
    const auto rows = db::SelectRows(
        database, transaction,
        "select cast('AB' as char(4)), 42, cast(12.5 as numeric(9,2)), cast(null as integer) from RDB$DATABASE",
        db::Database::kSqlDialect);
    EXPECT_THAT(rows, ElementsAre(TextRow{"AB  ", "42", "12.50", std::nullopt}));
}

// On the dialect-1 connection a statement of the delimited names' dialect
// reads a quoted name as that one name, case and quotes included.
TEST_P(SelectTest, AQuotedNameNamesExactlyOneTable) {
    // Dialect 1 reads double quotes as a string, so this statement passes the dialect in which
    // they delimit a name.
    const auto count = [this](const std::string& table) {
        return OneRow("select count(*) from " + db::QuotedName(table) + " where " + db::QuotedName("CODICE") +
                          " is not null",
                      1, db::kDelimitedNamesDialect);
    };
    EXPECT_EQ(count("COMUNI"), TextRow{"2"});
    // The second name would end the quoting after COMUNI if its own quotes weren't escaped, and
    // the rest would be read as SQL. "Table unknown" shows that the server took each text whole,
    // as one name.
    for (const char* name : {"comuni", "COMUNI\" where 1 = 0 or \"CODICE", "COMUNI\"\""}) {
        SCOPED_TRACE(name);
        try {
            count(name);
            FAIL() << "counted rows of a table of another name";
        } catch (const db::DatabaseError& error) {
            EXPECT_THAT(error.what(), HasSubstr("Table unknown"));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Where, SelectTest, testing::Values(Where::Embedded, Where::Server), WhereName);

}  // namespace
