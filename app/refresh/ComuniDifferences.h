#pragma once

#include <optional>
#include <vector>

#include "app/refresh/ComuniChanges.h"

namespace db {
class Database;
class Transaction;
}  // namespace db

// Table COMUNI compared inside the server with the rows a refresh writes, so
// that only what differs crosses the network: one EXECUTE BLOCK, run once
// without being prepared (one round trip), receives the new rows packed in
// long texts, sorted by code, walks COMUNI in the order of its codes beside
// them, and returns a mark for each new row (the table holds it as it is, a
// row of its code that differs, or none) and, packed in texts, only the old
// rows that differ from their new row or whose code the new rows lack. Every
// value is compared in WIN1252, the program's character set, without its
// trailing blanks and with NULL as empty text: a UTF8 or ISO8859_1 column
// compares by its letters, as the list's rows do.

// The longest value, in characters, the server compares (longer: nullopt).
constexpr unsigned kLongestComparedValue = 255;

// COMUNI's rows as CompareComuni(rows, newRows) needs them, read in
// `transaction`: each old row equal to one of `newRows` as that row, the
// others as the table holds them, in WIN1252; for a code the table holds
// more than once, a row equal to its new row (or else the first the server
// finds) comes before the others, which count as removed. Costs one round
// trip. nullopt when the server can't tell them so: no EXECUTE BLOCK
// (Database::Capabilities), more differing rows than one answer carries, a
// value longer than kLongestComparedValue or with a letter WIN1252 lacks,
// codes whose order the server sees otherwise, a table it can't read (an
// error the block raised, which a read of every row would meet again).
// Raises db::DatabaseError only when the database is unusable.
std::optional<std::vector<ComuniRow>> ComuniRowsComparedInServer(db::Database& database,
                                                                 db::Transaction& transaction,
                                                                 const std::vector<ComuniRow>& newRows);
