/*
 * Decides whether COMUNI can take a refresh and turns each refusal into an exception with an
 * Italian text for the user. The column check and the view check ask the server nothing: they
 * judge the column list or the ComuniInspection they are handed. The cascade check starts from the
 * inspection's yes-or-no answer, goes back to the system tables for the keys behind it, then
 * counts rows table by table. Its queries run in the caller's transaction, which
 * StartRefreshTransaction must have started.
 */
#include "app/refresh/ComuniGuards.h"

#include <algorithm>
#include <cstring>
#include <sstream>
#include <utility>

#include "data/ForeignStates.h"
#include "db/DataSet.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Select.h"
#include "db/Transaction.h"
#include "platform/AsciiText.h"
#include "platform/ProgramText.h"
#include "platform/Windows1252.h"

namespace {

// Foreign keys of other tables that reference `table` with a delete rule
// that changes their rows: their join and their condition.
const char* const kCascadingKeysFrom =
    "from RDB$REF_CONSTRAINTS R\n"
    "join RDB$RELATION_CONSTRAINTS U on U.RDB$CONSTRAINT_NAME = R.RDB$CONST_NAME_UQ\n"
    "join RDB$RELATION_CONSTRAINTS F on F.RDB$CONSTRAINT_NAME = R.RDB$CONSTRAINT_NAME\n";

// The name goes in as a quoted literal with each apostrophe doubled, so a table called A'B is
// sought as 'A''B'. The `<>` leaves out keys by which the table refers to itself.
std::string CascadingKeysWhere(const std::string& table) {
    std::string literal = "'";
    for (const char c : table) literal += c == '\'' ? std::string("''") : std::string(1, c);
    literal += "'";
    return "where U.RDB$RELATION_NAME = " + literal + " and F.RDB$RELATION_NAME <> " + literal +
           "\n  and R.RDB$DELETE_RULE in ('CASCADE', 'SET NULL', 'SET DEFAULT')\n";
}

// A table whose rows the deletion of COMUNI's would delete or change.
struct ReferringTable {
    std::string name;
    bool deletes = false;  // a key with ON DELETE CASCADE
    bool changes = false;  // a key with ON DELETE SET NULL or SET DEFAULT
    std::vector<std::vector<std::string>> keys;  // each key's columns
};

// Those keys of `table`, by referring table, each with its columns in order.
std::vector<ReferringTable> CascadingKeys(db::Database& database, db::Transaction& transaction,
                                          const std::string& table) {
    // One row comes back for each column of each key. The grouping below only compares a row with
    // the one before it, so it depends on this ORDER BY: without it a table or a key could be
    // split in several pieces, and a key's columns would lose their order.
    const auto rows = db::SelectRows(
        database, transaction,
        std::string("select F.RDB$RELATION_NAME, F.RDB$CONSTRAINT_NAME, R.RDB$DELETE_RULE, S.RDB$FIELD_NAME\n") +
            kCascadingKeysFrom + "join RDB$INDEX_SEGMENTS S on S.RDB$INDEX_NAME = F.RDB$INDEX_NAME\n" +
            CascadingKeysWhere(table) + "order by F.RDB$RELATION_NAME, F.RDB$CONSTRAINT_NAME, S.RDB$FIELD_POSITION",
        db::Database::kSqlDialect);
    std::vector<ReferringTable> tables;
    std::string lastKey;
    for (const db::TextRow& row : rows) {
        const std::string referring = WithoutTrailingBlanks(row.at(0).value_or(""));
        const std::string key = WithoutTrailingBlanks(row.at(1).value_or(""));
        if (tables.empty() || tables.back().name != referring) tables.push_back({referring, false, false, {}});
        ReferringTable& last = tables.back();
        // A table's first row opens its first key, and a change of constraint name opens the next.
        // Rows (T, K1, A), (T, K1, B), (T, K2, C) give table T the keys {A, B} and {C}.
        if (last.keys.empty() || key != lastKey) last.keys.emplace_back();
        lastKey = key;
        last.keys.back().push_back(WithoutTrailingBlanks(row.at(3).value_or("")));
        (WithoutTrailingBlanks(row.at(2).value_or("")) == "CASCADE" ? last.deletes : last.changes) = true;
    }
    return tables;
}

// How many rows of `table` refer to COMUNI: a row refers through a key when
// every column of the key is set. Names go in as delimited identifiers.
std::string ReferringRowsCount(const ReferringTable& table) {
    // Keys {A, B} and {C} give ("A" is not null and "B" is not null) or ("C" is not null), so a
    // row that refers through both keys is counted once. The table must have at least one key, or
    // the statement would end at its "where"; CascadingKeys adds a key with each table it lists.
    std::string where;
    for (const auto& key : table.keys) {
        std::string condition;
        for (const auto& column : key) {
            condition += (condition.empty() ? "" : " and ") + db::QuotedName(column) + " is not null";
        }
        where += (where.empty() ? "(" : " or (") + condition + ")";
    }
    return "select count(*) from " + db::QuotedName(table.name) + " where " + where;
}

// Number and verb follow the count and the delete rules: one row under CASCADE alone reads "ha 1
// riga collegata ... l'aggiornamento la cancellerebbe", while three rows of a table with both
// kinds of key read "le cancellerebbe o modificherebbe".
std::string ReferringRowsText(const ReferringTable& table, const std::string& referred, long rows) {
    const bool one = rows == 1;
    const char* verb = table.deletes && table.changes ? "cancellerebbe o modificherebbe"
                       : table.deletes               ? "cancellerebbe"
                                                     : "modificherebbe";
    return "La tabella " + table.name + " ha " + std::to_string(rows) +
           (one ? " riga collegata" : " righe collegate") + " alla tabella " + referred + ": l'aggiornamento " +
           (one ? "la " : "le ") + verb;
}

}  // namespace

// The base class takes its text at construction, hence the lambda run in the initializer. The
// trigger names arrive in Windows-1252 and are converted one at a time, because the text around
// them is already the program's.
ComuniViewWithTriggers::ComuniViewWithTriggers(const std::vector<std::string>& triggers)
    : std::runtime_error([&] {
          std::string names;
          for (const std::string& name : triggers) names += (names.empty() ? "" : ", ") + ProgramTextFromWindows1252(name);
          return "La tabella COMUNI è una vista con trigger propri (" + names +
                 "): una cancellazione delle sue righe fa quello che fanno loro, e il programma non sa che cosa; "
                 "aggiornamento annullato, la tabella conserva le righe che aveva";
      }()) {}

// Only a lock conflict and an unknown reserved table get a text of their own; any other database
// error goes on unchanged to the caller.
void StartRefreshTransaction(db::Transaction& transaction) {
    try {
        transaction.Start();
    } catch (const db::DatabaseError& error) {
        if (error.LockConflict()) throw ComuniUpdateInProgress();
        if (error.ReservedTableUnknown()) throw NoComuniTable();
        throw;
    }
}

void CheckComuniColumns(const std::vector<db::Column>& columns, const TListaComuni& list) {
    // Windows-1252 text: a character is a byte.
    size_t code = 0, province = 2, name = 0, postalCode = 0;
    // The widths start from the foreign states, so CODICE and COMUNE must hold those even when
    // `list` is empty. In that case CAP's need stays 0, which a text column of any width meets,
    // and PROVINCIA's stays at its starting 2.
    for (const ForeignState& state : ForeignStates) {
        code = std::max(code, std::strlen(state.code));
        name = std::max(name, std::strlen(state.name));
    }
    for (const TComune& record : list) {
        code = std::max(code, record.CodFisc.size());
        province = std::max(province, record.provincia.size());
        postalCode = std::max(postalCode, record.Cap.size());
    }
    const struct {
        const char* name;
        bool text;      // gets texts; PREFISSO only ever gets NULL, which any type takes
        size_t needed;  // characters the rows need; 0: none
    } kColumns[] = {{"CODICE", true, code},
                    {"PROVINCIA", true, province},
                    {"COMUNE", true, name},
                    {"CAP", true, postalCode},
                    {"PREFISSO", false, 0}};

    for (const auto& wanted : kColumns) {
        // Upper-casing the column's name makes the match ignore ASCII case.
        const auto column = std::find_if(columns.begin(), columns.end(), [&](const db::Column& c) {
            return UpperAscii(c.name) == wanted.name;
        });
        const std::string named = wanted.name;
        // This test has to come first: the ones below dereference `column`.
        if (column == columns.end()) throw std::runtime_error("La tabella COMUNI non ha la colonna " + named);
        if (!wanted.text) continue;
        if (!column->IsText()) {
            throw std::runtime_error("La colonna " + named + " della tabella COMUNI deve essere di tipo testo");
        }
        // An exact fit passes. With a longest code of 4 characters, a CODICE of 4 is accepted and
        // one of 3 raises "almeno 4 caratteri (ne contiene 3)".
        if (column->Characters() < wanted.needed) {
            throw std::runtime_error("La colonna " + named + " della tabella COMUNI deve contenere almeno " +
                                     std::to_string(wanted.needed) + " caratteri (ne contiene " +
                                     std::to_string(column->Characters()) + ")");
        }
    }
}

// A view's trigger stops the refresh whatever action it fires on, since ViewTriggers filters by
// relation and not by action.
void CheckViewTriggers(const ComuniInspection& inspection) {
    const std::vector<std::string> triggers = inspection.ViewTriggers();
    if (!triggers.empty()) throw ComuniViewWithTriggers(triggers);
}

void CheckCascadingReferences(db::Database& database, db::Transaction& transaction, const ComuniInspection& inspection) {
    if (!inspection.cascadingKeys) return;

    // The texts of all the tables are gathered before anything is raised, so the user sees every
    // obstacle at once.
    std::string text;
    for (const std::string& referred : inspection.DeletedTables()) {
        for (const ReferringTable& table : CascadingKeys(database, transaction, Windows1252ToUtf8(referred))) {
            // The statement names its table and columns in double quotes, which SQL dialect 1
            // would read as strings; hence a dialect other than the one the catalogue queries use.
            const db::TextRow counted =
                db::SelectOneRow(database, transaction, ReferringRowsCount(table), 1, db::kDelimitedNamesDialect);
            const long rows = std::stol(counted.at(0).value_or("0"));
            // A key that no row uses at the moment is no obstacle.
            if (rows > 0) text += (text.empty() ? "" : ".\n") + ReferringRowsText(table, referred, rows);
        }
    }
    if (!text.empty()) throw ComuniReferencedByCascade(text);
}
