#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace db {

class DataSet;

// Writes rows into an open data set's table in batches: one EXECUTE BLOCK
// that carries up to BatchRows() rows of the data set's insert statement as
// parameters, so a batch costs one round trip instead of one per row. A block
// is one statement: the server writes all of its rows, in order, or none.
// Blocks are prepared once per batch size and reused while the data set's
// connection stays open. Where the server has no EXECUTE BLOCK (InterBase,
// Firebird before 2.0: Database::Capabilities) rows go one at a time through
// the data set's insert, prepared once.
class BatchInsert {
public:
    // Column name and text, as DataSet::SetValue takes them.
    using Row = std::vector<std::pair<std::string, std::string>>;

    // Texts and messages each stay under the server's 64 KB limits.
    static constexpr size_t kMaxBatchRows = 128;

    explicit BatchInsert(DataSet& dataSet);
    ~BatchInsert();
    BatchInsert(const BatchInsert&) = delete;
    BatchInsert& operator=(const BatchInsert&) = delete;

    // Rows per batch, chosen from the column sizes the select reports; 1 when
    // no batch can be formed (a parameter that isn't a text column of the
    // select, a server without EXECUTE BLOCK, or a block the server failed to
    // prepare on this connection), and the row is then posted through the
    // data set. Asked again before each batch: it can fall to 1 after Write.
    size_t BatchRows() const;

    // Writes 1 to BatchRows() rows. Raises the server's error (db::DatabaseError)
    // when the block is refused: then none of its rows is written and the
    // transaction stays usable. Raises db::Error, with the server's text, when
    // the server can't prepare the block: none of its rows is written, and no
    // block is tried again on this connection (BatchRows() is 1). Raises
    // db::Error for a column the select doesn't have.
    void Write(const std::vector<Row>& rows);

private:
    struct Block;
    Block& BlockFor(size_t rows);
    std::string BlockSql(size_t rows) const;
    void PostThroughDataSet(const Row& row);

    DataSet& dataSet_;
    std::string insertSql_;
    std::vector<std::string> names_;         // the insert's parameters, each once, upper-cased
    std::vector<std::string> declarations_;  // their types in a block's parameter list
    size_t batchRows_ = 1;
    std::map<size_t, std::unique_ptr<Block>> blocks_;
};

}  // namespace db
