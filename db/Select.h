#pragma once

#include <optional>
#include <string>
#include <vector>

namespace db {

class Database;
class Transaction;

// One row of a select: each value as the bytes of its text (numbers as the
// server writes them), NULL as nullopt.
using TextRow = std::vector<std::optional<std::string>>;

// The SQL dialect in which a statement may name tables and columns as
// delimited identifiers (QuotedName), also on a dialect-1 connection.
constexpr int kDelimitedNamesDialect = 3;

// The rows of a select run in `transaction`, which must be active. `dialect`
// is the SQL dialect `sql` is read in. Raises db::DatabaseError.
std::vector<TextRow> SelectRows(Database& database, Transaction& transaction, const std::string& sql, int dialect);

// The one row of a select that gives exactly one (such as a count), in a
// single exchange with the server; each value at most kOneRowValueBytes.
// Raises db::DatabaseError, also when the select gives no row or more than one.
constexpr short kOneRowValueBytes = 256;
TextRow SelectOneRow(Database& database, Transaction& transaction, const std::string& sql, short columns,
                     int dialect);

// `name` as a delimited identifier for a statement of kDelimitedNamesDialect:
// in double quotes, each double quote in it doubled. Whatever its bytes, it
// names one table or column and adds nothing else to the statement.
std::string QuotedName(const std::string& name);

}  // namespace db
