/*
 * Runs db::Transaction against a real database to pin down how its work ends, how it meets locks
 * and how table reservations behave. The fixture opens one connection and starts one transaction
 * before each test body; tests that need a rival open a second connection to the same database.
 * Everything runs on one thread, so a rival's lock stays until the test itself ends that
 * transaction. Results are mostly read back through the fixture, after the transactions under test
 * have ended.
 */
#include "db/Transaction.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Select.h"
#include "db/Statement.h"
#include "fixtures/ConfigDatabase.h"
#include "support/CaseName.h"

namespace {

// Takes its connection and transaction as arguments, so a test can run SQL for a rival as well as
// for the fixture's own pair. The statement object is gone before the call returns, also when
// ExecQuery throws.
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
        database.Open();
        // Each test body begins with this transaction active. A test that wants to reserve a table
        // has to end it first, because the reservation is taken by the next Start.
        transaction.Start();
    }

    // Hides the free function of the same name inside the tests, which is why they write ::Execute
    // to reach another connection or transaction.
    void Execute(const std::string& sql) { ::Execute(database, transaction, sql); }

    // CODICE is the table's key, so a second call while the row is there fails as a duplicate.
    void InsertRoma() { Execute("insert into COMUNI (CODICE, COMUNE) values ('H501', 'ROMA')"); }

    // Declaration order matters: members are destroyed in reverse, so the transaction goes before
    // its database, and both go before the fixture that provides the database.
    ConfigDatabase fixture;
    db::Database database;
    db::Transaction transaction{database};
};

TEST_F(TransactionTest, RollbackDropsTheWork) {
    InsertRoma();
    transaction.Rollback();
    EXPECT_FALSE(transaction.Active());
    database.Close();
    EXPECT_EQ(fixture.Count(), 0);
}

// How a transaction can end without its commit.
struct UnfinishedCase {
    const char* name;
    // Ends `transaction`, which has done its work, in `database`.
    void (*end)(db::Database& database, std::unique_ptr<db::Transaction>& transaction);
};

const UnfinishedCase kUnfinishedCases[] = {
    {"Destroyed", [](db::Database&, std::unique_ptr<db::Transaction>& transaction) { transaction.reset(); }},
    {"ItsDatabaseClosed", [](db::Database& database, std::unique_ptr<db::Transaction>&) { database.Close(); }},
    {"AnErrorUnwindingThroughItsOwner",
     [](db::Database&, std::unique_ptr<db::Transaction>& transaction) {
         try {
             // Moving the transaction into a local of the try block makes the throw destroy it
             // during unwinding, before the handler is entered.
             const std::unique_ptr<db::Transaction> owned = std::move(transaction);
             throw std::runtime_error("the refresh failed");
         } catch (const std::runtime_error&) {
         }
     }},
};

class UnfinishedTransactionTest : public TransactionTest, public testing::WithParamInterface<UnfinishedCase> {};

// Work never committed never lands: the table keeps what it had.
TEST_P(UnfinishedTransactionTest, LeavesTheTableAsItWas) {
    InsertRoma();
    // Makes ROMA permanent, so the unfinished transaction has a committed row to delete and the
    // final query has something to find.
    transaction.Commit();
    auto unfinished = std::make_unique<db::Transaction>(database);
    unfinished->Start();
    ::Execute(database, *unfinished, "delete from COMUNI");
    ::Execute(database, *unfinished, "insert into COMUNI (CODICE, COMUNE) values ('A074', 'AGLIE''')");

    GetParam().end(database, unfinished);

    // For ItsDatabaseClosed this is the second Close in a row, so the test also needs Close to
    // accept a database that is already closed.
    database.Close();
    EXPECT_EQ(fixture.Query("select CODICE, COMUNE from COMUNI"),
              (std::vector<ConfigDatabase::Row>{{std::string("H501"), std::string("ROMA")}}));
}

INSTANTIATE_TEST_SUITE_P(Endings, UnfinishedTransactionTest, testing::ValuesIn(kUnfinishedCases), CaseName());

TEST_F(TransactionTest, AFailedStatementLeavesTheTransactionUsable) {
    InsertRoma();
    EXPECT_THROW(InsertRoma(), db::DatabaseError);  // duplicate key
    // In SQL the doubled quote stands for one apostrophe: the stored name is AGLIE'.
    Execute("insert into COMUNI (CODICE, COMUNE) values ('A074', 'AGLIE''')");
    transaction.Commit();
    // ROMA from before the failed statement plus AGLIE' from after it: the error undid only its
    // own insert.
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
        // The table's only row is H501, which the holder has updated and not committed, so the
        // deletion must run into that lock.
        Execute("Delete from Comuni");
        // FAIL records the failure and returns from the test instead of throwing, so the handler
        // below can't swallow it.
        FAIL() << "deleted a row another transaction holds";
    } catch (const db::DatabaseError& error) {
        EXPECT_THAT(error.what(), testing::HasSubstr("lock"));
    }
    holder.Rollback();
}

TEST_F(TransactionTest, CallsOutOfOrderAreUsageErrors) {
    // SetUp has already started this transaction, so this is a second Start. The Commit after it
    // must still work, which shows that the refused call left the transaction active.
    EXPECT_THROW(transaction.Start(), db::UsageError);
    transaction.Commit();
    EXPECT_THROW(transaction.Commit(), db::UsageError);
}

// ---- Tables reserved for protected write ----

// Another connection of the program's own layer to the fixture's database.
struct OtherConnection {
    // `waits`: as on a server with a lock time-out; otherwise a lock held is an error at once.
    explicit OtherConnection(const ConfigDatabase& fixture, bool waits = true) {
        database.SetDatabaseName(fixture.ConnectionString());
        database.SetParams(fixture.Params());
        if (!waits) database.LimitCapabilities({true, false});
        database.Open();
    }
    db::Database database;
    db::Transaction transaction{database};
};

// What holds COMUNI when another transaction tries to reserve it.
struct HolderCase {
    const char* name;
    bool reserves;    // the holder reserved the table itself
    const char* sql;  // what the holder changed and has not committed, or nullptr
};

const HolderCase kHolderCases[] = {
    {"AnotherReservation", true, nullptr},
    {"AnUncommittedInsert", false, "insert into COMUNI (CODICE, COMUNE) values ('A074', 'AGLIE''')"},
    {"AnUncommittedUpdate", false, "update COMUNI set COMUNE = 'ROMA CAPITALE' where CODICE = 'H501'"},
};

class ReservationTest : public TransactionTest, public testing::WithParamInterface<HolderCase> {};

// The reservation is turned away at once, though the server knows a lock
// time-out, and is granted once the holder has ended.
TEST_P(ReservationTest, AHeldTableTurnsTheReservationAwayAtOnceUntilTheHolderEnds) {
    InsertRoma();
    transaction.Commit();
    // Only notes the wish while no transaction is active; the Start below takes the table.
    if (GetParam().reserves) transaction.ReserveForProtectedWrite("COMUNI");
    transaction.Start();
    // AnotherReservation has no SQL: there the reservation alone must keep the other transaction
    // out, without a changed row.
    if (GetParam().sql) Execute(GetParam().sql);

    OtherConnection other(fixture);
    other.transaction.ReserveForProtectedWrite("COMUNI");
    try {
        other.transaction.Start();
        FAIL() << "reserved a table another transaction holds";
    } catch (const db::DatabaseError& error) {
        EXPECT_TRUE(error.LockConflict());
        EXPECT_THAT(error.what(), testing::HasSubstr("lock conflict on no wait transaction"));
    }
    // A refused Start must leave the object inactive, or the second Start below would be a usage
    // error.
    EXPECT_FALSE(other.transaction.Active());

    transaction.Rollback();
    other.transaction.Start();
    EXPECT_TRUE(other.transaction.Active());
}

INSTANTIATE_TEST_SUITE_P(Holders, ReservationTest, testing::ValuesIn(kHolderCases), CaseName());

TEST_F(TransactionTest, OthersReadAReservedTableButCantWriteIt) {
    InsertRoma();
    transaction.Commit();
    transaction.ReserveForProtectedWrite("COMUNI");
    transaction.Start();
    Execute("delete from COMUNI");

    OtherConnection reader(fixture);
    reader.transaction.Start();
    // The reader still sees ROMA, because the deletion above isn't committed yet.
    EXPECT_EQ(db::SelectOneRow(reader.database, reader.transaction, "select COMUNE from COMUNI", 1,
                               db::Database::kSqlDialect),
              db::TextRow{"ROMA"});

    // Without waiting: the transaction in the way ends only further down on this same thread, so a
    // wait could never be rewarded.
    OtherConnection writer(fixture, false);
    writer.transaction.Start();
    try {
        ::Execute(writer.database, writer.transaction, "insert into COMUNI (CODICE, COMUNE) values ('A074', 'AGLIE''')");
        FAIL() << "wrote into a table another transaction reserved";
    } catch (const db::DatabaseError& error) {
        EXPECT_TRUE(error.LockConflict());
    }
    writer.transaction.Rollback();
    transaction.Commit();
    // Zero means both that the reserving transaction's deletion was committed and that the
    // writer's row never landed.
    EXPECT_EQ(fixture.Count(), 0);
}

TEST_F(TransactionTest, ReservingATableTheDatabaseLacksIsRefusedNamingIt) {
    transaction.Commit();
    // An unknown name isn't refused here, outside the try block, but by Start, when the server
    // looks for the table.
    transaction.ReserveForProtectedWrite("NESSUNA");
    try {
        transaction.Start();
        FAIL() << "reserved a table that doesn't exist";
    } catch (const db::DatabaseError& error) {
        EXPECT_TRUE(error.ReservedTableUnknown());
        EXPECT_FALSE(error.LockConflict());
        EXPECT_THAT(error.what(), testing::HasSubstr("NESSUNA"));
    }
    EXPECT_FALSE(transaction.Active());
}

}  // namespace
