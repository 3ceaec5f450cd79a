#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace db {

class Database;
class Transaction;

// One row of a select: each value as the bytes of its text (numbers as the
// server writes them), NULL as nullopt. Texts come in the connection's
// character set, WIN1252: the server converts a column with another one (é
// of a UTF8 column as E9), and gives a column without one (NONE) as its
// bytes are; a letter WIN1252 lacks is its transliteration error.
using TextRow = std::vector<std::optional<std::string>>;

// The SQL dialect in which a statement may name tables and columns as
// delimited identifiers (QuotedName), also on a dialect-1 connection.
constexpr int kDelimitedNamesDialect = 3;

// The rows of a select run in `transaction`, which must be active. `dialect`
// is the SQL dialect `sql` is read in. Raises db::DatabaseError.
std::vector<TextRow> SelectRows(Database& database, Transaction& transaction, const std::string& sql, int dialect);
// The same, each row handed to `each` as it is fetched and not kept: a table
// of any size in the memory of a row.
void ForEachRow(Database& database, Transaction& transaction, const std::string& sql, int dialect,
                const std::function<void(const TextRow&)>& each);

// The one row of a select that gives exactly one (such as a count), in a
// single exchange with the server; each value at most kOneRowValueBytes.
// Raises db::DatabaseError, also when the select gives no row or more than one.
constexpr short kOneRowValueBytes = 256;
TextRow SelectOneRow(Database& database, Transaction& transaction, const std::string& sql, short columns,
                     int dialect);

// The one row of a statement run once without being prepared, in a single
// exchange with the server: a select that gives one row, or an EXECUTE BLOCK
// that returns one. Its "?" markers take `parameters`, texts in WIN1252 (an
// empty one as NULL); value i of the row comes as text of at most
// valueBytes[i] bytes (each below 32767). Raises db::DatabaseError, also
// when the statement gives no row or more than one, and the server's
// truncation error for a parameter or a value longer than its place.
TextRow SelectOneRow(Database& database, Transaction& transaction, const std::string& sql,
                     const std::vector<std::string>& parameters, const std::vector<unsigned>& valueBytes, int dialect);

// `name` as a delimited identifier for a statement of kDelimitedNamesDialect:
// in double quotes, each double quote in it doubled. Whatever its bytes, it
// names one table or column and adds nothing else to the statement.
std::string QuotedName(const std::string& name);

}  // namespace db
