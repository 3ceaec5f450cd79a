#pragma once

#include <vector>

#include "app/ComuniChanges.h"

namespace db {
class Database;
class Transaction;
}  // namespace db

// Table COMUNI read back, for a run's log and /CHECK, in `transaction`,
// which must be active. Each raises db::DatabaseError.

// Every row, its five columns as ComuniRow holds them.
std::vector<ComuniRow> ReadComuniRows(db::Database& database, db::Transaction& transaction);
// How many rows the table holds.
long CountComuniRows(db::Database& database, db::Transaction& transaction);
