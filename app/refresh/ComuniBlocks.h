#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "app/refresh/ComuniChanges.h"
#include "app/refresh/ComuniInspection.h"

namespace db {
class Database;
class Transaction;
}  // namespace db

// What a walk of COMUNI in code order beside the new rows, sorted by code,
// tells of the table, without sending it back whole: for each new row, by
// its rank in code order, a mark ('=' the table holds it as it is, '*' the
// table holds a row of its code that differs, '+' none), the table's row of
// each '*' (as the table holds it), the first kListedChanges rows whose code
// no new row has (or beyond the one kept for their code) and the number of
// the others, and how many rows the table holds.
struct TableBesideNewRows {
    std::string marks;
    std::vector<ComuniRow> differing;
    std::vector<ComuniRow> removed;
    ComuniChanges::Unlisted unlistedRemoved;
    long rows = 0;
};

// What one refresh block did.
struct RefreshBlockResult {
    // The old table beside the new rows, when asked for.
    std::optional<TableBesideNewRows> before;
    // How many rows the server refused, and (up to the number asked to keep)
    // which: indexes into the rows as given, ascending.
    std::size_t refusedCount = 0;
    std::vector<std::size_t> refused;
    // The table after the rows, beside the new rows, PREFISSO left out.
    TableBesideNewRows after;
};

// The refresh's rows as EXECUTE BLOCKs carry them: sorted by code, packed
// (db/PackedText.h), each row's place in the texts given in the order the
// rows are written, so one block compares, deletes, writes the rows in their
// order and walks the table again, the list crossing the network once.
//
// Every block needs only what Firebird 2.0 has. A walk whose table the
// server doesn't order as the program sorts the codes (a collation of the
// column's own) makes its block fail, and nothing of it is kept.
class ComuniBlocks {
public:
    // `rows`: what a refresh writes, in the order it writes them, each value
    // as written (an empty one is NULL). Their codes must be unique.
    explicit ComuniBlocks(std::vector<ComuniRow> rows);

    // Whether one block carries the rows: codes unique, and not too many.
    bool Carry() const { return carry_; }

    // One block: (when `compare`) the old table beside the new rows, the
    // deletion ("Delete from Comuni"), the rows through the data set's
    // insert in their order, each under a handler of its own (a refused row
    // costs only itself), and the table beside them again. Raises the
    // server's error; nothing of the block is then kept.
    RefreshBlockResult Refresh(db::Database& database, db::Transaction& transaction, bool compare,
                               std::size_t refusalsKept) const;
    // One block that writes nothing: the inspection of COMUNI and the table
    // beside the new rows (PREFISSO counted).
    std::pair<ComuniInspection, TableBesideNewRows> Check(db::Database& database, db::Transaction& transaction) const;
    // One block that writes nothing: the table beside the rows given but
    // `left` (indexes into them), PREFISSO left out.
    TableBesideNewRows Verify(db::Database& database, db::Transaction& transaction,
                              const std::vector<std::size_t>& left) const;

    // The rows in code order: ranks to indexes into the rows as given.
    const std::vector<std::size_t>& Sorted() const { return sorted_; }

private:
    std::vector<ComuniRow> rows_;
    std::vector<std::size_t> sorted_;
    std::vector<unsigned> digits_;
    std::vector<std::string> texts_;
    std::vector<std::string> places_;
    bool carry_ = false;
};

// Old rows and the new ones beside them, compared (ComuniComparer): `table`
// rebuilt from a walk, against `newRows` (their ranks `sorted`).
ComuniChanges TableChanges(const TableBesideNewRows& table, const std::vector<ComuniRow>& newRows,
                           const std::vector<std::size_t>& sorted, const std::vector<std::size_t>& refused,
                           bool comparePrefix);
