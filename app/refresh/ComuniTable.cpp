/*
 * Reads COMUNI inside the caller's transaction, either whole or, when the server can do the
 * comparison itself, just the rows that comparison returns.
 */
#include "app/refresh/ComuniTable.h"

#include <string>

#include "app/refresh/ComuniDifferences.h"
#include "db/Database.h"
#include "db/Select.h"

std::vector<ComuniRow> ReadComuniRows(db::Database& database, db::Transaction& transaction) {
    std::vector<ComuniRow> rows;
    // The select names its columns in the order of ComuniRow's fields.
    for (const db::TextRow& row : db::SelectRows(database, transaction,
                                                 "select CODICE, PROVINCIA, COMUNE, CAP, PREFISSO from COMUNI",
                                                 db::Database::kSqlDialect)) {
        rows.push_back(ComuniRowOf(row));
    }
    return rows;
}

std::vector<ComuniRow> ReadComuniRowsFor(db::Database& database, db::Transaction& transaction,
                                         const std::vector<ComuniRow>& newRows) {
    // An empty vector in the optional is still an answer and is returned; only an absent one leads
    // to the full read.
    if (auto rows = ComuniRowsComparedInServer(database, transaction, newRows)) return std::move(*rows);
    return ReadComuniRows(database, transaction);
}

long CountComuniRows(db::Database& database, db::Transaction& transaction) {
    const db::TextRow count =
        db::SelectOneRow(database, transaction, "select count(*) from COMUNI", 1, db::Database::kSqlDialect);
    return std::stol(count.at(0).value_or("0"));
}
