#pragma once

#include <optional>
#include <string>
#include <vector>

#include "db/DataSet.h"

namespace db {
class Database;
class Transaction;
}  // namespace db

// What the system tables say of COMUNI, asked before a refresh (or beside a
// check): its columns, what a delete from it reaches, and the triggers that
// fire. COMUNI may be a table or a view: a view's deletes reach the
// relations it is built on, views over views followed down to the tables.
// Names are as the system tables hold them, without their padding, as
// Windows-1252 text (a letter WIN1252 lacks as "?").
struct ComuniInspection {
    struct Relation {
        std::string name;
        bool view = false;
    };
    struct Trigger {
        std::string relation;
        long type = 0;
        std::string name;

        // A trigger's type holds up to three actions (insert, update, delete).
        bool FiresOnDelete() const;
        bool FiresOnInsertOrUpdate() const;
    };

    // COMUNI's columns, in their order.
    std::vector<db::Column> columns;
    // COMUNI and, when it is a view, every relation under it.
    std::vector<Relation> relations;
    // The active triggers of the users (not the system's) on those
    // relations, each relation's in the order they fire; empty, with
    // `triggersUnread` saying why, when they couldn't be read.
    std::vector<Trigger> triggers;
    std::string triggersUnread;
    // Foreign keys of other tables referencing a table under COMUNI with a
    // delete rule that would delete or change their rows (CASCADE, SET
    // NULL, SET DEFAULT).
    bool cascadingKeys = false;
    // Whether the connection is compressed, where the server tells
    // (Firebird 3 and later).
    std::optional<bool> wireCompressed;

    // The tables a delete from COMUNI deletes from: COMUNI, or the tables
    // under the view.
    std::vector<std::string> DeletedTables() const;
    // The views on the way, with their triggers (a view with triggers of
    // its own does on a delete whatever they do).
    std::vector<std::string> ViewTriggers() const;
    // The triggers a refresh sets off: on a delete, and on an insert or update.
    std::vector<std::string> DeleteTriggers() const;
    std::vector<std::string> InsertOrUpdateTriggers() const;
};

// Asks in `transaction`: in one exchange with the server where it runs
// EXECUTE BLOCK (Database::Capabilities), in a few more otherwise. Raises
// db::DatabaseError when the columns or the foreign keys can't be read.
ComuniInspection InspectComuni(db::Database& database, db::Transaction& transaction);

// The inspection as a piece of an EXECUTE BLOCK: its variable declarations,
// its statements, the output parameters it fills (their declarations, for
// RETURNS), and how to read them back from the row the block returns,
// starting at column `first`. A check folds it into its own block, which so
// costs no exchange of its own.
struct InspectionSql {
    static std::string Outputs();
    static std::string Variables();
    static std::string Statements();
    static constexpr unsigned kOutputs = 5;
    static std::vector<unsigned> OutputBytes();
    static ComuniInspection Read(const std::vector<std::optional<std::string>>& row, size_t first);
};
