/*
 * Runs a select in one call and returns its rows as texts, either prepared and fetched to the end
 * or, for a single row, executed directly into a buffer sized beforehand.
 */
#include "db/Select.h"

#include <ibase.h>

#include "db/ClientApi.h"
#include "db/Database.h"
#include "db/PreparedStatement.h"
#include "db/Statement.h"
#include "db/TextMessage.h"
#include "db/Transaction.h"

namespace db {

std::vector<TextRow> SelectRows(Database& database, Transaction& transaction, const std::string& sql, int dialect) {
    PreparedStatement select(database, transaction, sql, dialect);
    select.Execute(transaction);
    // All rows are held in memory at once; each is moved, not copied, into the result.
    std::vector<TextRow> rows;
    while (std::optional<TextRow> row = select.Fetch()) rows.push_back(std::move(*row));
    return rows;
}

TextRow SelectOneRow(Database& database, Transaction& transaction, const std::string& sql, short columns,
                     int dialect) {
    Statement select(database, transaction, dialect);
    select.SetSql(sql);
    const TextMessage noParameters({}, TextMessage::kWin1252);
    // No description is asked for, so the caller's count shapes the buffer: 2 columns give two
    // places of 256 bytes.
    TextMessage row(std::vector<unsigned>(static_cast<size_t>(columns), kOneRowValueBytes), TextMessage::kNone);
    select.ExecQuery(noParameters, row);
    return row.Row();
}

std::string QuotedName(const std::string& name) {
    std::string quoted = "\"";
    for (const char c : name) {
        quoted += c;
        // The name a"b becomes "a""b", so a quote inside can't end the identifier early.
        if (c == '"') quoted += '"';
    }
    return quoted + "\"";
}

}  // namespace db
