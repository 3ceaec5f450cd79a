#pragma once

#include <string>

namespace db {

class Database;
class TextMessage;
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
    // For db/ internals: runs the text, its "?" markers taking `parameters`,
    // and reads the one row it returns into `row`, in one exchange with the
    // server (nothing is prepared beforehand). Raises db::DatabaseError.
    void ExecQuery(const TextMessage& parameters, TextMessage& row);

private:
    Database& database_;
    Transaction& transaction_;
    std::string sql_;
};

}  // namespace db
