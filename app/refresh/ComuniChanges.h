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
// code, each list in the order of the codes.
struct ComuniChanges {
    struct Changed {
        ComuniRow before;
        ComuniRow after;
    };
    // Codes only the new content has.
    std::vector<ComuniRow> added;
    // Codes only the old content has; a code the old table holds more than
    // once counts as removed for each row beyond its first.
    std::vector<ComuniRow> removed;
    // Codes both have, whose province, name, postal code or prefix differ.
    std::vector<Changed> changed;

    bool Empty() const { return added.empty() && removed.empty() && changed.empty(); }
};

ComuniChanges CompareComuni(const std::vector<ComuniRow>& before, const std::vector<ComuniRow>& after);

