/*
 * Holds one row at a time in memory and writes it through a prepared insert. Open() learns the
 * select's columns, Append() starts a row, SetValue() checks each name against those columns, and
 * Post() binds the row to the insert's parameters and executes it. A row is being appended only
 * while the data set is active: Append() requires it and Close() cancels the row. The columns and
 * the prepared insert outlive Close(), so opening again can reuse them.
 */
#include "db/DataSet.h"

#include <ibase.h>

#include <cctype>

#include "db/CharacterSet.h"
#include "db/ClientApi.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/PreparedStatement.h"
#include "db/SqlParameters.h"
#include "db/Transaction.h"
#include "platform/AsciiText.h"

namespace db {

namespace {

}  // namespace

// A line break rather than a blank ends a "--" comment with its own line. No break follows the
// last line.
std::string JoinLines(const std::vector<std::string>& lines) {
    std::string joined;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) joined += '\n';
        joined += lines[i];
    }
    return joined;
}

// The insert statement, prepared once and reused, with its input message.
struct DataSet::PreparedInsert {
    std::string sql;
    std::unique_ptr<PreparedStatement> statement;
    std::vector<std::string> names;
};

DataSet::DataSet(Database& database, Transaction& transaction)
    : database_(database), transaction_(transaction) {
    // Lets Database::Close() reach this data set; the database must outlive it, as the destructor
    // unregisters.
    database_.Register(this);
}

DataSet::~DataSet() { database_.Unregister(this); }

void DataSet::Open() {
    if (active_) return;
    if (!transaction_.Active()) transaction_.Start();
    const std::string sql = JoinLines(SelectSQL);
    // Opened again on the same connection (the refresh's second pass), the
    // select needn't cost a round trip to the server.
    if (sql != columnsSql_ || database_.ConnectionNumber() != columnsConnection_) {
        PreparedStatement select(database_, transaction_, sql);
        // Reached only once the select is prepared, so a refused one leaves the earlier columns
        // paired with their own text.
        columns_ = select.Columns();
        columnsSql_ = sql;
        columnsConnection_ = database_.ConnectionNumber();
    }
    active_ = true;
}

void DataSet::Close() {
    Cancel();
    active_ = false;
}

void DataSet::RequireActive(const char* call) const {
    if (!active_) throw UsageError(std::string("DataSet::") + call + " on a closed data set: Open() first");
}

void DataSet::Append() {
    RequireActive("Append");
    if (appending_) throw UsageError("DataSet::Append while a row is being appended: Post() or Cancel() first");
    row_.clear();
    appending_ = true;
}

const Column* DataSet::FindColumn(const std::string& name) const {
    const std::string wanted = UpperAscii(name);
    for (const auto& column : columns_) {
        if (UpperAscii(column.name) == wanted) return &column;
    }
    return nullptr;
}

void DataSet::SetValue(const std::string& column, const std::string& text) {
    if (!appending_) throw UsageError("DataSet::SetValue without a row: Append() first");
    if (!FindColumn(column)) throw Error("Campo '" + column + "' non trovato");
    // "Nome" and "NOME" share one entry: the later value replaces the earlier.
    row_[UpperAscii(column)] = text;
}

DataSet::PreparedInsert& DataSet::Insert() {
    const std::string text = JoinLines(InsertSQL);
    // The text alone is compared: DatabaseClosing() drops the statement, so none is carried over
    // to a new connection.
    if (insert_ && insert_->sql == text) return *insert_;
    const PositionalSql sql = ToPositional(text);
    auto insert = std::make_unique<PreparedInsert>();
    insert->sql = text;
    insert->names = sql.names;
    insert->statement = std::make_unique<PreparedStatement>(database_, transaction_, sql.text);
    insert->statement->Parameters();
    // Replaced last, so an error while preparing leaves the previous insert in place.
    insert_ = std::move(insert);
    return *insert_;
}

void DataSet::Post() {
    if (!appending_) throw UsageError("DataSet::Post without a row: Append() first");
    PreparedInsert& insert = Insert();
    TextMessage& parameters = insert.statement->Parameters();
    for (unsigned i = 0; i < insert.names.size() && i < parameters.Count(); ++i) {
        // An exact match against upper-cased keys.
        const auto value = row_.find(insert.names[i]);
        parameters.Set(i, value == row_.end() ? nullptr : &value->second);
    }
    insert.statement->Execute(transaction_);
    // Not reached when Execute() raises, which is how the row is kept.
    appending_ = false;
    row_.clear();
}

void DataSet::Cancel() {
    appending_ = false;
    row_.clear();
}

void DataSet::DatabaseClosing() {
    Close();
    // Database::Close() calls this before detaching, so the statement goes while its connection
    // still exists.
    insert_.reset();
}

bool Column::IsText() const { return type == SQL_TEXT || type == SQL_VARYING; }

// 120 bytes in UTF8 (id 4) are 30 characters; the division rounds down.
unsigned Column::Characters() const { return length / BytesPerCharacter(characterSet); }

Column Column::FromCatalogue(std::string name, int fieldType, unsigned bytes, int characterSet) {
    constexpr int kChar = 14, kVarchar = 37, kCstring = 40;
    const bool text = fieldType == kChar || fieldType == kVarchar || fieldType == kCstring;
    // CHAR and CSTRING both become SQL_TEXT; a code that isn't a text's is kept unchanged, with
    // character set 0.
    return {std::move(name), fieldType == kVarchar ? SQL_VARYING : text ? SQL_TEXT : fieldType, bytes,
            text ? characterSet : 0};
}

}  // namespace db
