#pragma once

#include <stdexcept>
#include <string>
#include <vector>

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

// What deleting COMUNI's rows sets off beyond the table, as the system tables
// tell it.
struct DeletionEffects {
    // Foreign keys of other tables reference COMUNI with a delete rule that
    // would delete or change their rows (CheckCascadingReferences counts them).
    bool cascadingKeys = false;
    // The active triggers of COMUNI that fire on a delete (Firebird's
    // triggers of several actions included), by name, in the order they
    // fire, as Windows-1252 text. What they do nobody can tell from here.
    std::vector<std::string> deleteTriggers;
    // Why the triggers couldn't be read, when they couldn't (the server's
    // text): they are only reported, so that never stops a refresh.
    std::string triggersUnread;
};

// Asks both in `transaction`, in one exchange with the server where it runs
// EXECUTE BLOCK (Database::Capabilities), in three otherwise. Raises
// db::DatabaseError when the foreign keys can't be read.
DeletionEffects AskDeletionEffects(db::Database& database, db::Transaction& transaction);

// Starts the refresh's transaction, which reserves COMUNI for itself until it
// ends (`transaction` reserves it: Transaction::ReserveForProtectedWrite).
// Raises ComuniUpdateInProgress when another transaction holds the table,
// and NoComuniTable when the database has none.
void StartRefreshTransaction(db::Transaction& transaction);

// COMUNI, as its select describes `columns`, has its five columns; the four
// that get texts are of a text type and, counted in characters, wide enough
// for the foreign states' texts, which have no per-row guard, and for what
// every municipality of `list` writes into CODICE, PROVINCIA and CAP (codes
// of fixed width: a column narrower than them would refuse every row). A
// COMUNE too narrow for some names costs only those rows. PREFISSO, which
// only ever gets NULL, may be of any type. Raises an error naming the column
// and the width it needs otherwise.
void CheckComuniColumns(const std::vector<db::Column>& columns, const TListaComuni& list);

// No row of another table refers to COMUNI through a foreign key whose delete
// rule would delete or change it. Raises ComuniReferencedByCascade naming each
// such table and how many of its rows would go or change. Costs nothing more
// when `effects` (AskDeletionEffects) shows no such key.
void CheckCascadingReferences(db::Database& database, db::Transaction& transaction, const DeletionEffects& effects);
