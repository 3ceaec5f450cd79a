#pragma once

#include <string>

#include "db/Database.h"

namespace db {

class TextMessage;
class Transaction;

// A statement run once without being prepared first, in one exchange with
// the server, in a transaction of its database ("Delete from Comuni").
class Statement {
public:
    // `dialect`: the SQL dialect the text is read in.
    Statement(Database& database, Transaction& transaction, int dialect = Database::kSqlDialect);
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void SetSql(std::string text) { sql_ = std::move(text); }
    const std::string& Sql() const { return sql_; }
    // Runs the text; raises db::DatabaseError with the server's message. The
    // transaction must be active.
    void ExecQuery();
    // For db/ internals: runs the text, its "?" markers taking `parameters`,
    // and reads the one row it returns into `row`. Raises db::DatabaseError,
    // also when it returns no row or more than one.
    void ExecQuery(const TextMessage& parameters, TextMessage& row);

private:
    Database& database_;
    Transaction& transaction_;
    unsigned short dialect_;
    std::string sql_;
};

}  // namespace db
