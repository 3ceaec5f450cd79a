#include "db/BatchInsert.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/ComuniStatements.h"
#include "db/DataSet.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Transaction.h"
#include "fixtures/ConfigDatabase.h"

using testing::ElementsAre;
using Row = ConfigDatabase::Row;

namespace {

class BatchInsertTest : public testing::Test {
protected:
    void Open(ConfigDatabase::Variant variant = ConfigDatabase::Variant::Standard) {
        fixture = std::make_unique<ConfigDatabase>(variant);
        database.SetDatabaseName(fixture->ConnectionString());
        database.SetParams(fixture->Params());
        database.Open();
        comuni.SelectSQL = ComuniStatements::kSelect;
        comuni.InsertSQL = ComuniStatements::kInsert;
        comuni.Open();
    }

    std::unique_ptr<ConfigDatabase> fixture;
    db::Database database;
    db::Transaction transaction{database};
    db::DataSet comuni{database, transaction};
};

TEST_F(BatchInsertTest, ABlockWritesItsRowsInOrderWithTheirBytesAndNulls) {
    Open();
    db::BatchInsert batch(comuni);
    EXPECT_EQ(batch.BatchRows(), db::BatchInsert::kMaxBatchRows);
    batch.Write({{{"CODICE", "D537"}, {"COMUNE", "F\xE9NIS"}, {"CAP", ""}},
                 {{"codice", "H501"}, {"PROVINCIA", "RM"}, {"COMUNE", "ROMA"}, {"CAP", "00100"}}});
    transaction.Commit();
    EXPECT_THAT(fixture->Query("select CODICE, PROVINCIA, COMUNE, CAP, PREFISSO from COMUNI order by CODICE"),
                ElementsAre(Row{"D537", std::nullopt, "F\xE9NIS", std::nullopt, std::nullopt},
                            Row{"H501", "RM", "ROMA", "00100", std::nullopt}));
}

TEST_F(BatchInsertTest, ARefusedBlockWritesNoneOfItsRowsAndLeavesTheTransactionUsable) {
    Open();
    db::BatchInsert batch(comuni);
    EXPECT_THROW(batch.Write({{{"CODICE", "A001"}}, {{"CODICE", "A002"}}, {{"CODICE", "A001"}}}), db::DatabaseError);
    EXPECT_THROW(batch.Write({{{"CODICE", "A003"}}, {{"CODICE", "TROPPO"}}}), db::DatabaseError);
    batch.Write({{{"CODICE", "A004"}}, {{"CODICE", "A005"}}});
    transaction.Commit();
    EXPECT_EQ(fixture->Count(), 2);
}

TEST_F(BatchInsertTest, AColumnTheTableLacksIsAnErrorNamingIt) {
    Open(ConfigDatabase::Variant::MissingComune);
    db::BatchInsert batch(comuni);
    EXPECT_EQ(batch.BatchRows(), 1u);  // the insert names a column the select lacks: no block can be formed
    try {
        batch.Write({{{"CODICE", "A001"}, {"COMUNE", "X"}}});
        FAIL();
    } catch (const db::Error& error) {
        EXPECT_THAT(error.what(), testing::HasSubstr("COMUNE"));
    }
}

TEST_F(BatchInsertTest, ANonTextColumnMeansRowsGoOneByOne) {
    Open();
    database.Close();
    fixture->Run("alter table COMUNI drop PREFISSO;\nalter table COMUNI add PREFISSO integer;");
    database.Open();
    comuni.Open();
    db::BatchInsert batch(comuni);
    EXPECT_EQ(batch.BatchRows(), 1u);
    batch.Write({{{"CODICE", "H501"}, {"COMUNE", "ROMA"}}});
    EXPECT_THROW(batch.Write({{{"CODICE", "H501"}}}), db::DatabaseError);
    EXPECT_FALSE(comuni.Appending());
    transaction.Commit();
    EXPECT_EQ(fixture->Count(), 1);
}

}  // namespace

namespace {

// An insert the server takes alone but not inside a block (RETURNING without INTO).
TEST_F(BatchInsertTest, ABlockThatFailsToPrepareIsNotTriedAgainOnThatConnection) {
    Open();
    comuni.InsertSQL = {"insert into COMUNI (CODICE, COMUNE) values (:CODICE, :COMUNE) returning CODICE"};
    {
        db::BatchInsert batch(comuni);
        ASSERT_GT(batch.BatchRows(), 1u);
        try {
            batch.Write({{{"CODICE", "A001"}}, {{"CODICE", "A002"}}});
            FAIL() << "the block was prepared";
        } catch (const db::DatabaseError&) {
            FAIL() << "raised as a refusal of the rows";
        } catch (const db::Error& error) {
            EXPECT_THAT(error.what(), testing::HasSubstr("Dynamic SQL Error"));  // the server's own text
        }
        EXPECT_EQ(batch.BatchRows(), 1u);
        batch.Write({{{"CODICE", "A001"}}});  // through the data set's insert
    }
    EXPECT_EQ(db::BatchInsert(comuni).BatchRows(), 1u);
    transaction.Commit();
    EXPECT_EQ(fixture->Count(), 1);

    database.Close();  // a new connection asks the server again
    database.Open();
    comuni.Open();
    EXPECT_GT(db::BatchInsert(comuni).BatchRows(), 1u);
}

}  // namespace
