#include "db/Transaction.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Statement.h"
#include "fixtures/ConfigDatabase.h"

namespace {

void Execute(db::Database& database, db::Transaction& transaction, const std::string& sql) {
    db::Statement statement(database, transaction);
    statement.SetSql(sql);
    statement.ExecQuery();
}

class TransactionTest : public testing::Test {
protected:
    void SetUp() override {
        database.SetDatabaseName(fixture.ConnectionString());
        database.SetParams(fixture.Params());
        database.SetDefaultTransaction(&transaction);
        database.Open();
        transaction.Start();
    }

    void Execute(const std::string& sql) { ::Execute(database, transaction, sql); }

    void InsertRoma() { Execute("insert into COMUNI (CODICE, COMUNE) values ('H501', 'ROMA')"); }

    ConfigDatabase fixture;
    db::Database database;
    db::Transaction transaction{database};
};

TEST_F(TransactionTest, CommitRetainingMakesWorkPermanentAndStaysActive) {
    InsertRoma();
    transaction.CommitRetaining();
    EXPECT_TRUE(transaction.Active());
    transaction.Rollback();  // can't undo what was committed
    EXPECT_EQ(fixture.Count(), 1);
}

TEST_F(TransactionTest, RollbackDropsTheWork) {
    InsertRoma();
    transaction.Rollback();
    EXPECT_FALSE(transaction.Active());
    database.Close();
    EXPECT_EQ(fixture.Count(), 0);
}

TEST_F(TransactionTest, ClosingTheDatabaseCommitsAnActiveTransaction) {
    InsertRoma();
    database.Close();
    EXPECT_FALSE(transaction.Active());
    EXPECT_EQ(fixture.Count(), 1);
}

TEST_F(TransactionTest, DestroyingAnActiveTransactionCommitsIt) {
    {
        db::Transaction second(database);
        second.Start();
        ::Execute(database, second, "insert into COMUNI (CODICE, COMUNE) values ('A074', 'AGLIE''')");
    }
    database.Close();
    EXPECT_EQ(fixture.Count(), 1);
}

TEST_F(TransactionTest, AFailedStatementLeavesTheTransactionUsable) {
    InsertRoma();
    EXPECT_THROW(InsertRoma(), db::DatabaseError);  // duplicate key
    Execute("insert into COMUNI (CODICE, COMUNE) values ('A074', 'AGLIE''')");
    transaction.Commit();
    EXPECT_EQ(fixture.Count(), 2);
}

TEST_F(TransactionTest, ALockConflictRaisesTheServersErrorInsteadOfWaitingForever) {
    InsertRoma();
    transaction.Commit();
    db::Database other;
    other.SetDatabaseName(fixture.ConnectionString());
    other.SetParams(fixture.Params());
    other.Open();
    db::Transaction holder(other);
    holder.Start();
    ::Execute(other, holder, "update COMUNI set COMUNE = 'ROMA CAPITALE' where CODICE = 'H501'");

    transaction.Start();
    try {
        Execute("Delete from Comuni");
        FAIL() << "deleted a row another transaction holds";
    } catch (const db::DatabaseError& error) {
        EXPECT_THAT(error.what(), testing::HasSubstr("lock"));
    }
    holder.Rollback();
}

TEST_F(TransactionTest, CallsOutOfOrderAreUsageErrors) {
    EXPECT_THROW(transaction.Start(), db::UsageError);
    transaction.Commit();
    EXPECT_THROW(transaction.CommitRetaining(), db::UsageError);
}

}  // namespace
