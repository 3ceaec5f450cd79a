#include "db/DataSet.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/refresh/ComuniStatements.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/DbTestSupport.h"
#include "db/Transaction.h"

using testing::HasSubstr;
using Row = ConfigDatabase::Row;
using Variant = ConfigDatabase::Variant;
using Where = ConfigDatabase::Where;

namespace {

// A data set over COMUNI with the applications' statements, on an open connection.
class DataSetTest : public testing::TestWithParam<Where> {
protected:
    // Called by the tests, not by SetUp, so that each can choose its variant of the table, and
    // only after the skip. The connection must be open and SelectSQL set before comuni.Open(),
    // which takes the columns from that select.
    void Connect(Variant variant = Variant::Standard) {
        fixture = std::make_unique<ConfigDatabase>(variant, GetParam());
        database.SetDatabaseName(fixture->ConnectionString());
        database.SetParams(fixture->Params());
        database.Open();
        comuni.SelectSQL = ComuniStatements::kSelect;
        comuni.InsertSQL = ComuniStatements::kInsert;
        comuni.Open();
    }

    // Leaves the row uncommitted. When Post throws, the row is still being appended, and the
    // caller must Cancel it before writing another.
    void Write(const std::vector<std::pair<std::string, std::string>>& values) {
        comuni.Append();
        for (const auto& [column, text] : values) comuni.SetValue(column, text);
        comuni.Post();
    }

    std::vector<Row> Table() {
        return fixture->Query("select CODICE, PROVINCIA, COMUNE, CAP, PREFISSO from COMUNI order by CODICE");
    }

    // Declared first, so destroyed last: the data set, the transaction and the connection are gone
    // before the fixture they work on.
    std::unique_ptr<ConfigDatabase> fixture;
    db::Database database;
    db::Transaction transaction{database};
    db::DataSet comuni{database, transaction};
};

TEST_P(DataSetTest, OpenLearnsTheColumnsOfTheSelect) {
    SKIP_WITHOUT_SERVER(GetParam());
    Connect();
    std::vector<std::string> names;
    for (const auto& column : comuni.Columns()) names.push_back(column.name);
    EXPECT_THAT(names, testing::ElementsAre("CODICE", "PROVINCIA", "COMUNE", "CAP", "PREFISSO"));
    // Index 2 is COMUNE. The length comes from the column's declaration, as the table has no rows
    // here.
    EXPECT_EQ(comuni.Columns()[2].length, 35u);
}

// The columns are learnt once per connection: a table changed between two
// connections is seen as it is now.
TEST_P(DataSetTest, OpenOnANewConnectionLearnsTheColumnsAnew) {
    SKIP_WITHOUT_SERVER(GetParam());
    Connect();
    comuni.Close();
    comuni.Open();
    EXPECT_EQ(comuni.Columns().size(), 5u);
    // The table changes while this connection is closed. The next one must show both changes: a
    // sixth column, and COMUNE grown from 35 to 40.
    database.Close();
    fixture->Run("alter table COMUNI add REGIONE varchar(3);\nalter table COMUNI alter COMUNE type varchar(40);");
    database.Open();
    comuni.Open();
    ASSERT_EQ(comuni.Columns().size(), 6u);
    EXPECT_EQ(comuni.Columns()[2].length, 40u);
    EXPECT_EQ(comuni.Columns()[5].name, "REGIONE");
}

TEST_P(DataSetTest, WritesWindows1252BytesUnchangedAndUnsetOrEmptyColumnsAsNull) {
    SKIP_WITHOUT_SERVER(GetParam());
    Connect();
    Write({{"CODICE", "D537"}, {"PROVINCIA", ""}, {"COMUNE", "F\xE9NIS"}});
    transaction.Commit();
    EXPECT_THAT(Table(), testing::ElementsAre(Row{"D537", std::nullopt, "F\xE9NIS", std::nullopt, std::nullopt}));
    EXPECT_EQ(*fixture->Query("select octet_length(COMUNE) from COMUNI").at(0).at(0), "5");
}

TEST_P(DataSetTest, ARefusedPostKeepsTheTransactionUsableAndTheOtherRows) {
    SKIP_WITHOUT_SERVER(GetParam());
    Connect();
    Write({{"CODICE", "H501"}, {"COMUNE", "ROMA"}});
    try {
        Write({{"CODICE", "H501"}, {"COMUNE", "ROMA DOPPIA"}});
        FAIL() << "a duplicate key was written";
    } catch (const db::DatabaseError& error) {
        EXPECT_THAT(error.what(), HasSubstr("PRIMARY or UNIQUE KEY"));
    }
    // The refused row stays pending after the error, so Cancel has to drop it before the next
    // Append.
    EXPECT_TRUE(comuni.Appending());
    comuni.Cancel();
    Write({{"CODICE", "A074"}, {"COMUNE", "AGLIE'"}});
    transaction.Commit();
    EXPECT_EQ(Table().size(), 2u);
    // A074 sorts before H501, so row 1 is H501, and its column 2 still holds the first name, not
    // the refused one.
    EXPECT_EQ(*Table()[1][2], "ROMA");
}

TEST_P(DataSetTest, ATextLongerThanItsColumnIsRefused) {
    SKIP_WITHOUT_SERVER(GetParam());
    Connect();
    comuni.Append();
    // SetValue stands outside the expectation: it must accept the five characters, and the refusal
    // must come from Post.
    comuni.SetValue("CODICE", "H5011");
    EXPECT_THROW(comuni.Post(), db::DatabaseError);
}

TEST_P(DataSetTest, AColumnTheTableLacksRaisesAnErrorNamingIt) {
    SKIP_WITHOUT_SERVER(GetParam());
    Connect(Variant::MissingComune);
    comuni.Append();
    comuni.SetValue("CODICE", "A074");
    try {
        // Opening the data set has already succeeded without COMUNE; the error is due here, when a
        // value is set for it.
        comuni.SetValue("COMUNE", "AGLIE'");
        FAIL() << "set a missing column";
    } catch (const db::Error& error) {
        EXPECT_THAT(error.what(), HasSubstr("COMUNE"));
    }
}

TEST_P(DataSetTest, ClosingDropsTheRowBeingAppended) {
    SKIP_WITHOUT_SERVER(GetParam());
    Connect();
    comuni.Append();
    comuni.SetValue("CODICE", "H501");
    // The connection is closed here, not the data set, with the row neither posted nor cancelled;
    // the data set must follow.
    database.Close();
    EXPECT_FALSE(comuni.Active());
    EXPECT_FALSE(comuni.Appending());
    EXPECT_EQ(fixture->Count(), 0);

    database.Open();  // and the data set works again on the new connection
    comuni.Open();
    Write({{"CODICE", "H501"}, {"COMUNE", "ROMA"}});
    transaction.Commit();
    database.Close();
    EXPECT_EQ(fixture->Count(), 1);
}

INSTANTIATE_TEST_SUITE_P(Where, DataSetTest, testing::Values(Where::Embedded, Where::Server), WhereName);

// A text column's length in characters, whatever its character set and the
// connection's: the server describes a column in bytes, in the column's own
// character set or, with a connection character set, in that one.
TEST(ColumnCharactersTest, AreTheDeclaredLengthWhateverTheCharacterSets) {
    ConfigDatabase fixture;
    fixture.Run("create table FORME (N varchar(30), U varchar(30) character set UTF8,"
                " K char(4) character set UTF8 collate UNICODE_CI, F varchar(3) character set UNICODE_FSS,"
                " O varchar(10) character set OCTETS, W varchar(7) character set WIN1252 collate PXW_INTL,"
                " G varchar(6) character set GB18030, S varchar(5) character set SJIS_0208);");
    const std::vector<unsigned> declared = {30, 30, 4, 3, 10, 7, 6, 5};
    for (const char* connection : {"", "WIN1252", "UTF8"}) {
        SCOPED_TRACE(std::string("connection character set: ") + connection);
        db::Database database;
        db::Transaction transaction{database};
        db::DataSet forme{database, transaction};
        database.SetDatabaseName(fixture.ConnectionString());
        database.SetParams(fixture.Params());
        if (*connection) database.SetConnectionCharacterSet(connection);
        database.Open();
        forme.SelectSQL = {"select * from FORME"};
        forme.Open();
        std::vector<unsigned> characters;
        for (const auto& column : forme.Columns()) {
            EXPECT_TRUE(column.IsText()) << column.name;
            characters.push_back(column.Characters());
        }
        EXPECT_EQ(characters, declared);
    }
}

}  // namespace
