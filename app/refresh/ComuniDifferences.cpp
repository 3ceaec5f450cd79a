#include "app/refresh/ComuniDifferences.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <utility>

#include "db/BatchInsert.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Select.h"

namespace {

constexpr size_t kColumns = 5;  // CODICE, PROVINCIA, COMUNE, CAP, PREFISSO
// The texts that carry the differing old rows back: about 520 KB, room for
// a table that differs in every one of the list's rows.
constexpr size_t kOldTexts = 16;
// The texts that may carry the new rows: far more than the list needs (its
// rows fill nine), far under the server's request size.
constexpr size_t kMaxNewTexts = 64;
constexpr size_t kTextBytes = db::BatchInsert::kTextBytes;
// A row's values as the block writes them: each value's length (at most
// three digits), a dot, its bytes.
constexpr size_t kRowBytes = kColumns * (4 + kLongestComparedValue);
// Marks of the new rows.
constexpr char kSame = '=';
constexpr char kChanged = '*';
constexpr char kAbsent = '+';
// Kinds of the old rows sent back.
constexpr char kBefore = 'C';   // the old row of a new row marked kChanged
constexpr char kRemoved = 'R';  // a code the new rows lack, or a code's row beyond its first

// The columns in the order the block takes them.
constexpr std::string ComuniRow::*kFields[kColumns] = {&ComuniRow::cadastralCode, &ComuniRow::provincia,
                                                       &ComuniRow::comune, &ComuniRow::cap, &ComuniRow::prefisso};

const std::string& Field(const ComuniRow& row, size_t column) { return row.*kFields[column]; }

std::string& Field(ComuniRow& row, size_t column) { return row.*kFields[column]; }

std::string Padded(size_t value, unsigned digits) {
    const std::string text = std::to_string(value);
    return std::string(digits - std::min<size_t>(digits, text.size()), '0') + text;
}

unsigned DigitsOf(size_t value) { return static_cast<unsigned>(std::to_string(value).size()); }

std::string Text(size_t bytes) {
    return "VARCHAR(" + std::to_string(bytes) + ") CHARACTER SET " + db::Database::kCharacterSet;
}

// The values of `row` from column `first` on, each as its length in
// decimal, a dot and its bytes: two rows written so are the same text
// exactly when each of their values is. The server writes them alike
// (ValuesSql), cheaply: a length needs no padding.
std::string Values(const ComuniRow& row, size_t first) {
    std::string text;
    for (size_t c = first; c < kColumns; ++c) text += std::to_string(Field(row, c).size()) + "." + Field(row, c);
    return text;
}

std::string ValuesSql(size_t first) {
    std::string sql;
    for (size_t c = first; c < kColumns; ++c) {
        const std::string value = "AC$O" + std::to_string(c);
        sql += std::string(c > first ? " || " : "") + "CHAR_LENGTH(" + value + ") || '.' || " + value;
    }
    return sql;
}

// A row as Values(row, 0) writes it, from `at` in `text`, `at` moved past
// it; false when the text doesn't read so.
bool ReadValues(const std::string& text, size_t& at, ComuniRow& row) {
    for (size_t c = 0; c < kColumns; ++c) {
        const size_t dot = text.find('.', at);
        if (dot == std::string::npos || dot == at || dot - at > 3 ||
            text.find_first_not_of("0123456789", at) != dot) {
            return false;
        }
        const size_t bytes = std::stoul(text.substr(at, dot - at));
        if (dot + 1 + bytes > text.size()) return false;
        Field(row, c) = text.substr(dot + 1, bytes);
        at = dot + 1 + bytes;
    }
    return true;
}

// How the new rows travel, each in a slot: the slot's length after its
// first `slotDigits` digits, its code's length in `codeDigits` digits, the
// code, then its other values as Values writes them. Packed in texts, none
// split between two.
struct NewRowsPacked {
    std::vector<std::string> texts;
    size_t rows = 0;
    unsigned slotDigits = 1;
    unsigned codeDigits = 1;
};

NewRowsPacked Pack(const std::vector<const ComuniRow*>& sorted) {
    NewRowsPacked packed;
    packed.rows = sorted.size();
    for (const ComuniRow* row : sorted) packed.codeDigits = std::max(packed.codeDigits, DigitsOf(row->cadastralCode.size()));
    std::vector<std::string> slots;
    size_t longest = 0;
    for (const ComuniRow* row : sorted) {
        slots.push_back(Padded(row->cadastralCode.size(), packed.codeDigits) + row->cadastralCode + Values(*row, 1));
        longest = std::max(longest, slots.back().size());
    }
    packed.slotDigits = DigitsOf(longest);
    packed.texts.emplace_back();
    for (const std::string& slot : slots) {
        if (packed.texts.back().size() + packed.slotDigits + slot.size() > kTextBytes) packed.texts.emplace_back();
        packed.texts.back() += Padded(slot.size(), packed.slotDigits) + slot;
    }
    return packed;
}

// The block that compares COMUNI with the new rows `packed` carries.
class ComparisonBlock {
public:
    explicit ComparisonBlock(const NewRowsPacked& packed) : packed_(packed) {}

    std::string Sql() const {
        std::ostringstream sql;
        sql << "EXECUTE BLOCK (";
        for (size_t t = 0; t < packed_.texts.size(); ++t) {
            sql << (t ? ", " : "") << "AC$NEW" << t << " " << Text(kTextBytes) << " = ?";
        }
        sql << ")\nRETURNS (AC$ROWS INTEGER, AC$ORDERED INTEGER, AC$FULL INTEGER, AC$MARKS "
            << Text(std::max<size_t>(packed_.rows, 1));
        for (size_t t = 0; t < kOldTexts; ++t) sql << ", AC$OLD" << t << " " << Text(kTextBytes);
        sql << ")\nAS\n";
        for (size_t c = 0; c < kColumns; ++c) {
            sql << "DECLARE VARIABLE AC$O" << c << " " << Text(kLongestComparedValue) << ";\n";
        }
        for (const char* name : {"AC$LAST", "AC$NEWCODE", "AC$LASTNEW"}) {
            sql << "DECLARE VARIABLE " << name << " " << Text(kLongestComparedValue) << ";\n";
        }
        for (const char* name : {"AC$REST", "AC$NEWREST", "AC$KEPT", "AC$ONE"}) {
            sql << "DECLARE VARIABLE " << name << " " << Text(kRowBytes + 1) << ";\n";
        }
        sql << "DECLARE VARIABLE AC$TEXT " << Text(kTextBytes) << ";\n"
            << "DECLARE VARIABLE AC$BUFFER " << Text(kTextBytes) << ";\n";
        for (const char* name : {"AC$AT", "AC$TEXTLENGTH", "AC$NEXT", "AC$LENGTH", "AC$CODELENGTH", "AC$READ",
                                 "AC$HAVE", "AC$FOUND", "AC$OUT", "AC$USED"}) {
            sql << "DECLARE VARIABLE " << name << " INTEGER;\n";
        }
        // AC$HAVE: AC$NEWCODE and AC$NEWREST hold a new row not yet settled.
        // AC$FOUND: the old rows of its code met so far: 0 none, 1 one the
        // same as it, 2 only differing ones (the first in AC$KEPT).
        sql << "BEGIN\n"
            << "  AC$ROWS = 0; AC$ORDERED = 1; AC$FULL = 0; AC$MARKS = ''; AC$NEWCODE = '';\n"
            << "  AC$TEXT = ''; AC$TEXTLENGTH = 0; AC$AT = 1; AC$NEXT = 0; AC$READ = 0; AC$HAVE = 0;\n"
            << "  AC$FOUND = 0; AC$BUFFER = ''; AC$USED = 0; AC$OUT = 0;\n";
        for (size_t t = 0; t < kOldTexts; ++t) sql << "  AC$OLD" << t << " = '';\n";
        // The values reach the variables in WIN1252, whatever the columns' character set.
        sql << ReadNewRow() << "  FOR SELECT CODICE, PROVINCIA, COMUNE, CAP, PREFISSO FROM COMUNI ORDER BY CODICE\n"
            << "    INTO :AC$O0, :AC$O1, :AC$O2, :AC$O3, :AC$O4 DO\n  BEGIN\n";
        for (size_t c = 0; c < kColumns; ++c) {
            sql << "    AC$O" << c << " = TRIM(TRAILING FROM COALESCE(AC$O" << c << ", ''));\n";
        }
        const std::string oldRow = "CHAR_LENGTH(AC$O0) || '.' || AC$O0 || AC$REST";
        sql << "    AC$REST = " << ValuesSql(1) << ";\n"
            << "    IF (AC$ROWS > 0 AND AC$O0 < AC$LAST) THEN AC$ORDERED = 0;\n"
            << "    AC$LAST = AC$O0;\n    AC$ROWS = AC$ROWS + 1;\n"
            << "    WHILE (AC$HAVE = 1 AND AC$NEWCODE < AC$O0) DO\n    BEGIN\n"
            << SettleNewRow() << ReadNewRow() << "    END\n"
            << "    IF (AC$HAVE = 1 AND AC$NEWCODE = AC$O0) THEN\n    BEGIN\n"
            << "      IF (AC$FOUND <> 1 AND AC$REST = AC$NEWREST) THEN\n      BEGIN\n"
            << "        IF (AC$FOUND = 2) THEN\n" << SendOld(kRemoved, "AC$KEPT") << "        AC$FOUND = 1;\n      END\n"
            << "      ELSE IF (AC$FOUND = 0) THEN\n      BEGIN\n        AC$KEPT = " << oldRow << ";\n"
            << "        AC$FOUND = 2;\n      END\n      ELSE\n" << SendOld(kRemoved, oldRow) << "    END\n"
            << "    ELSE\n" << SendOld(kRemoved, oldRow) << "  END\n"
            << "  WHILE (AC$HAVE = 1) DO\n  BEGIN\n" << SettleNewRow() << ReadNewRow() << "  END\n"
            << "  IF (AC$USED > 0) THEN\n  BEGIN\n" << StoreBuffer() << "  END\n"
            << "  SUSPEND;\nEND";
        return sql.str();
    }

private:
    // The next new row into AC$NEWCODE and AC$NEWREST, or AC$HAVE 0 after the last.
    std::string ReadNewRow() const {
        const unsigned slot = packed_.slotDigits, code = packed_.codeDigits;
        std::ostringstream sql;
        sql << "  IF (AC$READ = " << packed_.rows << ") THEN AC$HAVE = 0;\n  ELSE\n  BEGIN\n"
            << "    IF (AC$AT > AC$TEXTLENGTH) THEN\n    BEGIN\n      AC$TEXT = CASE AC$NEXT";
        for (size_t t = 0; t < packed_.texts.size(); ++t) sql << " WHEN " << t << " THEN :AC$NEW" << t;
        sql << " END;\n      AC$TEXTLENGTH = CHAR_LENGTH(AC$TEXT);\n      AC$NEXT = AC$NEXT + 1;\n"
            << "      AC$AT = 1;\n    END\n"
            << "    AC$LENGTH = CAST(SUBSTRING(AC$TEXT FROM AC$AT FOR " << slot << ") AS INTEGER);\n"
            << "    AC$CODELENGTH = CAST(SUBSTRING(AC$TEXT FROM AC$AT + " << slot << " FOR " << code
            << ") AS INTEGER);\n"
            << "    AC$LASTNEW = AC$NEWCODE;\n"
            << "    AC$NEWCODE = SUBSTRING(AC$TEXT FROM AC$AT + " << slot + code << " FOR AC$CODELENGTH);\n"
            << "    AC$NEWREST = SUBSTRING(AC$TEXT FROM AC$AT + " << slot + code << " + AC$CODELENGTH FOR AC$LENGTH - "
            << code << " - AC$CODELENGTH);\n"
            << "    AC$AT = AC$AT + " << slot << " + AC$LENGTH;\n"
            // Codes the server orders otherwise than the program sorted them
            // (a collation of its own): the walk beside COMUNI would go wrong.
            << "    IF (AC$READ > 0 AND AC$NEWCODE <= AC$LASTNEW) THEN AC$ORDERED = 0;\n"
            << "    AC$READ = AC$READ + 1; AC$HAVE = 1; AC$FOUND = 0;\n  END\n";
        return sql.str();
    }

    // The new row has met every old row of its code: its mark.
    static std::string SettleNewRow() {
        return std::string("    IF (AC$FOUND = 1) THEN AC$MARKS = AC$MARKS || '") + kSame +
               "';\n    ELSE IF (AC$FOUND = 2) THEN\n    BEGIN\n      AC$MARKS = AC$MARKS || '" + kChanged + "';\n" +
               SendOld(kBefore, "AC$KEPT") + "    END\n    ELSE AC$MARKS = AC$MARKS || '" + kAbsent + "';\n";
    }

    // An old row's values, `values`, after its kind, into the texts sent back.
    static std::string SendOld(char kind, const std::string& values) {
        return std::string("      BEGIN\n        AC$ONE = '") + kind + "' || " + values + ";\n" +
               "        IF (AC$USED + CHAR_LENGTH(AC$ONE) > " + std::to_string(kTextBytes) +
               ") THEN\n        BEGIN\n" + StoreBuffer() + "        END\n" +
               "        AC$BUFFER = AC$BUFFER || AC$ONE;\n        AC$USED = AC$USED + CHAR_LENGTH(AC$ONE);\n      END\n";
    }

    // Moves the filled buffer into the next text sent back; with none left
    // the answer is incomplete (AC$FULL).
    static std::string StoreBuffer() {
        std::string sql = "          ";
        for (size_t t = 0; t < kOldTexts; ++t) {
            sql += "IF (AC$OUT = " + std::to_string(t) + ") THEN AC$OLD" + std::to_string(t) + " = AC$BUFFER; ELSE ";
        }
        return sql + "AC$FULL = 1;\n          AC$OUT = AC$OUT + 1;\n          AC$BUFFER = ''; AC$USED = 0;\n";
    }

    const NewRowsPacked& packed_;
};

// The old rows an answer's text holds, by kind; false for a text that
// doesn't read as the block writes it.
bool ReadOldRows(const std::string& text, std::vector<ComuniRow>& before, std::vector<ComuniRow>& removed) {
    for (size_t at = 0; at < text.size();) {
        const char kind = text[at++];
        ComuniRow row;
        if (!ReadValues(text, at, row)) return false;
        if (kind == kBefore) {
            before.push_back(std::move(row));
        } else if (kind == kRemoved) {
            removed.push_back(std::move(row));
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<std::vector<ComuniRow>> ComuniRowsComparedInServer(db::Database& database,
                                                                 db::Transaction& transaction,
                                                                 const std::vector<ComuniRow>& newRows) {
    if (!database.Capabilities().executeBlock || newRows.size() > kTextBytes) return std::nullopt;
    std::vector<const ComuniRow*> sorted;
    for (const ComuniRow& row : newRows) {
        for (size_t c = 0; c < kColumns; ++c) {
            if (Field(row, c).size() > kLongestComparedValue) return std::nullopt;
        }
        sorted.push_back(&row);
    }
    // In the order of their codes' bytes, as the server orders WIN1252 texts.
    std::sort(sorted.begin(), sorted.end(), [](const ComuniRow* a, const ComuniRow* b) { return a->cadastralCode < b->cadastralCode; });
    const NewRowsPacked packed = Pack(sorted);
    if (packed.texts.size() > kMaxNewTexts) return std::nullopt;

    std::vector<unsigned> valueBytes = {16, 4, 4, static_cast<unsigned>(std::max<size_t>(sorted.size(), 1))};
    valueBytes.insert(valueBytes.end(), kOldTexts, static_cast<unsigned>(kTextBytes));
    db::TextRow answer;
    try {
        answer = db::SelectOneRow(database, transaction, ComparisonBlock(packed).Sql(), packed.texts, valueBytes,
                                  db::Database::kSqlDialect);
    } catch (const db::DatabaseError& error) {
        if (error.DatabaseUnusable()) throw;
        return std::nullopt;
    }
    if (answer.at(1).value_or("") != "1" || answer.at(2).value_or("") != "0") return std::nullopt;
    const std::string marks = answer.at(3).value_or("");
    if (marks.size() != sorted.size()) return std::nullopt;
    std::vector<ComuniRow> before, removed;
    for (size_t t = 0; t < kOldTexts; ++t) {
        if (!ReadOldRows(answer.at(4 + t).value_or(""), before, removed)) return std::nullopt;
    }

    // The rows that stay for their codes first, so that CompareComuni counts
    // the others of the same code as removed.
    std::vector<ComuniRow> old;
    size_t changed = 0;
    for (size_t i = 0; i < sorted.size(); ++i) {
        if (marks[i] == kSame) old.push_back(*sorted[i]);
        changed += marks[i] == kChanged;
    }
    if (before.size() != changed) return std::nullopt;
    old.insert(old.end(), before.begin(), before.end());
    old.insert(old.end(), removed.begin(), removed.end());
    if (std::to_string(old.size()) != answer.at(0).value_or("")) return std::nullopt;
    return old;
}
