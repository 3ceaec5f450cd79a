#include "db/DataSet.h"

#include <cctype>
#include <cstring>

#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/FirebirdStatus.h"
#include "db/SqlParameters.h"
#include "db/Transaction.h"

namespace db {

namespace {

std::string Upper(std::string text) {
    for (auto& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// A parameter that isn't text still receives text; the server converts it.
constexpr unsigned kNonTextParameterLength = 64;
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

// The insert statement with its input message: every parameter goes as a
// VARCHAR in character set NONE, so the row's bytes reach the table unchanged.
struct DataSet::PreparedInsert {
    Ref<Firebird::IStatement> statement;
    Ref<Firebird::IMessageMetadata> metadata;
    std::vector<std::string> names;
    std::vector<unsigned> offsets;
    std::vector<unsigned> nullOffsets;
    std::vector<unsigned> lengths;
    std::vector<unsigned char> buffer;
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
    if (insert_) return *insert_;
    StatusWrapper status(database_.Master());
    const PositionalSql sql = ToPositional(JoinLines(InsertSQL));
    auto insert = std::make_unique<PreparedInsert>();
    insert->names = sql.names;
    insert->statement.reset(database_.Attachment()->prepare(&status, transaction_.Handle(), 0, sql.text.c_str(),
                                                            Database::kSqlDialect, 0));
    Ref<Firebird::IMessageMetadata> described(insert->statement->getInputMetadata(&status));
    Ref<Firebird::IMetadataBuilder> builder(described->getBuilder(&status));
    const unsigned count = described->getCount(&status);
    for (unsigned i = 0; i < count; ++i) {
        const unsigned type = described->getType(&status, i);
        const bool text = (type == SQL_TEXT || type == SQL_VARYING);
        const unsigned length = text ? described->getLength(&status, i) : kNonTextParameterLength;
        builder->setType(&status, i, SQL_VARYING);
        builder->setLength(&status, i, length);
        builder->setCharSet(&status, i, 0);  // NONE: bytes pass unchanged
        builder->setScale(&status, i, 0);
        insert->lengths.push_back(length);
    }
    insert->metadata.reset(builder->getMetadata(&status));
    for (unsigned i = 0; i < count; ++i) {
        insert->offsets.push_back(insert->metadata->getOffset(&status, i));
        insert->nullOffsets.push_back(insert->metadata->getNullOffset(&status, i));
    }
    insert->buffer.assign(insert->metadata->getMessageLength(&status), 0);
    insert_ = std::move(insert);
    return *insert_;
}

void DataSet::Post() {
    if (!appending_) throw UsageError("DataSet::Post without a row: Append() first");
    PreparedInsert& insert = Insert();
    unsigned char* message = insert.buffer.data();
    for (size_t i = 0; i < insert.names.size() && i < insert.offsets.size(); ++i) {
        const std::string& name = insert.names[i];
        const auto value = name.rfind(kOldPrefix, 0) == 0 ? row_.end() : row_.find(name);
        auto* isNull = reinterpret_cast<short*>(message + insert.nullOffsets[i]);
        if (value == row_.end() || value->second.empty()) {
            *isNull = -1;
            continue;
        }
        const std::string& text = value->second;
        if (text.size() > insert.lengths[i]) {
            // As the server words it, so every refused row reads alike.
            throw DatabaseError("arithmetic exception, numeric overflow, or string truncation\n"
                                "-string right truncation\n-expected length " +
                                    std::to_string(insert.lengths[i]) + ", actual " + std::to_string(text.size()),
                                {isc_arith_except, isc_string_truncation}, "22001");
        }
        *isNull = 0;
        const auto length = static_cast<unsigned short>(text.size());
        std::memcpy(message + insert.offsets[i], &length, sizeof length);
        std::memcpy(message + insert.offsets[i] + sizeof length, text.data(), text.size());
    }
    StatusWrapper status(database_.Master());
    insert.statement->execute(&status, transaction_.Handle(), insert.metadata.get(), message, nullptr, nullptr);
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

}  // namespace db
