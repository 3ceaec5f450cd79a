#include "db/BatchInsert.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/refresh/ComuniStatements.h"
#include "db/DataSet.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/DbTestSupport.h"
#include "db/Transaction.h"

using testing::ElementsAre;
using Row = ConfigDatabase::Row;
using Variant = ConfigDatabase::Variant;
using Where = ConfigDatabase::Where;

namespace {

// A data set over COMUNI, whose trigger logs in table ARRIVI each row in the
// order it arrives.
class BatchInsertTest : public testing::TestWithParam<Where> {
protected:
    void Open(Variant variant = Variant::Standard, const std::string& sql = "") {
        fixture = std::make_unique<ConfigDatabase>(variant, GetParam());
        fixture->Run(std::string(ConfigDatabase::kArrivalLogSql) + "\n" + sql);
        database.SetDatabaseName(fixture->ConnectionString());
        database.SetParams(fixture->Params());
        database.Open();
        comuni.SelectSQL = ComuniStatements::kSelect;
        comuni.InsertSQL = ComuniStatements::kInsert;
        comuni.Open();
    }

    std::vector<std::string> Arrived() const {
        std::vector<std::string> codes;
        for (const auto& row : fixture->Query("select CODICE from ARRIVI order by N")) codes.push_back(*row[0]);
        return codes;
    }

    std::unique_ptr<ConfigDatabase> fixture;
    db::Database database;
    db::Transaction transaction{database};
    db::DataSet comuni{database, transaction};
};

// "C" and three letters or digits: 46,656 codes that fit CODICE.
std::string Code(size_t n) {
    const char* digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    return std::string("C") + digits[n / 1296 % 36] + digits[n / 36 % 36] + digits[n % 36];
}

TEST_P(BatchInsertTest, ABlockWritesItsRowsInOrderWithTheirBytesAndNulls) {
    SKIP_WITHOUT_SERVER(GetParam());
    Open();
    db::BatchInsert batch(comuni);
    EXPECT_GT(batch.BatchRows(), 1u);
    EXPECT_TRUE(batch.WritesBlocks());
    EXPECT_THAT(batch.Write({{{"CODICE", "H501"}, {"PROVINCIA", "RM"}, {"COMUNE", "ROMA"}, {"CAP", "00100"}},
                             {{"CODICE", "D537"}, {"COMUNE", "F\xE9NIS"}, {"CAP", ""}},
                             {{"codice", "A074"}, {"comune", "AGLIE'"}, {"Prefisso", "011"}}}),
                testing::IsEmpty());
    transaction.Commit();
    EXPECT_THAT(Arrived(), ElementsAre("H501", "D537", "A074"));
    EXPECT_THAT(fixture->Query("select CODICE, PROVINCIA, COMUNE, CAP, PREFISSO from COMUNI order by CODICE"),
                ElementsAre(Row{"A074", std::nullopt, "AGLIE'", std::nullopt, "011"},
                            Row{"D537", std::nullopt, "F\xE9NIS", std::nullopt, std::nullopt},
                            Row{"H501", "RM", "ROMA", "00100", std::nullopt}));
}

// Whatever refuses a row, the block writes the others, in order, and names it.
TEST_P(BatchInsertTest, ARefusedRowCostsOnlyItselfAndTheTransactionStaysUsable) {
    SKIP_WITHOUT_SERVER(GetParam());
    Open(Variant::RefusingTrigger, "insert into RIFIUTATI values ('A004');");
    db::BatchInsert batch(comuni);
    const std::vector<db::BatchInsert::Row> rows = {
        {{"CODICE", "A001"}},
        {{"CODICE", "A002"}},
        {{"CODICE", "A001"}},                       // a duplicate key
        {{"CODICE", "A003"}, {"PROVINCIA", "XYZ"}},  // longer than its column
        {{"CODICE", "A004"}},                       // a trigger's exception
        {{"COMUNE", "SENZA CODICE"}},               // NULL in a NOT NULL column
        {{"CODICE", "A005"}},
    };
    EXPECT_THAT(batch.Write(rows), ElementsAre(2, 3, 4, 5));
    EXPECT_THAT(batch.Write({{{"CODICE", "A006"}}, {{"CODICE", "A002"}}}), ElementsAre(1));
    transaction.Commit();
    EXPECT_THAT(Arrived(), ElementsAre("A001", "A002", "A005", "A006"));
}

// A full block, its rows as long as the columns allow: each packed text is
// as full as it gets, and rows refused on either side of the texts' seams and
// at the very end are named by their own index.
TEST_P(BatchInsertTest, AFullBlockOfTheLongestRowsKeepsEveryValueAndItsOrder) {
    SKIP_WITHOUT_SERVER(GetParam());
    Open(Variant::RefusingTrigger);
    db::BatchInsert batch(comuni);
    const size_t count = batch.BatchRows();
    ASSERT_GT(count, 1000u);
    std::vector<db::BatchInsert::Row> rows;
    std::vector<size_t> refusals;
    std::vector<std::string> expected;
    std::string refusedCodes;
    for (size_t i = 0; i < count; ++i) {
        const std::string code = Code(i);
        std::string name = "COMUNE " + code + " \xC0\xE8\xEC\xF2\xF9";
        name.resize(35, 'X');
        rows.push_back({{"CODICE", code}, {"PROVINCIA", "XY"}, {"COMUNE", name}, {"CAP", "12345"}, {"PREFISSO", "123456"}});
        if (i % 97 == 0 || i == count - 1) {
            refusals.push_back(i);
            refusedCodes += "insert into RIFIUTATI values ('" + code + "');\n";
        } else {
            expected.push_back(code);
        }
    }
    database.Close();
    fixture->Run(refusedCodes);
    database.Open();
    comuni.Open();
    db::BatchInsert again(comuni);
    EXPECT_EQ(again.Write(rows), refusals);
    transaction.Commit();
    EXPECT_EQ(Arrived(), expected);
    const auto some = fixture->Query("select CODICE, PROVINCIA, COMUNE, CAP, PREFISSO from COMUNI where CODICE = '" +
                                     Code(count - 2) + "'");
    EXPECT_THAT(some, ElementsAre(Row{Code(count - 2), "XY", rows[count - 2][2].second, "12345", "123456"}));
}

// PREFISSO of any type: a column that isn't text takes the text it is given,
// which the server converts, and NULL as the refresh gives it.
TEST_P(BatchInsertTest, AColumnThatIsntTextStillTakesBlocks) {
    SKIP_WITHOUT_SERVER(GetParam());
    Open(Variant::Standard, "alter table COMUNI drop PREFISSO;\nalter table COMUNI add PREFISSO integer;");
    db::BatchInsert batch(comuni);
    EXPECT_GT(batch.BatchRows(), 1u);
    EXPECT_THAT(batch.Write({{{"CODICE", "A001"}, {"COMUNE", "UNO"}},
                             {{"CODICE", "A002"}, {"PREFISSO", "no"}},
                             {{"CODICE", "A003"}, {"PREFISSO", "42"}}}),
                ElementsAre(1));
    transaction.Commit();
    EXPECT_THAT(fixture->Query("select CODICE, COMUNE, PREFISSO from COMUNI order by CODICE"),
                ElementsAre(Row{"A001", "UNO", std::nullopt}, Row{"A003", std::nullopt, "42"}));
}

TEST_P(BatchInsertTest, AColumnTheTableLacksIsAnErrorNamingIt) {
    SKIP_WITHOUT_SERVER(GetParam());
    Open(Variant::MissingComune);
    db::BatchInsert batch(comuni);
    EXPECT_EQ(batch.BatchRows(), 1u);  // the insert names a column the select lacks: no block can be formed
    EXPECT_FALSE(batch.WritesBlocks());
    EXPECT_THROW(batch.Write({{{"CODICE", "A001"}}}), db::UsageError);
    try {
        WriteAsTheRefreshDoes(batch, comuni, {{{"CODICE", "A001"}, {"COMUNE", "X"}}});
        FAIL();
    } catch (const db::Error& error) {
        EXPECT_THAT(error.what(), testing::HasSubstr("COMUNE"));
    }
}

// An insert the server takes alone but not inside a block (RETURNING without INTO).
TEST_P(BatchInsertTest, ABlockTheServerWontRunIsNotTriedAgainOnThatConnection) {
    SKIP_WITHOUT_SERVER(GetParam());
    Open();
    comuni.InsertSQL = {"insert into COMUNI (CODICE, COMUNE) values (:CODICE, :COMUNE) returning CODICE"};
    {
        db::BatchInsert batch(comuni);
        ASSERT_GT(batch.BatchRows(), 1u);
        try {
            batch.Write({{{"CODICE", "A001"}}, {{"CODICE", "A002"}}});
            FAIL() << "the block ran";
        } catch (const db::DatabaseError&) {
            FAIL() << "raised as a refusal of the rows";
        } catch (const db::Error& error) {
            EXPECT_THAT(error.what(), testing::HasSubstr("Dynamic SQL Error"));  // the server's own text
        }
        EXPECT_EQ(batch.BatchRows(), 1u);
        EXPECT_THAT(WriteAsTheRefreshDoes(batch, comuni, {{{"CODICE", "A001"}}}), testing::IsEmpty());
    }
    EXPECT_EQ(db::BatchInsert(comuni).BatchRows(), 1u);
    transaction.Commit();
    EXPECT_EQ(fixture->Count(), 1);

    database.Close();  // a new connection asks the server again
    database.Open();
    comuni.Open();
    EXPECT_GT(db::BatchInsert(comuni).BatchRows(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Where, BatchInsertTest, testing::Values(Where::Embedded, Where::Server), WhereName);

}  // namespace
