#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "db/PackedText.h"

namespace db {

class DataSet;

// Writes rows into an open data set's table in blocks: one EXECUTE BLOCK, run
// once without being prepared, carries up to BatchRows() rows of the data
// set's insert statement, so a block costs one round trip. The rows travel
// packed in a few long text parameters; inside the block each row's insert
// has an error handler of its own, so a row the server refuses (a duplicate
// key, a check, a trigger, a row another transaction holds) costs only
// itself: the other rows are written, in order, and the block tells which it
// refused. Where no block can be formed (BatchRows() is 1: a server without
// EXECUTE BLOCK, InterBase or Firebird before 2.0, Database::Capabilities)
// rows go one at a time through the data set's insert, prepared once.
class BatchInsert {
public:
    // Column name and text, as DataSet::SetValue takes them.
    using Row = std::vector<std::pair<std::string, std::string>>;

    // The server's own limits, measured on Firebird 3 (docs/performance.md):
    // the longest VARCHAR it takes, 32765 bytes, carries one text of packed
    // rows, and a block carries up to kBlockTexts of them (a message far under
    // the 10 MB of a request).
    static constexpr size_t kTextBytes = packed::kTextBytes;
    static constexpr size_t kBlockTexts = 8;
    // The refused rows' numbers (up to four digits and a blank each) fit one text.
    static constexpr size_t kMaxBlockRows = 5000;

    explicit BatchInsert(DataSet& dataSet);
    BatchInsert(const BatchInsert&) = delete;
    BatchInsert& operator=(const BatchInsert&) = delete;

    // Rows per block, chosen from the column sizes the select reports; 1 when
    // no block can be formed and rows go one by one through the data set's
    // insert (a parameter that isn't a column of the select, columns too wide
    // for a text, a server without EXECUTE BLOCK, or a block the server
    // refused on this connection). Asked again before each block: it can fall
    // to 1 after Write.
    size_t BatchRows() const;
    // Whether rows go in blocks on this connection, as a run log tells it.
    bool WritesBlocks() const { return BatchRows() > 1; }

    // Writes 1 to BatchRows() rows in one block and returns the indexes (into
    // `rows`, in ascending order) of those the server refused, none of which
    // is written: post one through the data set to learn why. A row with a
    // value longer than its column is refused without being sent. Raises
    // db::DatabaseError when the connection is lost or the database can't be
    // written; db::Error with the server's text when it refuses the block
    // itself: then none of its rows is written, and no block is tried again on
    // this connection (BatchRows() is 1). Raises db::Error for a column the
    // select doesn't have, db::UsageError when BatchRows() is 1.
    std::vector<size_t> Write(const std::vector<Row>& rows);

private:
    // One parameter of the insert: the most characters it takes, and the
    // decimal digits that give a value's length in a packed row.
    struct Field {
        std::string name;
        unsigned capacity;
        unsigned digits;
    };

    // The row's values in the order of the insert's parameters (a column it
    // doesn't set: empty); nothing when a value is longer than its field.
    std::optional<std::vector<std::string>> Values(const Row& row) const;
    std::string BlockSql(size_t texts, size_t rows) const;
    std::vector<size_t> RunBlock(const std::vector<std::string>& texts, size_t rows);

    DataSet& dataSet_;
    std::string insertSql_;
    std::vector<Field> fields_;
    size_t rowsPerText_ = 0;
    size_t batchRows_ = 1;
};

}  // namespace db
