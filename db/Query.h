#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "db/DataSet.h"

namespace db {

class Database;
class Transaction;

// A select run in an active transaction of its database, whose rows are
// fetched one at a time with every value as text: a text column's bytes as
// stored (a CHAR's trailing blanks included), any other column as the server
// writes it as text, NULL as no value. A column the server can't write as
// text (a BLOB) raises its error when a row is fetched.
// Non-copyable; must not outlive its database's connection.
class Query {
public:
    using Row = std::vector<std::optional<std::string>>;

    // Prepares and runs `sql`. Raises db::DatabaseError with the server's
    // text (of stage Prepare when the server refuses the statement) and
    // db::UsageError when the database isn't connected or the transaction
    // isn't active.
    Query(Database& database, Transaction& transaction, const std::string& sql);
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    const std::vector<Column>& Columns() const { return columns_; }
    // Fetches the next row into Current(); false after the last one. Raises
    // db::DatabaseError with the server's text.
    bool Next();
    // The row the last Next() fetched, one value per column.
    const Row& Current() const { return row_; }

private:
    struct Cursor;
    std::unique_ptr<Cursor> cursor_;
    std::vector<Column> columns_;
    Row row_;
};

}  // namespace db
