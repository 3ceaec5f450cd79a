#include "db/BatchInsert.h"

#include <ibase.h>

#include <algorithm>
#include <cctype>

#include "db/ClientApi.h"
#include "db/DataSet.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/PreparedStatement.h"
#include "db/SqlParameters.h"
#include "db/Transaction.h"

namespace db {

namespace {

constexpr size_t kTextLimit = 60000;     // of the server's 64 KB per statement text
constexpr size_t kMessageLimit = 60000;  // and per message
constexpr const char* kOldPrefix = "OLD_";

std::string Upper(std::string text) {
    for (auto& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string RowPrefix(size_t row) { return "P" + std::to_string(row) + "_"; }

}  // namespace

struct BatchInsert::Block {
    std::unique_ptr<PreparedStatement> statement;
};

BatchInsert::BatchInsert(DataSet& dataSet) : dataSet_(dataSet), insertSql_(JoinLines(dataSet.InsertSQL)) {
    if (!dataSet_.Active()) throw UsageError("BatchInsert over a closed data set: DataSet::Open() first");
    for (const auto& name : ToPositional(insertSql_).names) {
        if (std::find(names_.begin(), names_.end(), name) == names_.end()) names_.push_back(name);
    }
    size_t messageBytes = 0;
    for (const auto& name : names_) {
        const std::string columnName = name.rfind(kOldPrefix, 0) == 0 ? name.substr(4) : name;
        const auto& columns = dataSet_.Columns();
        const auto column = std::find_if(columns.begin(), columns.end(),
                                         [&](const Column& c) { return Upper(c.name) == columnName; });
        const bool text = column != columns.end() && (column->type == SQL_TEXT || column->type == SQL_VARYING);
        if (!text) return;  // the server would have to convert: rows go one by one
        const unsigned length = std::max(column->length, 1u);
        declarations_.push_back("VARCHAR(" + std::to_string(length) + ") CHARACTER SET NONE");
        messageBytes += length + 8;  // length word, null flag and alignment
    }
    if (names_.empty()) return;
    const size_t rowText = (BlockSql(2).size() - BlockSql(1).size()) + 16;
    const size_t rows = std::min({kMaxBatchRows, kTextLimit / rowText, kMessageLimit / messageBytes});
    batchRows_ = std::max<size_t>(rows, 1);
}

BatchInsert::~BatchInsert() = default;

size_t BatchInsert::BatchRows() const {
    const Database& database = dataSet_.DataSetDatabase();
    return database.Connected() && database.Capabilities().executeBlock ? batchRows_ : 1;
}

void BatchInsert::PostThroughDataSet(const Row& row) {
    try {
        dataSet_.Append();
        for (const auto& [column, text] : row) dataSet_.SetValue(column, text);
        dataSet_.Post();
    } catch (...) {
        dataSet_.Cancel();
        throw;
    }
}

std::string BatchInsert::BlockSql(size_t rows) const {
    std::string parameters, body;
    for (size_t r = 0; r < rows; ++r) {
        const std::string prefix = RowPrefix(r);
        for (size_t i = 0; i < names_.size(); ++i) {
            if (!parameters.empty()) parameters += ", ";
            parameters += prefix + names_[i] + " " + declarations_[i] + " = ?";
        }
        body += PrefixParameters(insertSql_, prefix) + ";\n";
    }
    return "EXECUTE BLOCK (" + parameters + ")\nAS BEGIN\n" + body + "END";
}

BatchInsert::Block& BatchInsert::BlockFor(size_t rows) {
    auto found = blocks_.find(rows);
    if (found != blocks_.end()) return *found->second;
    Database& database = dataSet_.DataSetDatabase();
    auto block = std::make_unique<Block>();
    try {
        block->statement = std::make_unique<PreparedStatement>(database, dataSet_.DataSetTransaction(), BlockSql(rows));
        block->statement->Parameters();
    } catch (const DatabaseError& error) {
        if (error.DatabaseUnusable()) throw;
        // The server claimed blocks and can't prepare this one: rows go one by one from now on.
        database.ExecuteBlockRefused();
        throw Error(error.what());
    }
    return *blocks_.emplace(rows, std::move(block)).first->second;
}

void BatchInsert::Write(const std::vector<Row>& rows) {
    if (rows.empty()) return;
    if (rows.size() > BatchRows()) throw UsageError("BatchInsert::Write with more than BatchRows() rows");
    if (BatchRows() == 1) {
        PostThroughDataSet(rows.front());  // no block can be formed: the one row goes as the data set posts it
        return;
    }
    Block& block = BlockFor(rows.size());
    TextMessage& parameters = block.statement->Parameters();
    std::map<std::string, std::string> values;
    unsigned index = 0;
    for (const auto& row : rows) {
        values.clear();
        for (const auto& [column, text] : row) {
            const auto& columns = dataSet_.Columns();
            const std::string name = Upper(column);
            if (std::none_of(columns.begin(), columns.end(), [&](const Column& c) { return Upper(c.name) == name; })) {
                throw Error("Campo '" + column + "' non trovato");
            }
            values[name] = text;
        }
        for (const auto& name : names_) parameters.Set(index++, DataSet::ParameterValue(values, name));
    }
    block.statement->Execute(dataSet_.DataSetTransaction());
}

}  // namespace db
