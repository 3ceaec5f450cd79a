#include "db/DataSet.h"

#include <cctype>

#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/FirebirdStatus.h"
#include "db/SqlParameters.h"
#include "db/TextMessage.h"
#include "db/Transaction.h"

namespace db {

namespace {

std::string Upper(std::string text) {
    for (auto& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

constexpr const char* kOldPrefix = "OLD_";

}  // namespace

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
    Ref<Firebird::IStatement> statement;
    std::unique_ptr<TextMessage> message;
    std::vector<std::string> names;
};

DataSet::DataSet(Database& database, Transaction& transaction)
    : database_(database), transaction_(transaction) {
    database_.Register(this);
}

DataSet::~DataSet() { database_.Unregister(this); }

void DataSet::Open() {
    if (active_) return;
    if (!transaction_.Active()) transaction_.Start();
    StatusWrapper status(database_.Master());
    const std::string select = JoinLines(SelectSQL);
    Ref<Firebird::IStatement> statement(database_.Attachment()->prepare(
        &status, transaction_.Handle(), 0, select.c_str(), Database::kSqlDialect,
        Firebird::IStatement::PREPARE_PREFETCH_METADATA));
    Ref<Firebird::IMessageMetadata> output(statement->getOutputMetadata(&status));
    std::vector<Column> columns;
    const unsigned count = output->getCount(&status);
    for (unsigned i = 0; i < count; ++i) {
        columns.push_back({output->getField(&status, i), static_cast<int>(output->getType(&status, i)),
                           output->getLength(&status, i)});
    }
    columns_ = std::move(columns);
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
    const std::string wanted = Upper(name);
    for (const auto& column : columns_) {
        if (Upper(column.name) == wanted) return &column;
    }
    return nullptr;
}

void DataSet::SetValue(const std::string& column, const std::string& text) {
    if (!appending_) throw UsageError("DataSet::SetValue without a row: Append() first");
    if (!FindColumn(column)) throw Error("Campo '" + column + "' non trovato");
    row_[Upper(column)] = text;
}

DataSet::PreparedInsert& DataSet::Insert() {
    const std::string text = JoinLines(InsertSQL);
    if (insert_ && insert_->sql == text) return *insert_;
    StatusWrapper status(database_.Master());
    const PositionalSql sql = ToPositional(text);
    auto insert = std::make_unique<PreparedInsert>();
    insert->sql = text;
    insert->names = sql.names;
    insert->statement.reset(database_.Attachment()->prepare(&status, transaction_.Handle(), 0, sql.text.c_str(),
                                                            Database::kSqlDialect, 0));
    insert->message = std::make_unique<TextMessage>(database_.Master(), insert->statement.get());
    insert_ = std::move(insert);
    return *insert_;
}

const std::string* DataSet::ParameterValue(const std::map<std::string, std::string>& row, const std::string& name) {
    if (name.rfind(kOldPrefix, 0) == 0) return nullptr;  // an appended row has no old values
    const auto value = row.find(name);
    return value == row.end() ? nullptr : &value->second;
}

void DataSet::Post() {
    if (!appending_) throw UsageError("DataSet::Post without a row: Append() first");
    PreparedInsert& insert = Insert();
    for (unsigned i = 0; i < insert.names.size() && i < insert.message->Count(); ++i) {
        insert.message->Set(i, ParameterValue(row_, insert.names[i]));
    }
    StatusWrapper status(database_.Master());
    insert.statement->execute(&status, transaction_.Handle(), insert.message->Metadata(), insert.message->Buffer(),
                              nullptr, nullptr);
    appending_ = false;
    row_.clear();
}

void DataSet::Cancel() {
    appending_ = false;
    row_.clear();
}

void DataSet::DatabaseClosing() {
    Close();
    insert_.reset();
}

bool Column::IsText() const { return type == SQL_TEXT || type == SQL_VARYING; }

}  // namespace db
