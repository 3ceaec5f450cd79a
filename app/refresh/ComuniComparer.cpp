#include "app/refresh/ComuniComparer.h"

#include <algorithm>

namespace {

bool ByCode(const ComuniRow& a, const ComuniRow& b) { return a.cadastralCode < b.cadastralCode; }

void Count(ComuniChanges::Unlisted& unlisted, const ComuniRow& row) {
    ++(row.IsForeignState() ? unlisted.foreignStates : unlisted.municipalities);
}

}  // namespace

ComuniComparer::ComuniComparer(std::vector<ComuniRow> newRows, bool comparePrefix)
    : newRows_(std::move(newRows)), comparePrefix_(comparePrefix), matches_(newRows_.size()), removed_(ByCode) {
    std::sort(newRows_.begin(), newRows_.end(), ByCode);
    for (std::size_t i = 0; i < newRows_.size(); ++i) byCode_.emplace(newRows_[i].cadastralCode, i);
}

bool ComuniComparer::Same(const ComuniRow& a, const ComuniRow& b) const {
    return a.cadastralCode == b.cadastralCode && a.provincia == b.provincia && a.comune == b.comune && a.cap == b.cap &&
           (!comparePrefix_ || a.prefisso == b.prefisso);
}

void ComuniComparer::Old(const ComuniRow& row) {
    ++oldRows_;
    const auto found = byCode_.find(row.cadastralCode);
    if (found == byCode_.end()) {
        Remove(removed_, unlistedRemoved_, row);
        return;
    }
    Match& match = matches_[found->second];
    if (match.equal) {
        Remove(removed_, unlistedRemoved_, row);
    } else if (Same(row, newRows_[found->second])) {
        match.equal = true;
        if (match.differing) Remove(removed_, unlistedRemoved_, *match.differing);
        match.differing.reset();
    } else if (!match.differing) {
        match.differing = row;
    } else {
        Remove(removed_, unlistedRemoved_, row);
    }
}

void ComuniComparer::OldRemoved(const ComuniChanges::Unlisted& rows) {
    oldRows_ += rows.All();
    unlistedRemoved_.municipalities += rows.municipalities;
    unlistedRemoved_.foreignStates += rows.foreignStates;
}

void ComuniComparer::Remove(Removals& removed, ComuniChanges::Unlisted& unlisted, const ComuniRow& row) {
    removed.insert(row);
    if (removed.size() <= kListedChanges) return;
    // Only the codes that come first are listed.
    const auto last = std::prev(removed.end());
    Count(unlisted, *last);
    removed.erase(last);
}

ComuniChanges ComuniComparer::Finish(const std::set<std::string>& notWritten) const {
    ComuniChanges changes;
    Removals removed = removed_;
    changes.unlistedRemoved = unlistedRemoved_;
    for (std::size_t i = 0; i < newRows_.size(); ++i) {
        const Match& match = matches_[i];
        if (notWritten.count(newRows_[i].cadastralCode)) {
            if (match.equal) Remove(removed, changes.unlistedRemoved, newRows_[i]);
            if (match.differing) Remove(removed, changes.unlistedRemoved, *match.differing);
            continue;
        }
        if (match.equal) continue;
        if (match.differing) {
            if (changes.changed.size() < kListedChanges) {
                changes.changed.push_back({*match.differing, newRows_[i]});
            } else {
                Count(changes.unlistedChanged, newRows_[i]);
            }
        } else if (changes.added.size() < kListedChanges) {
            changes.added.push_back(newRows_[i]);
        } else {
            Count(changes.unlistedAdded, newRows_[i]);
        }
    }
    changes.removed.assign(removed.begin(), removed.end());
    return changes;
}
