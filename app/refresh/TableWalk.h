#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "db/PackedText.h"

// The PSQL of a walk of COMUNI in code order beside the new rows, sorted by
// code and packed (db/PackedText.h), as the refresh's and the check's blocks
// run it: for each new row a mark ('=' the same, '*' differing, '+' absent),
// the table's rows counted, and, when asked, the differing and removed rows
// sent back in the texts AC$OLD0... (TableBesideNewRows, ComuniBlocks.h).
namespace table_walk {

constexpr std::size_t kColumns = 5;  // CODICE, PROVINCIA, COMUNE, CAP, PREFISSO
constexpr std::size_t kTextBytes = db::packed::kTextBytes;
// The texts that carry the table's differing and removed rows back: about
// 520 KB, room for a table that differs in every one of the list's rows.
constexpr std::size_t kOldTexts = 16;
// A value of the table as the walks hold it, and as they send it back (cut
// to kSentValue characters: only a listing shows it).
constexpr std::size_t kOldValue = 32765;
constexpr std::size_t kSentValue = 4096;
constexpr unsigned kSentDigits = 4;

inline std::string N(std::size_t value) { return std::to_string(value); }

// The text parameters of a block, named `name` 0, 1, ...: their declarations
// and the CASE that picks one by its number.
struct TextParameters {
    std::string name;
    std::size_t count;

    std::string Declarations() const {
        std::string text;
        for (std::size_t t = 0; t < count; ++t) {
            text += ", " + name + N(t) + " " + db::packed::TextType(kTextBytes) + " = ?";
        }
        return text;
    }
    std::string Pick(const std::string& number) const {
        std::string text = "CASE " + number;
        for (std::size_t t = 0; t < count; ++t) text += " WHEN " + N(t) + " THEN :" + name + N(t);
        return text + " END";
    }
};

// A walk of COMUNI in code order beside the new rows, its variables named
// after `prefix`. `comparePrefix`: PREFISSO counts. `send`: the table's
// differing and removed rows go into the texts AC$OLD0... (else only
// counted).
class Walk {
public:
    Walk(std::string prefix, const std::vector<unsigned>& digits, std::size_t rows, TextParameters texts,
         bool comparePrefix, bool send)
        : p_(std::move(prefix)),
          digits_(digits),
          rows_(rows),
          texts_(std::move(texts)),
          comparePrefix_(comparePrefix),
          send_(send) {}

    // The walk's variable declarations, and its statements.
    std::string Variables() const;
    std::string Statements() const;

    // The row's outputs: the marks, the removed rows counted, the table's rows.
    std::string Marks() const { return p_ + "MARKS"; }
    std::string Municipalities() const { return p_ + "MUNICIPALITIES"; }
    std::string ForeignStates() const { return p_ + "FOREIGN"; }
    std::string Rows() const { return p_ + "ROWS"; }

private:
    std::string Fill(const char* sqlTemplate) const;

    // A row the table holds beyond the new rows: counted, and sent among the
    // first kListedChanges.
    std::string Removed(const std::string& row) const;

    // Sends the table's row `row` (K or O) as a record of kind `kind`.
    std::string Send(const std::string& kind, const std::string& row, bool listed) const;

    // Moves the filled buffer into the next text sent back; with none left
    // the answer is incomplete (FULL).
    std::string StoreBuffer(const std::string& indent, bool last) const;

    std::string p_;
    std::vector<unsigned> digits_;
    std::size_t rows_;
    TextParameters texts_;
    bool comparePrefix_;
    bool send_;
};

// The outputs that carry the rows back, for RETURNS, and their start.
std::string OldTextsOutputs();
std::string OldTextsStart();

}  // namespace table_walk
