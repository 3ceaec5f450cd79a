#pragma once

#include <memory>
#include <string>
#include <vector>

namespace db {

class Database;
struct TransactionHandle;

// A read-committed write transaction on one Database. Where the server knows
// a lock time-out (Firebird 2.0 and later) it waits at most
// kLockTimeoutSeconds for a row another transaction holds; elsewhere it
// doesn't wait at all. Either way a held row ends in the server's
// lock-conflict error instead of a frozen program.
// A transaction that reserves tables (ReserveForProtectedWrite) never waits,
// on any server: its start fails at once when another transaction holds one
// of them, and once started no other one can hold rows of them.
// Only Commit() makes its work permanent: a transaction still active when it
// is destroyed (an exception unwinding through its owner included), or when
// its database closes, is rolled back, so work left unfinished never lands.
class Transaction {
public:
    static constexpr int kLockTimeoutSeconds = 10;

    explicit Transaction(Database& database);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    Database& DefaultDatabase() const { return database_; }

    // From the next Start() on, reserves `table` (its name as the system
    // tables hold it, upper case for an ordinary name) for protected write:
    // other transactions may still read it, none may write it until this one
    // ends (reserving it again changes nothing). Start() then raises the server's lock conflict
    // (DatabaseError::LockConflict) when another transaction has reserved the
    // table or changed rows of it and not yet ended, and
    // DatabaseError::ReservedTableUnknown when the database has no such table
    // (or view, whose tables are reserved).
    void ReserveForProtectedWrite(const std::string& table);

    // Starts the transaction; raises db::UsageError when the database isn't
    // connected or the transaction is already active.
    void Start();
    bool Active() const;
    void Commit();
    // Raises the server's error when it fails, yet the transaction is over
    // then too: a server that can't roll back has lost it.
    void Rollback();
    // Rolls an active transaction back, ignoring a failure; never throws.
    void RollbackIfActive() noexcept;

    // For db/ internals: raises db::UsageError when not active.
    TransactionHandle& Handle() const;

private:
    void RequireActive(const char* call) const;

    Database& database_;
    std::unique_ptr<TransactionHandle> handle_;
    std::vector<std::string> protectedWriteTables_;
};

}  // namespace db
