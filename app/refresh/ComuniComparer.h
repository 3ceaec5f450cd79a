#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/refresh/ComuniChanges.h"

// Compares a table's rows, fed one at a time in any order, with the rows
// that replace them, in memory bounded by the new rows and kListedChanges
// whatever the number of old rows (a million). A code the old rows hold
// more than once keeps the one equal to its new row, or else the first met;
// the others count as removed.
class ComuniComparer {
public:
    // `newRows`: their codes unique. `comparePrefix`: whether PREFISSO
    // counts (a summary's changes) or not (what a refresh verifies: an
    // installation's trigger may fill it).
    ComuniComparer(std::vector<ComuniRow> newRows, bool comparePrefix);

    void Old(const ComuniRow& row);
    // Old rows known only by their number, removed ones beyond those fed.
    void OldRemoved(const ComuniChanges::Unlisted& rows);
    std::size_t OldRows() const { return oldRows_; }

    // What replacing the old rows by the new ones changes; a new row of
    // `notWritten` (codes: one the database refused) replaces nothing, and
    // the old row kept for its code counts as removed.
    ComuniChanges Finish(const std::set<std::string>& notWritten = {}) const;

private:
    using Removals = std::multiset<ComuniRow, bool (*)(const ComuniRow&, const ComuniRow&)>;
    bool Same(const ComuniRow& a, const ComuniRow& b) const;
    static void Remove(Removals& removed, ComuniChanges::Unlisted& unlisted, const ComuniRow& row);

    // A new row and what the old rows hold for its code: nothing yet, a row
    // equal to it, or only differing ones (the first kept).
    struct Match {
        bool equal = false;
        std::optional<ComuniRow> differing;
    };

    std::vector<ComuniRow> newRows_;
    bool comparePrefix_;
    std::map<std::string, std::size_t> byCode_;
    std::vector<Match> matches_;
    std::size_t oldRows_ = 0;
    // The removed rows with the lowest codes, and the number of the others.
    Removals removed_;
    ComuniChanges::Unlisted unlistedRemoved_;
};
