#pragma once

namespace Firebird {
class ITransaction;
}

namespace db {

class Database;

// A read-committed write transaction on one Database. It waits at most
// kLockTimeoutSeconds for a row another transaction holds, then raises the
// server's lock-conflict error instead of freezing the program.
// Its default action is commit: a transaction still active when its database
// closes, or when it is destroyed, is committed (rolled back if that fails).
class Transaction {
public:
    static constexpr int kLockTimeoutSeconds = 10;

    explicit Transaction(Database& database);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    Database& DefaultDatabase() const { return database_; }

    // Starts the transaction; raises db::UsageError when the database isn't
    // connected or the transaction is already active.
    void Start();
    bool Active() const { return handle_ != nullptr; }
    // Makes the work so far permanent and stays active.
    void CommitRetaining();
    void Commit();
    void Rollback();
    // Ends an active transaction by its default action; never throws. Reports
    // whether the work was committed.
    bool EndByDefaultAction() noexcept;

    // For db/ internals.
    Firebird::ITransaction* Handle() const;

private:
    void RequireActive(const char* call) const;

    Database& database_;
    Firebird::ITransaction* handle_ = nullptr;
};

}  // namespace db
