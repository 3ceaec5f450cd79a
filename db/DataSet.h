#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace db {

class Database;
class Transaction;

// A column the select statement reports.
struct Column {
    std::string name;
    int type = 0;          // Firebird SQL type code
    unsigned length = 0;   // bytes, as the server describes the column in the connection's character set
    int characterSet = 0;  // a text's character set id, as the server describes it; 0 (NONE) otherwise

    // CHAR or VARCHAR: a column that takes the program's texts as they are.
    bool IsText() const;
    // The characters a text column holds: its bytes over the most bytes a
    // character of its character set takes.
    unsigned Characters() const;

    // A column as the system tables describe it: RDB$FIELDS' type code
    // (RDB$FIELD_TYPE: 14 CHAR, 37 VARCHAR, ...), length in bytes and
    // character set id.
    static Column FromCatalogue(std::string name, int fieldType, unsigned bytes, int characterSet);
};

// A data set over one table: the select statement describes its columns,
// rows are appended and posted through the insert statement, whose ":NAME"
// parameters take the row's values (a column the row doesn't set: NULL). The
// statements are kept line by line.
class DataSet {
public:
    DataSet(Database& database, Transaction& transaction);
    ~DataSet();
    DataSet(const DataSet&) = delete;
    DataSet& operator=(const DataSet&) = delete;

    std::vector<std::string> SelectSQL;
    std::vector<std::string> InsertSQL;

    // Prepares the select and learns its columns, once per connection and
    // select text; starts the transaction when it isn't active. Raises the
    // server's error.
    void Open();
    // Drops a row being appended.
    void Close();
    bool Active() const { return active_; }
    const std::vector<Column>& Columns() const { return columns_; }

    // Starts a new, empty row.
    void Append();
    bool Appending() const { return appending_; }
    // Sets a column of the row being appended. A column the select doesn't
    // have raises db::Error naming it. Empty text is written as NULL.
    void SetValue(const std::string& column, const std::string& text);
    // Writes the row with the insert statement (prepared once and reused).
    // Raises the server's error and keeps the row, which Cancel() drops; the
    // transaction stays usable.
    void Post();
    // Abandons the row being appended.
    void Cancel();

    // For the database: its connection is going away.
    void DatabaseClosing();

    Database& DataSetDatabase() const { return database_; }
    Transaction& DataSetTransaction() const { return transaction_; }

private:
    struct PreparedInsert;
    void RequireActive(const char* call) const;
    const Column* FindColumn(const std::string& name) const;
    PreparedInsert& Insert();

    Database& database_;
    Transaction& transaction_;
    bool active_ = false;
    bool appending_ = false;
    std::vector<Column> columns_;
    std::string columnsSql_;                // the select whose columns columns_ are
    unsigned long columnsConnection_ = 0;   // on the connection of this number
    std::map<std::string, std::string> row_;  // upper-cased column name -> value
    std::unique_ptr<PreparedInsert> insert_;
};

// A statement's lines joined by line breaks.
std::string JoinLines(const std::vector<std::string>& lines);

}  // namespace db
