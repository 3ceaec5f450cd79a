/*
 * Packs the new COMUNI rows into a few texts, once, in the constructor, and sends them as
 * parameters of a single EXECUTE BLOCK that rewrites the table, compares it with the rows, or
 * both. Rows are packed in the server's code order so that a walk can read them beside the table;
 * Refresh also sends a place for each row, so that the inserts follow the order of rows_. A walk
 * answers with a mark per row, which ReadWalk checks and TableChanges feeds to a ComuniComparer.
 * Marks go by rank in sorted_, while refused and left-out rows go by index in rows_: keep the two
 * apart.
 */
#include "app/refresh/ComuniBlocks.h"

#include <algorithm>
#include <cctype>
#include <numeric>
#include <set>

#include "app/refresh/ComuniComparer.h"
#include "app/refresh/ComuniStatements.h"
#include "app/refresh/TableWalk.h"
#include "db/DataSet.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/PackedText.h"
#include "db/Select.h"
#include "db/SqlTemplate.h"
#include "platform/AsciiText.h"

namespace {

using namespace table_walk;

// The order here is the order of the values in a packed row, and kFields must match it entry by
// entry: the constructor packs by it, Refresh reads into variables of these names, and RowOf
// unpacks by it.
constexpr const char* kColumnNames[kColumns] = {"CODICE", "PROVINCIA", "COMUNE", "CAP", "PREFISSO"};
constexpr std::string ComuniRow::*kFields[kColumns] = {&ComuniRow::cadastralCode, &ComuniRow::provincia,
                                                       &ComuniRow::comune, &ComuniRow::cap, &ComuniRow::prefisso};
// The most rows a block carries: a mark a row fits one text.
constexpr std::size_t kMostRows = kTextBytes;
// The most texts of rows and of their places one block takes, far under
// the server's request size.
constexpr std::size_t kMostInputTexts = 48;
// A row's place in the texts of rows, in the order the rows are written. The
// list is written nearly in reverse code order, so most rows start a little
// before the one written before them: a place is written as the step from
// that one's start when both are in the same text, else in full. Its first
// digit says which: 0 to 4, a step forward of 1 to 5 digits; 5 to 8, a step
// back of 1 to 4 digits; 9, the place in full (the text's number, then where
// the row starts, in kAtDigits digits). Written in full, the places of the
// full list would take twice the bytes, and compress half as well.
constexpr unsigned kAtDigits = 5;
constexpr char kPlaceInFull = '9';

// With a row before it at 500 in the same text, a row at 537 is written "137" (kind 1, two digits,
// 37 forward) and one at 458 is "642" (kind 6, two digits, 42 back). Text 3, place 121, with two
// text digits, gives "90300121". The block in Refresh decodes exactly this, so the two must change
// together.
std::string PlaceStep(std::size_t text, std::size_t at, std::size_t textBefore, std::size_t atBefore,
                      unsigned textDigits) {
    if (text == textBefore) {
        const bool forward = at >= atBefore;
        const std::string step = std::to_string(forward ? at - atBefore : atBefore - at);
        // A step of 0 is a forward step of one digit, "00". Steps too long for their kind fall
        // through to the full form.
        if (forward && step.size() <= 5) return static_cast<char>('0' + step.size() - 1) + step;
        if (!forward && step.size() <= 4) return static_cast<char>('4' + step.size()) + step;
    }
    // Neither number may be longer than its width: the count of zeros is unsigned and would wrap.
    const std::string number = std::to_string(text), offset = std::to_string(at);
    return kPlaceInFull + std::string(textDigits - number.size(), '0') + number +
           std::string(kAtDigits - offset.size(), '0') + offset;
}

const std::string& Field(const ComuniRow& row, std::size_t column) { return row.*kFields[column]; }
std::string& Field(ComuniRow& row, std::size_t column) { return row.*kFields[column]; }

// Codes in the order the server compares texts: as if the shorter were
// padded with blanks, byte by byte.
bool PadOrderLess(const std::string& a, const std::string& b) {
    // "A001" and "A001 " are equal here, and "A1" followed by a tab comes before "A1", because a
    // tab is less than the blank that pads it. Bytes compare unsigned, so those above 127 come
    // after ASCII. Equal codes give false both ways, as std::sort requires and as the constructor
    // uses to find duplicates.
    const std::size_t length = std::max(a.size(), b.size());
    for (std::size_t i = 0; i < length; ++i) {
        const auto x = static_cast<unsigned char>(i < a.size() ? a[i] : ' ');
        const auto y = static_cast<unsigned char>(i < b.size() ? b[i] : ' ');
        if (x != y) return x < y;
    }
    return false;
}

// A null or unreadable number counts as 0, so a damaged answer is caught by the checks in ReadWalk
// rather than here.
long Number(const std::optional<std::string>& text) {
    try {
        return std::stol(text.value_or("0"));
    } catch (const std::exception&) {
        return 0;
    }
}

std::vector<std::string> SplitOnBlanks(const std::string& text) {
    std::vector<std::string> words;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t start = text.find_first_not_of(' ', at);
        if (start == std::string::npos) break;
        const std::size_t end = text.find(' ', start);
        // At the last word end is npos; the count is then huge and substr stops at the end of the
        // text.
        words.push_back(text.substr(start, end - start));
        at = end == std::string::npos ? text.size() : end;
    }
    return words;
}

// values[0] is the tag that tells a differing row from a removed one, so the columns start at 1.
// Trailing blanks are cut as TableChanges cuts them from the new rows, or padding alone would look
// like a change.
ComuniRow RowOf(const std::vector<std::string>& values) {
    ComuniRow row;
    for (std::size_t c = 0; c < kColumns; ++c) Field(row, c) = WithoutTrailingBlanks(values.at(c + 1));
    return row;
}

// The walk's answer, from the row the block returned: marks, counts, rows
// (in AC$OLD... when sent), at the columns named.
TableBesideNewRows ReadWalk(const db::TextRow& answer, std::size_t marks, std::size_t municipalities,
                            std::size_t foreignStates, std::size_t rows, std::optional<std::size_t> oldTexts,
                            std::size_t newRows) {
    TableBesideNewRows table;
    table.marks = answer.at(marks).value_or("");
    table.rows = Number(answer.at(rows));
    // One mark per new row is what lets a position in the marks stand for a rank; any other length
    // makes the whole answer unusable.
    if (table.marks.size() != newRows) throw db::Error("Il confronto della tabella COMUNI non si legge");
    const std::size_t removed = static_cast<std::size_t>(Number(answer.at(municipalities)) + Number(answer.at(foreignStates)));
    // Without old rows in the answer, only the counts of removed rows are known, so they all go in
    // as unlisted.
    if (!oldTexts) {
        table.unlistedRemoved = {static_cast<std::size_t>(Number(answer.at(municipalities))),
                                 static_cast<std::size_t>(Number(answer.at(foreignStates)))};
        return table;
    }
    // The column after the old texts is AC$FULL. When it is set the list of old rows is
    // incomplete, and an incomplete list must not pass for the full set of changes.
    if (Number(answer.at(*oldTexts + kOldTexts)) != 0) {
        throw db::Error("Troppe righe della tabella COMUNI differiscono per elencarle");
    }
    std::vector<unsigned> digits(kColumns + 1, kSentDigits);
    // The tag is a single character, so its length takes one digit; the columns use kSentDigits,
    // the width these old rows are sent with, not the digits_ of the new ones.
    digits[0] = 1;
    for (std::size_t t = 0; t < kOldTexts; ++t) {
        const std::string text = answer.at(*oldTexts + t).value_or("");
        db::packed::Unpacker unpacker(text, digits);
        for (std::vector<std::string> values; unpacker.Next(values);) {
            (values[0] == "D" ? table.differing : table.removed).push_back(RowOf(values));
        }
        if (unpacker.Failed()) throw db::Error("Il confronto della tabella COMUNI non si legge");
    }
    ComuniChanges::Unlisted unlisted{static_cast<std::size_t>(Number(answer.at(municipalities))),
                                     static_cast<std::size_t>(Number(answer.at(foreignStates)))};
    // The block's counts cover all removed rows, so each row listed is taken off its own kind and
    // the rest stay as unlisted. With 5 municipalities counted and 3 listed, 2 remain. A listed
    // row with no count left means that the answer contradicts itself, and the test also keeps the
    // unsigned count from wrapping.
    for (const ComuniRow& row : table.removed) {
        std::size_t& count = row.IsForeignState() ? unlisted.foreignStates : unlisted.municipalities;
        if (count == 0) throw db::Error("Il confronto della tabella COMUNI non si legge");
        --count;
    }
    table.unlistedRemoved = unlisted;
    // Each '*' needs its old row, because TableChanges pairs them by order alone.
    if (table.removed.size() > removed ||
        static_cast<std::size_t>(std::count(table.marks.begin(), table.marks.end(), '*')) != table.differing.size()) {
        throw db::Error("Il confronto della tabella COMUNI non si legge");
    }
    return table;
}

}  // namespace

// Sorts the rows by code, packs them and works out their places. An early return leaves rows that
// one block can't carry, and the public methods refuse to work on those. Only the last line sets
// carry_ from the finished texts.
ComuniBlocks::ComuniBlocks(std::vector<ComuniRow> rows) : rows_(std::move(rows)), sorted_(rows_.size()) {
    // sorted_ maps a rank to an index in rows_. The rows themselves stay put, since their order is
    // the order of the inserts.
    std::iota(sorted_.begin(), sorted_.end(), std::size_t{0});
    std::sort(sorted_.begin(), sorted_.end(), [this](std::size_t a, std::size_t b) {
        return PadOrderLess(rows_[a].cadastralCode, rows_[b].cadastralCode);
    });
    for (std::size_t i = 1; i < sorted_.size(); ++i) {
        // Codes the server takes for one ("A001" and "A001 "): the walk can't tell their rows apart.
        if (!PadOrderLess(rows_[sorted_[i - 1]].cadastralCode, rows_[sorted_[i]].cadastralCode)) return;
    }
    // An empty list has to stop here: texts_.size() - 1 below would wrap.
    if (rows_.empty() || rows_.size() > kMostRows) return;
    for (std::size_t c = 0; c < kColumns; ++c) {
        std::size_t longest = 0;
        for (const ComuniRow& row : rows_) longest = std::max(longest, Field(row, c).size());
        // Each column gets the width its longest value needs. The same digits_ go to the packer,
        // to the walks and to the SQL that reads a row, because a different width in any of them
        // would shift everything read after it.
        digits_.push_back(db::packed::DigitsFor(longest));
    }
    db::packed::Packer packer(digits_);
    std::vector<std::pair<std::size_t, std::size_t>> places(rows_.size());
    for (std::size_t rank = 0; rank < sorted_.size(); ++rank) {
        const ComuniRow& row = rows_[sorted_[rank]];
        std::vector<std::string> values;
        for (std::size_t c = 0; c < kColumns; ++c) values.push_back(Field(row, c));
        // The size of the last text before the row is added is where the row will start, unless
        // the packer opens a new text for it. Places count from 1, as SUBSTRING does: after 120
        // bytes the next row is at 121, and the first row of a new text is at 1.
        const std::size_t before = packer.Texts().empty() ? 0 : packer.Texts().back().size();
        const std::size_t textsBefore = packer.Texts().size();
        if (!packer.Add(values)) return;
        const bool newText = packer.Texts().size() != textsBefore;
        // Packed by rank but stored by index, so that the loop below writes the places in insert
        // order.
        places[sorted_[rank]] = {packer.Texts().size() - 1, (newText ? 0 : before) + 1};
    }
    texts_ = packer.Texts();
    const unsigned textDigits = db::packed::DigitsFor(texts_.size() - 1);
    std::size_t textBefore = texts_.size(), atBefore = 0;  // none: the first place is in full
    for (const auto& [text, at] : places) {
        const std::string place = PlaceStep(text, at, textBefore, atBefore, textDigits);
        // A place is kept whole within one text, since the block fetches the next text only once
        // it has passed the end of the current one. A step may still follow on from a place in the
        // text before, because AC$ROWAT keeps its value.
        if (places_.empty() || places_.back().size() + place.size() > kTextBytes) places_.emplace_back();
        places_.back() += place;
        textBefore = text;
        atBefore = at;
    }
    carry_ = texts_.size() + places_.size() <= kMostInputTexts;
}

// Replaces the table's rows in one request and reports what it held before (when compare is set),
// which rows were refused, and how it stands afterwards. It neither commits nor rolls back, so
// that is left to the caller. result.before is filled only when compare is set.
RefreshBlockResult ComuniBlocks::Refresh(db::Database& database, db::Transaction& transaction, bool compare,
                                         std::size_t refusalsKept) const {
    if (!carry_) throw db::UsageError("ComuniBlocks::Refresh with rows one block can't carry");
    const TextParameters rowTexts{"AC$NEW", texts_.size()};
    const TextParameters placeTexts{"AC$PLACES", places_.size()};
    // The prefixes keep the variables of the two walks apart within one block.
    const Walk before("B$", digits_, rows_.size(), rowTexts, true, true);
    const Walk after("A$", digits_, rows_.size(), rowTexts, false, false);
    const unsigned textDigits = db::packed::DigitsFor(texts_.size() - 1);

    std::string rowVariables, readRow;
    for (std::size_t c = 0; c < kColumns; ++c) {
        // Each as long as the longest value: one the column can't take is refused by the insert, alone.
        rowVariables += "DECLARE VARIABLE " + std::string(kColumnNames[c]) + " " +
                        db::packed::TextType(std::max<std::size_t>(db::packed::Longest(digits_[c]), 1)) + ";\n";
        readRow += db::packed::ReadValueSql("AC$TEXT", "AC$AT", kColumnNames[c], digits_[c], true, "AC$LENGTH", "    ");
    }
    std::string insert = db::JoinLines(ComuniStatements::kInsert);
    // The template puts its own semicolon after {{INSERT}}, so the statement's own ending is cut.
    while (!insert.empty() && (insert.back() == ';' || std::isspace(static_cast<unsigned char>(insert.back())))) {
        insert.pop_back();
    }
    // The first walk must come before the Delete, or it would find an empty table. Each insert has
    // its own BEGIN with WHEN ANY, so a refused row is counted and the loop goes on.
    // AC$REFUSEDCOUNT counts all refusals, but AC$REFUSED keeps only the first refusalsKept row
    // numbers, counted from 0 as in rows_; these must fit in kTextBytes, a four-digit number
    // taking 5 bytes with its blank. The first place is in full, which loads AC$TEXT and sets
    // AC$ROWAT before any step relies on them.
    const std::string sql = db::FillSql(R"(EXECUTE BLOCK ({{PARAMETERS}})
RETURNS (AC$ROWSBEFORE INTEGER, AC$MARKSBEFORE {{MARKS}}, AC$REMOVEDM INTEGER, AC$REMOVEDF INTEGER{{OLD_TEXTS}},
  AC$REFUSEDCOUNT INTEGER, AC$REFUSED {{TEXT}}, AC$ROWSAFTER INTEGER, AC$MARKSAFTER {{MARKS}},
  AC$EXTRAM INTEGER, AC$EXTRAF INTEGER)
AS
{{ROW_VARIABLES}}DECLARE VARIABLE AC$TEXT {{TEXT}};
DECLARE VARIABLE AC$PLACE {{TEXT}};
DECLARE VARIABLE AC$AT INTEGER;
DECLARE VARIABLE AC$LENGTH INTEGER;
DECLARE VARIABLE AC$ROW INTEGER;
DECLARE VARIABLE AC$PLACEAT INTEGER;
DECLARE VARIABLE AC$PLACENEXT INTEGER;
DECLARE VARIABLE AC$TEXTNUMBER INTEGER;
DECLARE VARIABLE AC$KIND INTEGER;
DECLARE VARIABLE AC$ROWAT INTEGER;
{{BEFORE_VARIABLES}}{{AFTER_VARIABLES}}BEGIN
{{OLD_START}}  AC$FULL = 0;
{{BEFORE}}  Delete from Comuni;
  -- The rows in the order the refresh writes them, each where its place says.
  AC$REFUSED = '';
  AC$REFUSEDCOUNT = 0;
  AC$PLACE = '';
  AC$PLACEAT = 1;
  AC$PLACENEXT = 0;
  AC$ROW = 0;
  WHILE (AC$ROW < {{ROWS}}) DO
  BEGIN
    IF (AC$PLACEAT > CHAR_LENGTH(AC$PLACE)) THEN
    BEGIN
      AC$PLACE = {{PICK_PLACES}};
      AC$PLACENEXT = AC$PLACENEXT + 1;
      AC$PLACEAT = 1;
    END
    AC$KIND = CAST(SUBSTRING(AC$PLACE FROM AC$PLACEAT FOR 1) AS INTEGER);
    IF (AC$KIND = {{IN_FULL}}) THEN
    BEGIN
      AC$TEXTNUMBER = CAST(SUBSTRING(AC$PLACE FROM AC$PLACEAT + 1 FOR {{TEXT_DIGITS}}) AS INTEGER);
      AC$ROWAT = CAST(SUBSTRING(AC$PLACE FROM AC$PLACEAT + {{TEXT_DIGITS}} + 1 FOR {{AT_DIGITS}}) AS INTEGER);
      AC$PLACEAT = AC$PLACEAT + {{PLACE_BYTES}} + 1;
      AC$TEXT = {{PICK_ROWS}};
    END
    ELSE IF (AC$KIND < 5) THEN
    BEGIN
      AC$ROWAT = AC$ROWAT + CAST(SUBSTRING(AC$PLACE FROM AC$PLACEAT + 1 FOR AC$KIND + 1) AS INTEGER);
      AC$PLACEAT = AC$PLACEAT + AC$KIND + 2;
    END
    ELSE
    BEGIN
      AC$ROWAT = AC$ROWAT - CAST(SUBSTRING(AC$PLACE FROM AC$PLACEAT + 1 FOR AC$KIND - 4) AS INTEGER);
      AC$PLACEAT = AC$PLACEAT + AC$KIND - 3;
    END
    AC$AT = AC$ROWAT;
{{READ_ROW}}    BEGIN
{{INSERT}};
      WHEN ANY DO
      BEGIN
        AC$REFUSEDCOUNT = AC$REFUSEDCOUNT + 1;
        IF (AC$REFUSEDCOUNT <= {{KEPT}}) THEN AC$REFUSED = AC$REFUSED || AC$ROW || ' ';
      END
    END
    AC$ROW = AC$ROW + 1;
  END
{{AFTER}}  AC$ROWSBEFORE = {{BEFORE_ROWS}};
  AC$MARKSBEFORE = {{BEFORE_MARKS}};
  AC$REMOVEDM = {{BEFORE_MUNICIPALITIES}};
  AC$REMOVEDF = {{BEFORE_FOREIGN}};
  AC$FULL = {{BEFORE_FULL}};
  AC$ROWSAFTER = {{AFTER_ROWS}};
  AC$MARKSAFTER = {{AFTER_MARKS}};
  AC$EXTRAM = {{AFTER_MUNICIPALITIES}};
  AC$EXTRAF = {{AFTER_FOREIGN}};
  SUSPEND;
END)",
                                        {{"PARAMETERS", (rowTexts.Declarations() + placeTexts.Declarations()).substr(2)},
                                         {"MARKS", db::packed::TextType(rows_.size())},
                                         {"OLD_TEXTS", OldTextsOutputs()},
                                         {"TEXT", db::packed::TextType(kTextBytes)},
                                         {"ROW_VARIABLES", rowVariables},
                                         {"BEFORE_VARIABLES", compare ? before.Variables() : ""},
                                         {"AFTER_VARIABLES", after.Variables()},
                                         {"OLD_START", OldTextsStart()},
                                         {"BEFORE", compare ? before.Statements() : ""},
                                         {"ROWS", N(rows_.size())},
                                         {"PICK_PLACES", placeTexts.Pick("AC$PLACENEXT")},
                                         {"TEXT_DIGITS", N(textDigits)},
                                         {"AT_DIGITS", N(kAtDigits)},
                                         {"PLACE_BYTES", N(textDigits + kAtDigits)},
                                         {"IN_FULL", std::string(1, kPlaceInFull)},
                                         {"PICK_ROWS", rowTexts.Pick("AC$TEXTNUMBER")},
                                         {"READ_ROW", readRow},
                                         {"INSERT", "      " + insert},
                                         {"KEPT", N(refusalsKept)},
                                         {"AFTER", after.Statements()},
                                         {"BEFORE_ROWS", compare ? before.Rows() : "NULL"},
                                         {"BEFORE_MARKS", compare ? before.Marks() : "NULL"},
                                         {"BEFORE_MUNICIPALITIES", compare ? before.Municipalities() : "NULL"},
                                         {"BEFORE_FOREIGN", compare ? before.ForeignStates() : "NULL"},
                                         {"BEFORE_FULL", compare ? "B$FULL" : "0"},
                                         {"AFTER_ROWS", after.Rows()},
                                         {"AFTER_MARKS", after.Marks()},
                                         {"AFTER_MUNICIPALITIES", after.Municipalities()},
                                         {"AFTER_FOREIGN", after.ForeignStates()}});
    // Row texts first, then place texts, in the order PARAMETERS declares them.
    std::vector<std::string> parameters = texts_;
    parameters.insert(parameters.end(), places_.begin(), places_.end());
    const auto rows = static_cast<unsigned>(rows_.size());
    // One size per output column, in the order of RETURNS: four for the first walk, the old texts,
    // AC$FULL, two for the refusals and four for the second walk. A column added to the block has
    // to be added here and to the indexes below.
    std::vector<unsigned> bytes = {16, rows, 16, 16};
    bytes.insert(bytes.end(), kOldTexts, static_cast<unsigned>(kTextBytes));
    for (unsigned value : {16u, 16u, static_cast<unsigned>(kTextBytes), 16u, rows, 16u, 16u}) bytes.push_back(value);
    const db::TextRow answer =
        db::SelectOneRow(database, transaction, db::CompactSql(sql), parameters, bytes, db::Database::kSqlDialect);

    RefreshBlockResult result;
    constexpr std::size_t kFirstOld = 4;
    // The old texts start at column 4 and are followed by AC$FULL, hence the extra 1.
    constexpr std::size_t kRefusedCount = kFirstOld + kOldTexts + 1;
    if (compare) result.before = ReadWalk(answer, 1, 2, 3, 0, kFirstOld, rows_.size());
    result.refusedCount = static_cast<std::size_t>(Number(answer.at(kRefusedCount)));
    // May list fewer rows than refusedCount, which goes on counting past refusalsKept.
    for (const std::string& number : SplitOnBlanks(answer.at(kRefusedCount + 1).value_or(""))) {
        result.refused.push_back(static_cast<std::size_t>(std::stoul(number)));
    }
    result.after = ReadWalk(answer, kRefusedCount + 3, kRefusedCount + 4, kRefusedCount + 5, kRefusedCount + 2,
                            std::nullopt, rows_.size());
    return result;
}

// Inspects the table and compares it with the new rows in one request, without deleting or
// inserting. The places are not sent, since they only serve the order of the inserts.
std::pair<ComuniInspection, TableBesideNewRows> ComuniBlocks::Check(db::Database& database,
                                                                    db::Transaction& transaction) const {
    if (!carry_) throw db::UsageError("ComuniBlocks::Check with rows one block can't carry");
    const TextParameters rowTexts{"AC$NEW", texts_.size()};
    const Walk walk("B$", digits_, rows_.size(), rowTexts, true, true);
    const std::string sql = db::FillSql(R"(EXECUTE BLOCK ({{PARAMETERS}})
RETURNS ({{INSPECTION_OUTPUTS}}, AC$ROWS INTEGER, AC$MARKS {{MARKS}}, AC$REMOVEDM INTEGER, AC$REMOVEDF INTEGER{{OLD_TEXTS}})
AS
{{INSPECTION_VARIABLES}}{{WALK_VARIABLES}}BEGIN
{{INSPECTION}}{{OLD_START}}{{WALK}}  AC$ROWS = B$ROWS;
  AC$MARKS = B$MARKS;
  AC$REMOVEDM = B$MUNICIPALITIES;
  AC$REMOVEDF = B$FOREIGN;
  AC$FULL = B$FULL;
  SUSPEND;
END)",
                                        {{"PARAMETERS", rowTexts.Declarations().substr(2)},
                                         {"INSPECTION_OUTPUTS", InspectionSql::Outputs()},
                                         {"MARKS", db::packed::TextType(rows_.size())},
                                         {"OLD_TEXTS", OldTextsOutputs()},
                                         {"INSPECTION_VARIABLES", InspectionSql::Variables()},
                                         {"WALK_VARIABLES", walk.Variables()},
                                         {"INSPECTION", InspectionSql::Statements()},
                                         {"OLD_START", OldTextsStart()},
                                         {"WALK", walk.Statements()}});
    std::vector<unsigned> bytes = InspectionSql::OutputBytes();
    for (unsigned value : {16u, static_cast<unsigned>(rows_.size()), 16u, 16u}) bytes.push_back(value);
    bytes.insert(bytes.end(), kOldTexts, static_cast<unsigned>(kTextBytes));
    // The size of AC$FULL, which OldTextsOutputs puts after the old texts.
    bytes.push_back(16);
    const db::TextRow answer =
        db::SelectOneRow(database, transaction, db::CompactSql(sql), texts_, bytes, db::Database::kSqlDialect);
    constexpr std::size_t kFirst = InspectionSql::kOutputs;
    // The walk's columns follow the inspection's: rows at kFirst, then marks, the two counts and
    // the old texts.
    return {InspectionSql::Read(answer, 0), ReadWalk(answer, kFirst + 1, kFirst + 2, kFirst + 3, kFirst, kFirst + 4,
                                                     rows_.size())};
}

// Compares the table with the rows except those in left, given as indexes in rows_. It returns
// marks for all the rows, so the result can be used with the same sorted order as those of Refresh
// and Check.
TableBesideNewRows ComuniBlocks::Verify(db::Database& database, db::Transaction& transaction,
                                        const std::vector<std::size_t>& left) const {
    if (!carry_) throw db::UsageError("ComuniBlocks::Verify with rows one block can't carry");
    // The rows written: the others, as the walk reads them, packed anew.
    const std::set<std::size_t> without(left.begin(), left.end());
    std::vector<ComuniRow> written;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (!without.count(i)) written.push_back(rows_[i]);
    }
    // Packed again rather than reused: without some rows the texts, the widths and the ranks all
    // change. If left names every row, the list is empty and the constructor stops early, so the
    // next line throws.
    const ComuniBlocks others(written);
    if (!others.carry_) throw db::UsageError("ComuniBlocks::Verify with rows one block can't carry");
    const TextParameters rowTexts{"AC$NEW", others.texts_.size()};
    const Walk walk("A$", others.digits_, written.size(), rowTexts, false, false);
    const std::string sql = db::FillSql(R"(EXECUTE BLOCK ({{PARAMETERS}})
RETURNS (AC$ROWS INTEGER, AC$MARKS {{MARKS}}, AC$EXTRAM INTEGER, AC$EXTRAF INTEGER)
AS
{{WALK_VARIABLES}}BEGIN
{{WALK}}  AC$ROWS = A$ROWS;
  AC$MARKS = A$MARKS;
  AC$EXTRAM = A$MUNICIPALITIES;
  AC$EXTRAF = A$FOREIGN;
  SUSPEND;
END)",
                                        {{"PARAMETERS", rowTexts.Declarations().substr(2)},
                                         {"MARKS", db::packed::TextType(std::max<std::size_t>(written.size(), 1))},
                                         {"WALK_VARIABLES", walk.Variables()},
                                         {"WALK", walk.Statements()}});
    const db::TextRow answer =
        db::SelectOneRow(database, transaction, db::CompactSql(sql), others.texts_,
                         {16, static_cast<unsigned>(std::max<std::size_t>(written.size(), 1)), 16, 16},
                         db::Database::kSqlDialect);
    TableBesideNewRows table = ReadWalk(answer, 1, 2, 3, 0, std::nullopt, written.size());
    // Marks by the ranks of all the rows, a row left out as if the table lacked it.
    std::string marks;
    // Leaving rows out doesn't change the order of the others, so their marks can be dealt out in
    // turn. Three rows with the one at rank 1 left out and marks "==" give "=+=".
    std::size_t next = 0;
    for (std::size_t rank = 0; rank < sorted_.size(); ++rank) {
        marks += without.count(sorted_[rank]) ? '+' : table.marks.at(next++);
    }
    table.marks = marks;
    return table;
}

// Rebuilds the old table for the comparer from the marks: a '=' row was the same as the new one, a
// '*' row is the next in table.differing, and other marks add no old row. Marks "=*+" thus give
// two old rows, the new row of rank 0 and the first differing one. Removed rows follow, listed
// ones first and then the bare counts.
ComuniChanges TableChanges(const TableBesideNewRows& table, const std::vector<ComuniRow>& newRows,
                           const std::vector<std::size_t>& sorted, const std::vector<std::size_t>& refused,
                           bool comparePrefix) {
    std::vector<ComuniRow> trimmed;
    // Trimmed in the same way as the rows from RowOf, so both sides compare on equal terms; the
    // copies keep the indexes that sorted and refused refer to.
    for (const ComuniRow& row : newRows) {
        ComuniRow copy;
        for (std::size_t c = 0; c < kColumns; ++c) Field(copy, c) = WithoutTrailingBlanks(Field(row, c));
        trimmed.push_back(copy);
    }
    ComuniComparer comparer(trimmed, comparePrefix);
    std::size_t differing = 0;
    for (std::size_t rank = 0; rank < sorted.size() && rank < table.marks.size(); ++rank) {
        if (table.marks[rank] == '=') comparer.Old(trimmed[sorted[rank]]);
        // differing moves on only at a '*', which keeps the old rows in step with their marks.
        if (table.marks[rank] == '*' && differing < table.differing.size()) comparer.Old(table.differing[differing++]);
    }
    for (const ComuniRow& row : table.removed) comparer.Old(row);
    comparer.OldRemoved(table.unlistedRemoved);
    std::set<std::string> notWritten;
    // An index outside newRows throws here instead of naming the wrong code.
    for (std::size_t i : refused) notWritten.insert(trimmed.at(i).cadastralCode);
    return comparer.Finish(notWritten);
}
