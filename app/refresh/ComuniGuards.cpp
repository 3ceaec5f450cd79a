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
#include "platform/Windows1252.h"

namespace {

// Foreign keys of other tables that reference COMUNI with a delete rule that
// changes their rows: their join and their condition.
const char* const kCascadingKeysFrom =
    "from RDB$REF_CONSTRAINTS R\n"
    "join RDB$RELATION_CONSTRAINTS U on U.RDB$CONSTRAINT_NAME = R.RDB$CONST_NAME_UQ\n"
    "join RDB$RELATION_CONSTRAINTS F on F.RDB$CONSTRAINT_NAME = R.RDB$CONSTRAINT_NAME\n";
const char* const kCascadingKeysWhere =
    "where U.RDB$RELATION_NAME = 'COMUNI' and F.RDB$RELATION_NAME <> 'COMUNI'\n"
    "  and R.RDB$DELETE_RULE in ('CASCADE', 'SET NULL', 'SET DEFAULT')\n";

// COMUNI's active triggers of the users (not the system's): their type and name.
const char* const kTriggersFrom =
    "from RDB$TRIGGERS\n"
    "where RDB$RELATION_NAME = 'COMUNI'\n"
    "  and (RDB$TRIGGER_INACTIVE is null or RDB$TRIGGER_INACTIVE = 0)\n"
    "  and (RDB$SYSTEM_FLAG is null or RDB$SYSTEM_FLAG = 0)\n"
    "order by RDB$TRIGGER_SEQUENCE, RDB$TRIGGER_NAME";

// The texts of the answer of the block that asks both at once: names up to
// Firebird 4's 63 characters of UTF-8.
constexpr unsigned kTriggersBytes = 32765;
constexpr unsigned kLongestName = 252;

// A trigger's type holds up to three actions, two bits each from bit 1 on
// (1 insert, 2 update, 3 delete), above its moment (before or after):
// BEFORE DELETE is 5, AFTER INSERT OR DELETE 26, BEFORE INSERT OR UPDATE OR DELETE 113.
bool FiresOnDelete(long type) {
    constexpr long kDelete = 3;
    for (int slot = 0; slot < 3; ++slot) {
        if ((((type + 1) >> (2 * slot + 1)) & 3) == kDelete) return true;
    }
    return false;
}

// A trigger of COMUNI: its type and its name, Windows-1252 text.
using Trigger = std::pair<long, std::string>;

// Each trigger as the block packs them, "TYPE LENGTH NAME" after one
// another, the names as the catalogue holds them (UTF-8): a name with a
// letter WIN1252 lacks reaches the log with "?" for it, and stops nothing.
std::vector<Trigger> UnpackTriggers(const std::string& text) {
    std::vector<Trigger> triggers;
    std::istringstream packed(text);
    long type = 0;
    size_t length = 0;
    while (packed >> type >> length && packed.get() == ' ') {
        std::string name(length, '\0');
        if (!packed.read(&name[0], static_cast<std::streamsize>(length))) break;
        triggers.emplace_back(type, Utf8ToWindows1252(name));
    }
    return triggers;
}

std::vector<std::string> DeleteTriggers(const std::vector<Trigger>& triggers) {
    std::vector<std::string> names;
    for (const auto& [type, name] : triggers) {
        if (FiresOnDelete(type)) names.push_back(WithoutTrailingBlanks(name));
    }
    return names;
}

std::string EffectsBlock() {
    return std::string("EXECUTE BLOCK RETURNS (AC$CASCADES INTEGER, AC$TRIGGERS VARCHAR(") +
           std::to_string(kTriggersBytes) +
           ") CHARACTER SET NONE)\nAS\n"
           "DECLARE VARIABLE AC$TYPE INTEGER;\n"
           "DECLARE VARIABLE AC$NAME VARCHAR(" + std::to_string(kLongestName) + ") CHARACTER SET NONE;\n"
           "BEGIN\n"
           "  SELECT COUNT(*)\n" + kCascadingKeysFrom + kCascadingKeysWhere + "  INTO :AC$CASCADES;\n"
           "  AC$TRIGGERS = '';\n"
           "  FOR SELECT RDB$TRIGGER_TYPE, TRIM(TRAILING FROM RDB$TRIGGER_NAME)\n" + kTriggersFrom +
           "\n  INTO :AC$TYPE, :AC$NAME DO\n"
           // Beyond what one answer carries (hundreds of triggers) the rest is left out.
           "    IF (CHAR_LENGTH(AC$TRIGGERS) + " + std::to_string(kLongestName + 16) + " <= " +
           std::to_string(kTriggersBytes) + ") THEN\n"
           "      AC$TRIGGERS = AC$TRIGGERS || AC$TYPE || ' ' || CHAR_LENGTH(AC$NAME) || ' ' || AC$NAME;\n"
           "  SUSPEND;\nEND";
}

// A table whose rows the deletion of COMUNI's would delete or change.
struct ReferringTable {
    std::string name;
    bool deletes = false;  // a key with ON DELETE CASCADE
    bool changes = false;  // a key with ON DELETE SET NULL or SET DEFAULT
    std::vector<std::vector<std::string>> keys;  // each key's columns
};

// Those keys, by table, each with its columns in order.
std::vector<ReferringTable> CascadingKeys(db::Database& database, db::Transaction& transaction) {
    const auto rows = db::SelectRows(
        database, transaction,
        std::string("select F.RDB$RELATION_NAME, F.RDB$CONSTRAINT_NAME, R.RDB$DELETE_RULE, S.RDB$FIELD_NAME\n") +
            kCascadingKeysFrom + "join RDB$INDEX_SEGMENTS S on S.RDB$INDEX_NAME = F.RDB$INDEX_NAME\n" +
            kCascadingKeysWhere + "order by F.RDB$RELATION_NAME, F.RDB$CONSTRAINT_NAME, S.RDB$FIELD_POSITION",
        db::Database::kSqlDialect);
    std::vector<ReferringTable> tables;
    std::string lastKey;
    for (const db::TextRow& row : rows) {
        const std::string table = WithoutTrailingBlanks(row.at(0).value_or(""));
        const std::string key = WithoutTrailingBlanks(row.at(1).value_or(""));
        if (tables.empty() || tables.back().name != table) tables.push_back({table, false, false, {}});
        ReferringTable& referring = tables.back();
        if (referring.keys.empty() || key != lastKey) referring.keys.emplace_back();
        lastKey = key;
        referring.keys.back().push_back(WithoutTrailingBlanks(row.at(3).value_or("")));
        (WithoutTrailingBlanks(row.at(2).value_or("")) == "CASCADE" ? referring.deletes : referring.changes) = true;
    }
    return tables;
}

// How many rows of `table` refer to COMUNI: a row refers through a key when
// every column of the key is set. Names go in as delimited identifiers.
std::string ReferringRowsCount(const ReferringTable& table) {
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

std::string ReferringRowsText(const ReferringTable& table, long rows) {
    const bool one = rows == 1;
    const char* verb = table.deletes && table.changes ? "cancellerebbe o modificherebbe"
                       : table.deletes               ? "cancellerebbe"
                                                     : "modificherebbe";
    return "La tabella " + table.name + " ha " + std::to_string(rows) +
           (one ? " riga collegata" : " righe collegate") + " alla tabella COMUNI: l'aggiornamento " +
           (one ? "la " : "le ") + verb;
}

}  // namespace

DeletionEffects AskDeletionEffects(db::Database& database, db::Transaction& transaction) {
    DeletionEffects effects;
    if (database.Capabilities().executeBlock) {
        try {
            const db::TextRow answer =
                db::SelectOneRow(database, transaction, EffectsBlock(), {}, {16, kTriggersBytes},
                                 db::Database::kSqlDialect);
            effects.cascadingKeys = answer.at(0).value_or("0") != "0";
            effects.deleteTriggers = DeleteTriggers(UnpackTriggers(answer.at(1).value_or("")));
            return effects;
        } catch (const db::DatabaseError& error) {
            if (error.DatabaseUnusable()) throw;
            // Each on its own, below: the foreign keys' error, if any, is the one that counts.
        }
    }
    const db::TextRow found =
        db::SelectOneRow(database, transaction, std::string("select count(*)\n") + kCascadingKeysFrom + kCascadingKeysWhere,
                         1, db::Database::kSqlDialect);
    effects.cascadingKeys = found.at(0).value_or("0") != "0";
    try {
        std::vector<Trigger> triggers;
        for (const db::TextRow& row :
             db::SelectRows(database, transaction, std::string("select RDB$TRIGGER_TYPE, RDB$TRIGGER_NAME\n") + kTriggersFrom,
                            db::Database::kSqlDialect)) {
            triggers.emplace_back(std::stol(row.at(0).value_or("0")), row.at(1).value_or(""));
        }
        effects.deleteTriggers = DeleteTriggers(triggers);
    } catch (const db::DatabaseError& error) {
        if (error.DatabaseUnusable()) throw;
        effects.triggersUnread = error.what();
    }
    return effects;
}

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
        const auto column = std::find_if(columns.begin(), columns.end(), [&](const db::Column& c) {
            return UpperAscii(c.name) == wanted.name;
        });
        const std::string named = wanted.name;
        if (column == columns.end()) throw std::runtime_error("La tabella COMUNI non ha la colonna " + named);
        if (!wanted.text) continue;
        if (!column->IsText()) {
            throw std::runtime_error("La colonna " + named + " della tabella COMUNI deve essere di tipo testo");
        }
        if (column->Characters() < wanted.needed) {
            throw std::runtime_error("La colonna " + named + " della tabella COMUNI deve contenere almeno " +
                                     std::to_string(wanted.needed) + " caratteri (ne contiene " +
                                     std::to_string(column->Characters()) + ")");
        }
    }
}

void CheckCascadingReferences(db::Database& database, db::Transaction& transaction, const DeletionEffects& effects) {
    if (!effects.cascadingKeys) return;

    std::string text;
    for (const ReferringTable& table : CascadingKeys(database, transaction)) {
        const db::TextRow counted =
            db::SelectOneRow(database, transaction, ReferringRowsCount(table), 1, db::kDelimitedNamesDialect);
        const long rows = std::stol(counted.at(0).value_or("0"));
        if (rows > 0) text += (text.empty() ? "" : ".\n") + ReferringRowsText(table, rows);
    }
    if (!text.empty()) throw ComuniReferencedByCascade(text);
}
