#pragma once

#include <string>

namespace db {

class Database;
class Transaction;

// A statement without parameters or result rows ("Delete from Comuni"),
// run in a transaction of its database.
class Statement {
public:
    Statement(Database& database, Transaction& transaction);
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void SetSql(std::string text) { sql_ = std::move(text); }
    const std::string& Sql() const { return sql_; }
    // Runs the text; raises db::DatabaseError with the server's message. The
    // transaction must be active.
    void ExecQuery();

private:
    Database& database_;
    Transaction& transaction_;
    std::string sql_;
};

}  // namespace db
