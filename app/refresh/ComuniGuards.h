#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "app/refresh/ComuniInspection.h"
#include "data/TComune.h"

namespace db {
struct Column;
class Database;
class Transaction;
}  // namespace db

// The refresh's guards: what must hold of table COMUNI before a single row
// of it is deleted, each checked in the refresh's own transaction. Each
// raises an error whose what() is the text the user is shown; the table is
// then left as it was.

// Another transaction holds table COMUNI: another refresh, or an application
// with changes of its rows not yet committed.
class ComuniUpdateInProgress : public std::runtime_error {
public:
    ComuniUpdateInProgress()
        : std::runtime_error("Un altro aggiornamento della tabella COMUNI risulta in corso: riprovare al suo termine") {}
};

// Rows of other tables refer to COMUNI through foreign keys whose delete rule
// (CASCADE, SET NULL, SET DEFAULT) would delete or change them.
class ComuniReferencedByCascade : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The database has no table COMUNI.
class NoComuniTable : public std::runtime_error {
public:
    NoComuniTable() : std::runtime_error("Il database non ha la tabella COMUNI") {}
};

// COMUNI is a view with triggers of its own: a delete from it does whatever
// they do, which nobody can tell from here.
class ComuniViewWithTriggers : public std::runtime_error {
public:
    explicit ComuniViewWithTriggers(const std::vector<std::string>& triggers);
};

// Starts the refresh's transaction, which reserves COMUNI for itself until it
// ends (`transaction` reserves it: Transaction::ReserveForProtectedWrite).
// Raises ComuniUpdateInProgress when another transaction holds the table,
// and NoComuniTable when the database has none.
void StartRefreshTransaction(db::Transaction& transaction);

// COMUNI, as the system tables describe its `columns`, has its five columns; the four
// that get texts are of a text type and, counted in characters, wide enough
// for the foreign states' texts, which have no per-row guard, and for what
// every municipality of `list` writes into CODICE, PROVINCIA and CAP (codes
// of fixed width: a column narrower than them would refuse every row). A
// COMUNE too narrow for some names costs only those rows. PREFISSO, which
// only ever gets NULL, may be of any type. Raises an error naming the column
// and the width it needs otherwise.
void CheckComuniColumns(const std::vector<db::Column>& columns, const TListaComuni& list);

// COMUNI is a table, or a view without triggers on the way down to its
// tables. Raises ComuniViewWithTriggers naming them otherwise.
void CheckViewTriggers(const ComuniInspection& inspection);

// No row of another table refers to a table a delete from COMUNI deletes
// from (COMUNI, or the tables under the view) through a foreign key whose
// delete rule would delete or change it. Raises ComuniReferencedByCascade
// naming each such table and how many of its rows would go or change. Costs
// nothing more when the inspection shows no such key.
void CheckCascadingReferences(db::Database& database, db::Transaction& transaction, const ComuniInspection& inspection);
