/*
 * Sends many rows of a data set's insert to the server in one EXECUTE BLOCK. The constructor works
 * out field widths and batch size; Write packs rows into long texts with Pack, and RunBlock runs
 * the block written by BlockSql, which unpacks and inserts them. Pack and BlockSql share one
 * format, so a change to field order, digit width or rowsPerText_ must reach both. Callers ask
 * BatchRows() first: below 2, Write throws for a non-empty batch.
 */
#include "db/BatchInsert.h"

#include <ibase.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <sstream>

#include "db/ClientApi.h"
#include "db/DataSet.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/SqlParameters.h"
#include "db/Statement.h"
#include "db/TextMessage.h"
#include "db/Transaction.h"
#include "platform/AsciiText.h"

namespace db {

namespace {

// The block's own names, apart from the insert's parameters.
constexpr const char* kText = "AC$TEXT";

unsigned Digits(unsigned value) { return static_cast<unsigned>(std::to_string(value).size()); }

std::string Varchar(size_t length) {
    return "VARCHAR(" + std::to_string(length) + ") CHARACTER SET " + Database::kCharacterSet;
}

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
    // A parameter used twice in the insert is kept once, at its first place: each name becomes a
    // variable of the block, which can't be declared twice.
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
        fields.push_back({name, capacity, Digits(capacity)});
        rowBytes += capacity + Digits(capacity);
    }
    // rowBytes is the worst case, with each field full: capacities 60 and 5 make 60 + 2 + 5 + 1 =
    // 68. A row that could outgrow one text rules blocks out; past this test rowsPerText_ is at
    // least 1, and that many full rows fit.
    if (fields.empty() || rowBytes > kTextBytes) return;
    fields_ = std::move(fields);
    rowsPerText_ = kTextBytes / rowBytes;
    batchRows_ = std::max<size_t>(std::min(kBlockTexts * rowsPerText_, kMaxBlockRows), 1);
}

size_t BatchInsert::BatchRows() const {
    const Database& database = dataSet_.DataSetDatabase();
    return database.Connected() && database.Capabilities().executeBlock ? batchRows_ : 1;
}

bool BatchInsert::Pack(const Row& row, std::string& text) const {
    std::map<std::string, std::string> values;
    const auto& columns = dataSet_.Columns();
    for (const auto& [column, value] : row) {
        const std::string name = UpperAscii(column);
        // Checked against the select's columns, not the insert's parameters: a known column that
        // the insert doesn't use is silently ignored.
        if (std::none_of(columns.begin(), columns.end(), [&](const Column& c) { return UpperAscii(c.name) == name; })) {
            throw Error("Campo '" + column + "' non trovato");
        }
        values[name] = value;
    }
    for (const Field& field : fields_) {
        const auto found = values.find(field.name);
        const std::string* value = found == values.end() ? nullptr : &found->second;
        const size_t length = value ? value->size() : 0;  // an empty text is written as NULL
        // Nothing is cut to fit. On false, text may already hold the row's earlier fields, so the
        // caller has to discard it.
        if (length > field.capacity) return false;
        const std::string digits = std::to_string(length);
        // The length is at most the capacity, so it never has more digits than the field and the
        // subtraction can't wrap. With two digits "ROMA" becomes "04ROMA", and NULL "00".
        text.append(field.digits - digits.size(), '0').append(digits);
        if (value) text += *value;
    }
    return true;
}

// Each row's values, in the order of the insert's parameters: the length in
// the field's digits, then the bytes; length 0 is NULL. Each text holds
// rowsPerText_ rows, the last one fewer.
std::string BatchInsert::BlockSql(size_t texts, size_t rows) const {
    // With rowsPerText_ 2 and three rows, the loop loads text 0 for rows 0 and 1, then text 1 for
    // row 2: AC$LEFT at 0 triggers a load, and AC$AT returns to 1, where SUBSTRING starts
    // counting. The insert keeps its named parameters, which resolve to the block's variables.
    std::ostringstream sql;
    sql << "EXECUTE BLOCK (";
    for (size_t t = 0; t < texts; ++t) sql << (t ? ", " : "") << kText << t << " " << Varchar(kTextBytes) << " = ?";
    sql << ")\nRETURNS (AC$REFUSED " << Varchar(kTextBytes) << ")\nAS\n";
    for (const Field& field : fields_) sql << "DECLARE VARIABLE " << field.name << " " << Varchar(field.capacity) << ";\n";
    sql << "DECLARE VARIABLE " << kText << " " << Varchar(kTextBytes) << ";\n"
        << "DECLARE VARIABLE AC$AT INTEGER;\nDECLARE VARIABLE AC$LENGTH INTEGER;\n"
        << "DECLARE VARIABLE AC$ROW INTEGER;\nDECLARE VARIABLE AC$NEXT INTEGER;\nDECLARE VARIABLE AC$LEFT INTEGER;\n"
        << "BEGIN\n  AC$REFUSED = '';\n  AC$ROW = 0;\n  AC$NEXT = 0;\n  AC$LEFT = 0;\n"
        << "  WHILE (AC$ROW < " << rows << ") DO\n  BEGIN\n"
        << "    IF (AC$LEFT = 0) THEN\n    BEGIN\n      " << kText << " = CASE AC$NEXT";
    for (size_t t = 0; t < texts; ++t) sql << " WHEN " << t << " THEN :" << kText << t;
    sql << " END;\n      AC$NEXT = AC$NEXT + 1;\n      AC$AT = 1;\n      AC$LEFT = " << rowsPerText_ << ";\n    END\n"
        << "    AC$LEFT = AC$LEFT - 1;\n";
    for (const Field& field : fields_) {
        // Pack counts bytes and SUBSTRING counts characters, so they agree only in a one-byte
        // character set. For "04ROMA" at AC$AT 1, the value is 4 characters from position 3, and
        // AC$AT moves to 7.
        sql << "    AC$LENGTH = CAST(SUBSTRING(" << kText << " FROM AC$AT FOR " << field.digits << ") AS INTEGER);\n"
            << "    IF (AC$LENGTH = 0) THEN " << field.name << " = NULL; ELSE " << field.name << " = SUBSTRING(" << kText
            << " FROM AC$AT + " << field.digits << " FOR AC$LENGTH);\n"
            << "    AC$AT = AC$AT + " << field.digits << " + AC$LENGTH;\n";
    }
    // Its own handler undoes only the refused row's insert, and the block goes on.
    sql << "    BEGIN\n" << AsBlockStatement(insertSql_) << "\n"
        << "      WHEN ANY DO AC$REFUSED = AC$REFUSED || AC$ROW || ' ';\n    END\n"
        << "    AC$ROW = AC$ROW + 1;\n  END\n  SUSPEND;\nEND";
    return sql.str();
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
    std::vector<size_t> refused, sent;
    std::vector<std::string> texts;
    for (size_t i = 0; i < rows.size(); ++i) {
        std::string packed;
        if (!Pack(rows[i], packed)) {
            refused.push_back(i);
            continue;
        }
        // Counts sent rows, not input rows: the block loads its next text after rowsPerText_
        // unpacked rows, and counting skipped ones would put the two out of step.
        if (sent.size() % rowsPerText_ == 0) texts.emplace_back();
        texts.back() += packed;
        sent.push_back(i);
    }
    if (!sent.empty()) {
        // Block numbers count sent rows and are mapped back to positions in rows. If row 1 of four
        // is too long, sent holds 0, 2, 3, and a refused block row 1 means input row 2.
        for (size_t row : RunBlock(texts, sent.size())) refused.push_back(sent.at(row));
    }
    std::sort(refused.begin(), refused.end());
    return refused;
}

}  // namespace db
