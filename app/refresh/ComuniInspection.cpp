/*
 * Asks the system tables what COMUNI is made of: its columns, the relations under it when it is a
 * view, their triggers, and whether foreign keys elsewhere would carry a delete further.
 * InspectComuni prefers one EXECUTE BLOCK, whose statements pack each list into a long text that
 * InspectionSql::Read unpacks; if the server lacks such blocks or the block fails, AskOneByOne
 * puts the same questions in separate queries. Both ways walk the views with a list of relations
 * still to visit that grows as it is read. The ComuniInspection they fill then answers from
 * memory, through its methods, which tables and triggers a refresh touches.
 */
#include "app/refresh/ComuniInspection.h"

#include <algorithm>

#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/PackedText.h"
#include "db/Select.h"
#include "db/SqlTemplate.h"
#include "db/Transaction.h"
#include "db/WireCompression.h"
#include "platform/AsciiText.h"
#include "platform/Windows1252.h"

namespace {

// A name of the system tables (Firebird 4's: up to 63 characters of UTF-8)
// and the texts the inspection returns, bytes as the catalogue holds them.
constexpr unsigned kNameBytes = 252;
// Digits that give a packed value's length: three are enough for a name's 252 bytes, two for a
// number's 11 characters. Writer and reader must agree on them, so a change here has to suit Pack,
// Read and the room computed in Statements.
constexpr unsigned kNameDigits = 3;
constexpr unsigned kNumberDigits = 2;
constexpr const char* kName = "VARCHAR(252) CHARACTER SET NONE";
// In character set NONE a character is a byte, so the CHAR_LENGTH tests in the block measure bytes
// against this same 32765, the longest VARCHAR Firebird allows.
constexpr const char* kPacked = "VARCHAR(32765) CHARACTER SET NONE";

// Relations and their triggers, columns, and foreign keys, from the system tables.
const char* const kColumnsFrom =
    "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE\n"
    "WHERE RF.RDB$RELATION_NAME = 'COMUNI'\nORDER BY RF.RDB$FIELD_POSITION";
// {{RELATION}} becomes a variable (:AC$NAME) inside the block and a quoted literal in the single
// queries, so both ways ask exactly the same question. The same holds for the triggers' text
// below.
const char* const kCascadingKeysOf =
    "FROM RDB$REF_CONSTRAINTS R\n"
    "JOIN RDB$RELATION_CONSTRAINTS U ON U.RDB$CONSTRAINT_NAME = R.RDB$CONST_NAME_UQ\n"
    "JOIN RDB$RELATION_CONSTRAINTS F ON F.RDB$CONSTRAINT_NAME = R.RDB$CONSTRAINT_NAME\n"
    "WHERE U.RDB$RELATION_NAME = {{RELATION}} AND F.RDB$RELATION_NAME <> {{RELATION}}\n"
    "  AND R.RDB$DELETE_RULE IN ('CASCADE', 'SET NULL', 'SET DEFAULT')";
const char* const kTriggersOf =
    "FROM RDB$TRIGGERS\nWHERE RDB$RELATION_NAME = {{RELATION}}\n"
    "  AND (RDB$TRIGGER_INACTIVE IS NULL OR RDB$TRIGGER_INACTIVE = 0)\n"
    "  AND (RDB$SYSTEM_FLAG IS NULL OR RDB$SYSTEM_FLAG = 0)\n"
    "ORDER BY RDB$TRIGGER_SEQUENCE, RDB$TRIGGER_NAME";

std::string Of(const char* sql, const std::string& relation) { return db::FillSql(sql, {{"RELATION", relation}}); }

std::string Pack(const std::string& value, unsigned digits = kNameDigits) { return db::packed::ValueSql(value, digits); }
// Eleven characters hold any INTEGER, sign included: -2147483648 takes all of them.
std::string PackNumber(const std::string& number) { return Pack("CAST(" + number + " AS VARCHAR(11))", kNumberDigits); }

const char* const kStatements = R"(  AC$COLUMNS = '';
  FOR SELECT TRIM(TRAILING FROM RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, F.RDB$FIELD_LENGTH,
      COALESCE(F.RDB$CHARACTER_SET_ID, 0)
    {{COLUMNS_FROM}}
    INTO :AC$NAME, :AC$NUMBER, :AC$BYTES, :AC$CHARSET DO
    AC$COLUMNS = AC$COLUMNS || {{PACK_NAME}} || {{PACK_NUMBER}} || {{PACK_BYTES}} || {{PACK_CHARSET}};
  -- COMUNI, and the relations under it when it is a view, down to the tables.
  AC$RELATIONS = '';
  AC$TRIGGERS = '';
  AC$CASCADES = 0;
  AC$TODO = {{PACK_COMUNI}};
  AC$AT = 1;
  WHILE (AC$AT <= CHAR_LENGTH(AC$TODO)) DO
  BEGIN
{{READ_NAME}}    SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :AC$NAME AND RDB$VIEW_BLR IS NOT NULL
      INTO :AC$VIEW;
    AC$RELATIONS = AC$RELATIONS || {{PACK_VIEW}} || {{PACK_NAME}};
    IF (AC$VIEW > 0) THEN
    BEGIN
      FOR SELECT TRIM(TRAILING FROM RDB$RELATION_NAME) FROM RDB$VIEW_RELATIONS WHERE RDB$VIEW_NAME = :AC$NAME
        INTO :AC$OTHER DO
        IF (CHAR_LENGTH(AC$TODO) + {{NAME_ROOM}} <= 32765) THEN AC$TODO = AC$TODO || {{PACK_OTHER}};
    END
    ELSE
    BEGIN
      SELECT COUNT(*)
      {{CASCADING_KEYS_OF_NAME}}
      INTO :AC$NUMBER;
      AC$CASCADES = AC$CASCADES + AC$NUMBER;
    END
    FOR SELECT RDB$TRIGGER_TYPE, TRIM(TRAILING FROM RDB$TRIGGER_NAME)
      {{TRIGGERS_OF_NAME}}
      INTO :AC$NUMBER, :AC$OTHER DO
      -- Beyond what one answer carries (hundreds of triggers) the rest is left out.
      IF (CHAR_LENGTH(AC$TRIGGERS) + {{TRIGGER_ROOM}} <= 32765) THEN
        AC$TRIGGERS = AC$TRIGGERS || {{PACK_NAME}} || {{PACK_NUMBER}} || {{PACK_OTHER}};
  END
  -- Firebird 3 and later know it; an older server's error leaves it unknown.
  BEGIN
    AC$WIRE = RDB$GET_CONTEXT('SYSTEM', 'WIRE_COMPRESSED');
    WHEN ANY DO AC$WIRE = NULL;
  END
)";

// The trigger's actions: up to three, two bits each from bit 1 on (1 insert,
// 2 update, 3 delete), above its moment (before or after): BEFORE DELETE is
// 5, AFTER INSERT OR DELETE 26, BEFORE INSERT OR UPDATE OR DELETE 113.
bool Fires(long type, long action) {
    // Adding 1 moves the before/after choice into bit 0 and leaves the actions in pairs above it.
    // For 26 the sum is 27, binary 11011: slot 0 gives 1 (insert), slot 1 gives 3 (delete), slot 2
    // gives 0. An empty slot is 0, which matches none of the actions 1 to 3.
    for (int slot = 0; slot < 3; ++slot) {
        if ((((type + 1) >> (2 * slot + 1)) & 3) == action) return true;
    }
    return false;
}

std::string Trimmed(const std::optional<std::string>& value) { return WithoutTrailingBlanks(value.value_or("")); }

// Text that is empty, not a number or out of range counts as 0. As a trigger's type, 0 fires on
// nothing by the reckoning of Fires.
long Number(const std::string& text) {
    try {
        return std::stol(text);
    } catch (const std::exception&) {
        return 0;
    }
}

// A literal of the catalogue's own name, for the statements that ask of it.
std::string Literal(const std::string& name) {
    std::string quoted = "'";
    for (const char c : name) quoted += c == '\'' ? std::string("''") : std::string(1, c);
    return quoted + "'";
}

// The inspection where no EXECUTE BLOCK runs: the same questions one by one.
ComuniInspection AskOneByOne(db::Database& database, db::Transaction& transaction) {
    // wireCompressed is not asked on this path and stays unset, that is, unknown.
    constexpr int dialect = db::Database::kSqlDialect;
    ComuniInspection found;
    for (const db::TextRow& row :
         db::SelectRows(database, transaction,
                        std::string("SELECT RF.RDB$FIELD_NAME, F.RDB$FIELD_TYPE, F.RDB$FIELD_LENGTH, "
                                    "COALESCE(F.RDB$CHARACTER_SET_ID, 0)\n") + kColumnsFrom,
                        dialect)) {
        found.columns.push_back(db::Column::FromCatalogue(Trimmed(row.at(0)), static_cast<int>(Number(Trimmed(row.at(1)))),
                                                          static_cast<unsigned>(Number(Trimmed(row.at(2)))),
                                                          static_cast<int>(Number(Trimmed(row.at(3))))));
    }
    std::vector<std::string> todo = {"COMUNI"};
    // The list grows while it is read, so the loop goes by index: push_back may move the elements
    // and would invalidate an iterator. For the same reason `relation` is a copy, still used after
    // the appends. At most 64 relations are visited.
    for (size_t i = 0; i < todo.size() && i < 64; ++i) {
        const std::string relation = todo[i];
        const bool view =
            db::SelectOneRow(database, transaction,
                             "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = " + Literal(relation) +
                                 " AND RDB$VIEW_BLR IS NOT NULL",
                             1, dialect)
                .at(0)
                .value_or("0") != "0";
        found.relations.push_back({Utf8ToWindows1252(relation), view});
        if (view) {
            for (const db::TextRow& row :
                 db::SelectRows(database, transaction,
                                "SELECT RDB$RELATION_NAME FROM RDB$VIEW_RELATIONS WHERE RDB$VIEW_NAME = " +
                                    Literal(relation),
                                dialect)) {
                todo.push_back(Trimmed(row.at(0)));
            }
        } else {
            // Asked of tables only, as in the block: the foreign keys that matter are those on the
            // tables where the rows really are.
            const db::TextRow count = db::SelectOneRow(
                database, transaction, "SELECT COUNT(*)\n" + Of(kCascadingKeysOf, Literal(relation)), 1, dialect);
            found.cascadingKeys = found.cascadingKeys || count.at(0).value_or("0") != "0";
        }
        // Unreadable triggers don't end the inspection: the reason is kept and the walk goes on to
        // the next relation. The queries for columns, views and foreign keys stand outside this
        // try, so their errors reach the caller.
        try {
            for (const db::TextRow& row :
                 db::SelectRows(database, transaction,
                                "SELECT RDB$TRIGGER_TYPE, RDB$TRIGGER_NAME\n" + Of(kTriggersOf, Literal(relation)),
                                dialect)) {
                found.triggers.push_back(
                    {Utf8ToWindows1252(relation), Number(Trimmed(row.at(0))), Utf8ToWindows1252(Trimmed(row.at(1)))});
            }
        } catch (const db::DatabaseError& error) {
            if (error.DatabaseUnusable()) throw;
            found.triggersUnread = error.what();
        }
    }
    return found;
}

// `digits` has one entry for each value of a record, so {3, 2, 3} reads records of three values. A
// NULL text is taken as an empty one.
std::vector<std::vector<std::string>> Records(const std::optional<std::string>& text, std::vector<unsigned> digits) {
    std::vector<std::vector<std::string>> records;
    const std::string packed = text.value_or("");
    db::packed::Unpacker unpacker(packed, std::move(digits));
    for (std::vector<std::string> values; unpacker.Next(values);) records.push_back(values);
    // Next returning false only ends the loop; Failed tells a text read to its end from one that
    // broke off, which must not pass for a shorter list.
    if (unpacker.Failed()) throw db::Error("La risposta del server sulla tabella COMUNI non si legge");
    return records;
}

}  // namespace

bool ComuniInspection::Trigger::FiresOnDelete() const { return Fires(type, 3); }

bool ComuniInspection::Trigger::FiresOnInsertOrUpdate() const { return Fires(type, 1) || Fires(type, 2); }

std::vector<std::string> ComuniInspection::DeletedTables() const {
    std::vector<std::string> tables;
    for (const Relation& relation : relations) {
        // A relation can be listed more than once, for example a table two of the views are built
        // on, so names already taken are skipped. The order of the walk is kept.
        if (!relation.view && std::find(tables.begin(), tables.end(), relation.name) == tables.end()) {
            tables.push_back(relation.name);
        }
    }
    return tables;
}

namespace {

// Names of the triggers on views or on tables, as `onViews` says, each once and in the order first
// met. A null `fires` accepts every action. A trigger whose relation is not among `relations`
// counts as one on a table.
std::vector<std::string> TriggerNames(const ComuniInspection& inspection, bool (ComuniInspection::Trigger::*fires)() const,
                                      bool onViews) {
    std::vector<std::string> names;
    for (const ComuniInspection::Trigger& trigger : inspection.triggers) {
        const auto relation = std::find_if(inspection.relations.begin(), inspection.relations.end(),
                                           [&](const ComuniInspection::Relation& r) { return r.name == trigger.relation; });
        const bool onView = relation != inspection.relations.end() && relation->view;
        if (onView != onViews || (fires && !(trigger.*fires)())) continue;
        if (std::find(names.begin(), names.end(), trigger.name) == names.end()) names.push_back(trigger.name);
    }
    return names;
}

}  // namespace

std::vector<std::string> ComuniInspection::ViewTriggers() const { return TriggerNames(*this, nullptr, true); }

// The two lists may overlap: a trigger of type 26 (AFTER INSERT OR DELETE) is in this one and in
// InsertOrUpdateTriggers.
std::vector<std::string> ComuniInspection::DeleteTriggers() const {
    return TriggerNames(*this, &Trigger::FiresOnDelete, false);
}

std::vector<std::string> ComuniInspection::InsertOrUpdateTriggers() const {
    return TriggerNames(*this, &Trigger::FiresOnInsertOrUpdate, false);
}

// Five parameters, whose order is a contract: OutputBytes gives their sizes and Read takes them by
// position from `first` on, while kOutputs tells their number. Adding or moving one means changing
// all of these together.
std::string InspectionSql::Outputs() {
    return std::string("AC$COLUMNS ") + kPacked + ", AC$RELATIONS " + kPacked + ", AC$TRIGGERS " + kPacked +
           ", AC$CASCADES INTEGER, AC$WIRE VARCHAR(16) CHARACTER SET NONE";
}

std::string InspectionSql::Variables() {
    return std::string("DECLARE VARIABLE AC$TODO ") + kPacked + ";\nDECLARE VARIABLE AC$NAME " + kName +
           ";\nDECLARE VARIABLE AC$OTHER " + kName +
           ";\nDECLARE VARIABLE AC$NUMBER INTEGER;\nDECLARE VARIABLE AC$BYTES INTEGER;\n"
           "DECLARE VARIABLE AC$CHARSET INTEGER;\nDECLARE VARIABLE AC$VIEW INTEGER;\n"
           "DECLARE VARIABLE AC$AT INTEGER;\nDECLARE VARIABLE AC$LENGTH INTEGER;\n";
}

// There is no SUSPEND here: the block that includes these statements must issue it after them, as
// InspectComuni does, or no row comes back. It must also declare Outputs and Variables, whose
// names the statements use.
std::string InspectionSql::Statements() {
    // Room for one packed name, 252 + 3 = 255 bytes. A trigger's record needs two of them and a
    // number: 2 * 255 + 16 = 526, where 16 covers the number's 2 + 11. AC$TRIGGERS therefore takes
    // another record as long as it holds no more than 32239 bytes.
    const std::string nameRoom = std::to_string(kNameBytes + kNameDigits);
    return db::FillSql(
        kStatements,
        {{"COLUMNS_FROM", kColumnsFrom},
         {"PACK_NAME", Pack("AC$NAME")},
         {"PACK_OTHER", Pack("AC$OTHER")},
         {"PACK_NUMBER", PackNumber("AC$NUMBER")},
         {"PACK_BYTES", PackNumber("AC$BYTES")},
         {"PACK_CHARSET", PackNumber("AC$CHARSET")},
         {"PACK_VIEW", PackNumber("AC$VIEW")},
         {"PACK_COMUNI", Pack("'COMUNI'")},
         {"READ_NAME", db::packed::ReadValueSql("AC$TODO", "AC$AT", "AC$NAME", kNameDigits, false, "AC$LENGTH", "    ")},
         {"NAME_ROOM", nameRoom},
         {"TRIGGER_ROOM", std::to_string(2 * (kNameBytes + kNameDigits) + 16)},
         {"CASCADING_KEYS_OF_NAME", Of(kCascadingKeysOf, ":AC$NAME")},
         {"TRIGGERS_OF_NAME", Of(kTriggersOf, ":AC$NAME")}});
}

// Sizes in the order of Outputs: three packed texts, then the cascade count and the wire answer,
// for which 16 bytes are enough (an INTEGER has at most 11 characters, AC$WIRE is a VARCHAR(16)).
std::vector<unsigned> InspectionSql::OutputBytes() {
    return {static_cast<unsigned>(db::packed::kTextBytes), static_cast<unsigned>(db::packed::kTextBytes),
            static_cast<unsigned>(db::packed::kTextBytes), 16, 16};
}

ComuniInspection InspectionSql::Read(const std::vector<std::optional<std::string>>& row, size_t first) {
    ComuniInspection found;
    // The digits listed for each text repeat the order in which kStatements joins the values:
    // name, type, length and character set here; view count, then name, for a relation; relation,
    // type and name for a trigger. A different order would cut the text in the wrong places.
    for (const auto& column : Records(row.at(first), {kNameDigits, kNumberDigits, kNumberDigits, kNumberDigits})) {
        found.columns.push_back(db::Column::FromCatalogue(column[0], static_cast<int>(Number(column[1])),
                                                          static_cast<unsigned>(Number(column[2])),
                                                          static_cast<int>(Number(column[3]))));
    }
    for (const auto& relation : Records(row.at(first + 1), {kNumberDigits, kNameDigits})) {
        // The first value is the count of matching rows that have a view's definition: "0" is a
        // table, anything else a view.
        found.relations.push_back({Utf8ToWindows1252(relation[1]), relation[0] != "0"});
    }
    for (const auto& trigger : Records(row.at(first + 2), {kNameDigits, kNumberDigits, kNameDigits})) {
        found.triggers.push_back({Utf8ToWindows1252(trigger[0]), Number(trigger[1]), Utf8ToWindows1252(trigger[2])});
    }
    // The block sums the keys over all the tables, and a table reached twice is added twice; only
    // whether the sum is zero matters.
    found.cascadingKeys = Number(row.at(first + 3).value_or("0")) != 0;
    found.wireCompressed = db::WireCompressedFromText(row.at(first + 4));
    return found;
}

ComuniInspection InspectComuni(db::Database& database, db::Transaction& transaction) {
    if (database.Capabilities().executeBlock) {
        try {
            const std::string sql = "EXECUTE BLOCK RETURNS (" + InspectionSql::Outputs() + ")\nAS\n" +
                                    InspectionSql::Variables() + "BEGIN\n" + InspectionSql::Statements() +
                                    "  SUSPEND;\nEND";
            return InspectionSql::Read(
                db::SelectOneRow(database, transaction, db::CompactSql(sql), {}, InspectionSql::OutputBytes(),
                                 db::Database::kSqlDialect),
                0);
        } catch (const db::DatabaseError& error) {
            // With the database unusable the single queries would fail as well, so the error goes
            // straight up.
            if (error.DatabaseUnusable()) throw;
            // One question at a time, below: the error of the one that fails, if any, is the one that counts.
        }
    }
    return AskOneByOne(database, transaction);
}
