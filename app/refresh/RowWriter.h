#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "db/BatchInsert.h"

namespace db {
class DataSet;
class DatabaseError;
}  // namespace db

// Writes rows through a data set's insert: in blocks (db::BatchInsert)
// where the server takes them, one at a time where it doesn't, and alone,
// through the caller, each row a block refused.
class RowWriter {
public:
    // `written(rows)` runs after every block or row that got in.
    RowWriter(db::DataSet& dataSet, std::function<void(std::size_t)> written);

    // Writes `rows` in order. A row a block refused, and every row where no
    // block can carry them, goes through `writeAlone` (its index in `rows`),
    // which posts it or decides otherwise. Raises db::DatabaseError when the
    // connection is lost or the database can't be written.
    void Write(const std::vector<db::BatchInsert::Row>& rows, const std::function<void(std::size_t)>& writeAlone);
    // One row through the data set's insert. A refusal raises the server's
    // error, and the row is dropped.
    void Post(const db::BatchInsert::Row& row);
    // Whether rows went in blocks on this connection.
    bool WritesBlocks() const;

    // Whether an error that refused `row` would refuse every other row too:
    // a lost connection, a full disk, an insert that can't be prepared, a
    // missing right, or a NULL refused although the row set every column it
    // writes (a column the refresh never fills takes no NULL).
    static bool RefusesEveryRow(const db::DatabaseError& error, const db::BatchInsert::Row& row);

private:
    // Writes rows in one block: the indexes of those the server refused,
    // which are not written; nothing when no block could carry them and they
    // must go one by one.
    std::optional<std::vector<std::size_t>> WriteBlock(db::BatchInsert& batch,
                                                       const std::vector<db::BatchInsert::Row>& rows);

    db::DataSet& dataSet_;
    std::function<void(std::size_t)> written_;
};
