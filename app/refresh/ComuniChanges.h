#pragma once

#include <optional>
#include <string>
#include <vector>

// One row of table COMUNI as a run's log and /CHECK compare it: the values of
// the five columns the refresh knows, as text without trailing blanks (a CHAR
// column pads them), NULL as empty text.
struct ComuniRow {
    std::string cadastralCode;  // CODICE: the cadastral code
    std::string provincia;
    std::string comune;
    std::string cap;
    std::string prefisso;

    // A foreign state's row: province "EE".
    bool IsForeignState() const { return provincia == "EE"; }
    bool operator==(const ComuniRow& other) const;
};

// A row from its column values in the order CODICE, PROVINCIA, COMUNE, CAP,
// PREFISSO (as a select of those columns gives them); NULL is empty text.
ComuniRow ComuniRowOf(const std::vector<std::optional<std::string>>& values);

// What replacing the old content of COMUNI by a new one changes, code by
// code, each list in the order of the codes. A long list is cut after its
// first kListedChanges rows and counts the rest (`unlisted`): a table of a
// million rows lists a hundred removed codes and counts the others.
struct ComuniChanges {
    struct Changed {
        ComuniRow before;
        ComuniRow after;
    };
    // Rows known only by their number, municipalities and foreign states apart.
    struct Unlisted {
        size_t municipalities = 0;
        size_t foreignStates = 0;
        size_t All() const { return municipalities + foreignStates; }
    };
    // Codes only the new content has.
    std::vector<ComuniRow> added;
    // Codes only the old content has; a code the old table holds more than
    // once counts as removed for each row beyond the one kept for it (one
    // equal to its new row, or else the first met).
    std::vector<ComuniRow> removed;
    // Codes both have, whose province, name, postal code or prefix differ.
    std::vector<Changed> changed;
    Unlisted unlistedAdded;
    Unlisted unlistedRemoved;
    Unlisted unlistedChanged;

    size_t AddedCount() const { return added.size() + unlistedAdded.All(); }
    size_t RemovedCount() const { return removed.size() + unlistedRemoved.All(); }
    size_t ChangedCount() const { return changed.size() + unlistedChanged.All(); }
    bool Empty() const { return AddedCount() == 0 && RemovedCount() == 0 && ChangedCount() == 0; }
};

// How many rows of each kind a summary lists.
constexpr size_t kListedChanges = 100;

// Compares old rows with new ones: all old rows, in any order, with the rows
// that replace them (their codes unique). Keeps at most kListedChanges rows
// of each kind, whatever the number of old rows.
ComuniChanges CompareComuni(const std::vector<ComuniRow>& before, const std::vector<ComuniRow>& after);
