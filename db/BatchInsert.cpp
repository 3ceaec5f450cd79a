#include "db/BatchInsert.h"

#include <ibase.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <sstream>

#include "db/ClientApi.h"
#include "db/DataSet.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/PackedText.h"
#include "db/SqlTemplate.h"
#include "db/SqlParameters.h"
#include "db/Statement.h"
#include "db/TextMessage.h"
#include "db/Transaction.h"
#include "platform/AsciiText.h"

namespace db {

namespace {

// The block: the rows' texts, each row's values read into the insert's
// parameters (an empty one as NULL), and the insert under a handler of its
// own, which undoes only the refused row's insert while the block goes on.
const char* const kBlockTemplate = R"(EXECUTE BLOCK ({{TEXT_PARAMETERS}})
RETURNS (AC$REFUSED {{TEXT_TYPE}})
AS
{{FIELD_VARIABLES}}DECLARE VARIABLE AC$TEXT {{TEXT_TYPE}};
DECLARE VARIABLE AC$AT INTEGER;
DECLARE VARIABLE AC$LENGTH INTEGER;
DECLARE VARIABLE AC$ROW INTEGER;
DECLARE VARIABLE AC$NEXT INTEGER;
BEGIN
  AC$REFUSED = '';
  AC$TEXT = '';
  AC$AT = 1;
  AC$ROW = 0;
  AC$NEXT = 0;
  WHILE (AC$ROW < {{ROWS}}) DO
  BEGIN
    IF (AC$AT > CHAR_LENGTH(AC$TEXT)) THEN
    BEGIN
      AC$TEXT = CASE AC$NEXT {{TEXT_CASES}} END;
      AC$NEXT = AC$NEXT + 1;
      AC$AT = 1;
    END
{{READ_FIELDS}}    BEGIN
{{INSERT}}
      WHEN ANY DO AC$REFUSED = AC$REFUSED || AC$ROW || ' ';
    END
    AC$ROW = AC$ROW + 1;
  END
  SUSPEND;
END)";

// The insert as one statement of the block: without the blanks and the
// semicolon it may end with.
std::string AsBlockStatement(std::string sql) {
    while (!sql.empty() && (std::isspace(static_cast<unsigned char>(sql.back())) || sql.back() == ';')) sql.pop_back();
    return sql + ";";
}

}  // namespace

BatchInsert::BatchInsert(DataSet& dataSet) : dataSet_(dataSet), insertSql_(JoinLines(dataSet.InsertSQL)) {
    if (!dataSet_.Active()) throw UsageError("BatchInsert over a closed data set: DataSet::Open() first");
    std::vector<std::string> names;
    for (const auto& name : ToPositional(insertSql_).names) {
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
    size_t rowBytes = 0;
    std::vector<Field> fields;
    for (const auto& name : names) {
        const auto& columns = dataSet_.Columns();
        const auto column = std::find_if(columns.begin(), columns.end(),
                                         [&](const Column& c) { return UpperAscii(c.name) == name; });
        // A parameter the select doesn't know: the data set's insert says so, row by row.
        if (column == columns.end()) return;
        // A column that isn't text receives text, which the server converts.
        const unsigned capacity = column->IsText() ? std::max(column->length, 1u) : TextMessage::kNonTextLength;
        fields.push_back({name, capacity, packed::DigitsFor(capacity)});
        rowBytes += capacity + packed::DigitsFor(capacity);
    }
    if (fields.empty() || rowBytes > kTextBytes) return;
    fields_ = std::move(fields);
    rowsPerText_ = kTextBytes / rowBytes;
    batchRows_ = std::max<size_t>(std::min(kBlockTexts * rowsPerText_, kMaxBlockRows), 1);
}

size_t BatchInsert::BatchRows() const {
    const Database& database = dataSet_.DataSetDatabase();
    return database.Connected() && database.Capabilities().executeBlock ? batchRows_ : 1;
}

std::optional<std::vector<std::string>> BatchInsert::Values(const Row& row) const {
    std::map<std::string, std::string> values;
    const auto& columns = dataSet_.Columns();
    for (const auto& [column, value] : row) {
        const std::string name = UpperAscii(column);
        if (std::none_of(columns.begin(), columns.end(), [&](const Column& c) { return UpperAscii(c.name) == name; })) {
            throw Error("Campo '" + column + "' non trovato");
        }
        values[name] = value;
    }
    std::vector<std::string> ordered;
    for (const Field& field : fields_) {
        const auto found = values.find(field.name);
        ordered.push_back(found == values.end() ? std::string() : found->second);
        if (ordered.back().size() > field.capacity) return std::nullopt;
    }
    return ordered;
}

std::string BatchInsert::BlockSql(size_t texts, size_t rows) const {
    std::string parameters, cases, variables, reads;
    for (size_t t = 0; t < texts; ++t) {
        const std::string name = "AC$TEXT" + std::to_string(t);
        parameters += (t ? ", " : "") + name + " " + packed::TextType(kTextBytes) + " = ?";
        cases += " WHEN " + std::to_string(t) + " THEN :" + name;
    }
    for (const Field& field : fields_) {
        variables += "DECLARE VARIABLE " + field.name + " " + packed::TextType(field.capacity) + ";\n";
        reads += packed::ReadValueSql("AC$TEXT", "AC$AT", field.name, field.digits, true, "AC$LENGTH", "    ");
    }
    return FillSql(kBlockTemplate, {{"TEXT_PARAMETERS", parameters},
                                    {"TEXT_TYPE", packed::TextType(kTextBytes)},
                                    {"FIELD_VARIABLES", variables},
                                    {"ROWS", std::to_string(rows)},
                                    {"TEXT_CASES", cases},
                                    {"READ_FIELDS", reads},
                                    {"INSERT", "      " + AsBlockStatement(insertSql_)}});
}

std::vector<size_t> BatchInsert::RunBlock(const std::vector<std::string>& texts, size_t rows) {
    std::vector<unsigned> lengths;
    for (const auto& text : texts) lengths.push_back(static_cast<unsigned>(text.size()));
    TextMessage parameters(lengths, TextMessage::kWin1252);
    for (unsigned t = 0; t < texts.size(); ++t) parameters.Set(t, &texts[t]);
    TextMessage result({static_cast<unsigned>(kTextBytes)}, TextMessage::kNone);
    Database& database = dataSet_.DataSetDatabase();
    Statement block(database, dataSet_.DataSetTransaction());
    block.SetSql(BlockSql(texts.size(), rows));
    try {
        block.ExecQuery(parameters, result);
    } catch (const DatabaseError& error) {
        // An unusable database says nothing about block support, so that error passes on unchanged
        // and blocks aren't given up.
        if (error.DatabaseUnusable()) throw;
        // A server that claims blocks and won't run this one: rows go one by one from now on.
        database.ExecuteBlockRefused();
        throw Error(error.what());
    }
    // The block answers with row numbers, each followed by a blank, such as "0 2 "; an empty or
    // NULL answer means no refusals.
    std::vector<size_t> refused;
    std::istringstream numbers(result.Get(0).value_or(""));
    for (size_t row; numbers >> row;) refused.push_back(row);
    return refused;
}

std::vector<size_t> BatchInsert::Write(const std::vector<Row>& rows) {
    if (rows.empty()) return {};
    if (BatchRows() < 2) throw UsageError("BatchInsert::Write without blocks: post the row through the data set");
    if (rows.size() > BatchRows()) throw UsageError("BatchInsert::Write with more than BatchRows() rows");
    std::vector<unsigned> digits;
    for (const Field& field : fields_) digits.push_back(field.digits);
    packed::Packer packer(digits);
    std::vector<size_t> refused, sent;
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto values = Values(rows[i]);
        if (!values || !packer.Add(*values)) {
            refused.push_back(i);
            continue;
        }
        sent.push_back(i);
    }
    if (!sent.empty()) {
        for (size_t row : RunBlock(packer.Texts(), sent.size())) refused.push_back(sent.at(row));
    }
    std::sort(refused.begin(), refused.end());
    return refused;
}

}  // namespace db
