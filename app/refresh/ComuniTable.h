#pragma once

#include <vector>

#include "app/refresh/ComuniChanges.h"

namespace db {
class Database;
class Transaction;
}  // namespace db

// Table COMUNI read back, for a run's log and /CHECK, in `transaction`,
// which must be active. Texts come in WIN1252, the program's character set,
// whatever the columns' (a column without one, NONE, as its bytes are), so
// that they compare with the list's. Each raises db::DatabaseError.

// Every row, its five columns as ComuniRow holds them.
std::vector<ComuniRow> ReadComuniRows(db::Database& database, db::Transaction& transaction);
// The rows as CompareComuni(rows, newRows) needs them, `newRows` being what a
// refresh writes: compared inside the server, which sends back only the rows
// that differ (app/ComuniDifferences.h), or, where it can't, every row read.
std::vector<ComuniRow> ReadComuniRowsFor(db::Database& database, db::Transaction& transaction,
                                         const std::vector<ComuniRow>& newRows);
// How many rows the table holds.
long CountComuniRows(db::Database& database, db::Transaction& transaction);
