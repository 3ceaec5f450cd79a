/*
 * Runs SELECT statements and returns their values as text along two routes. ForEachRow prepares
 * the statement, executes it and fetches until no row is left; SelectRows collects what it hands
 * out. SelectOneRow skips preparing: it lays out one message for the parameters and one for the
 * row, and a Statement fills the latter in a single call.
 */
#include "db/Select.h"

#include <ibase.h>

#include <algorithm>

#include "db/ClientApi.h"
#include "db/Database.h"
#include "db/PreparedStatement.h"
#include "db/Statement.h"
#include "db/TextMessage.h"
#include "db/Transaction.h"

namespace db {

std::vector<TextRow> SelectRows(Database& database, Transaction& transaction, const std::string& sql, int dialect) {
    std::vector<TextRow> rows;
    // The row handed over lives for one pass of ForEachRow's loop, so it has to be copied to be
    // kept.
    ForEachRow(database, transaction, sql, dialect, [&rows](const TextRow& row) { rows.push_back(row); });
    return rows;
}

void ForEachRow(Database& database, Transaction& transaction, const std::string& sql, int dialect,
                const std::function<void(const TextRow&)>& each) {
    PreparedStatement select(database, transaction, sql, dialect);
    select.Execute(transaction);
    while (std::optional<TextRow> row = select.Fetch()) each(*row);
}

TextRow SelectOneRow(Database& database, Transaction& transaction, const std::string& sql, short columns,
                     int dialect) {
    // Parentheses matter: three columns give {256, 256, 256}, where braces would give a list of
    // two numbers.
    return SelectOneRow(database, transaction, sql, {},
                        std::vector<unsigned>(static_cast<size_t>(columns), kOneRowValueBytes), dialect);
}

TextRow SelectOneRow(Database& database, Transaction& transaction, const std::string& sql,
                     const std::vector<std::string>& parameters, const std::vector<unsigned>& valueBytes, int dialect) {
    Statement select(database, transaction, dialect);
    select.SetSql(sql);
    std::vector<unsigned> parameterBytes;
    for (const std::string& parameter : parameters) {
        // An empty parameter still gets a place of one byte: lengths 0 and 5 become 1 and 5.
        parameterBytes.push_back(std::max(static_cast<unsigned>(parameter.size()), 1u));
    }
    TextMessage values(parameterBytes, TextMessage::kWin1252);
    for (unsigned i = 0; i < parameters.size(); ++i) values.Set(i, &parameters[i]);
    TextMessage row(valueBytes, TextMessage::kNone);
    select.ExecQuery(values, row);
    return row.Row();
}

std::string QuotedName(const std::string& name) {
    std::string quoted = "\"";
    for (const char c : name) {
        quoted += c;
        // The name a"b becomes "a""b".
        if (c == '"') quoted += '"';
    }
    return quoted + "\"";
}

}  // namespace db
