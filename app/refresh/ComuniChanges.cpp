#include "app/refresh/ComuniChanges.h"

#include <algorithm>
#include <map>

#include "platform/AsciiText.h"

bool ComuniRow::operator==(const ComuniRow& other) const {
    return cadastralCode == other.cadastralCode && provincia == other.provincia && comune == other.comune && cap == other.cap &&
           prefisso == other.prefisso;
}

ComuniRow ComuniRowOf(const std::vector<std::optional<std::string>>& values) {
    ComuniRow row;
    std::string* const fields[] = {&row.cadastralCode, &row.provincia, &row.comune, &row.cap, &row.prefisso};
    for (size_t i = 0; i < std::size(fields) && i < values.size(); ++i) {
        if (values[i]) *fields[i] = WithoutTrailingBlanks(*values[i]);
    }
    return row;
}

ComuniChanges CompareComuni(const std::vector<ComuniRow>& before, const std::vector<ComuniRow>& after) {
    ComuniChanges changes;
    std::map<std::string, const ComuniRow*> old;
    for (const ComuniRow& row : before) {
        if (!old.emplace(row.cadastralCode, &row).second) changes.removed.push_back(row);
    }
    std::map<std::string, const ComuniRow*> fresh;
    for (const ComuniRow& row : after) fresh.emplace(row.cadastralCode, &row);

    for (const auto& [code, row] : fresh) {
        const auto found = old.find(code);
        if (found == old.end()) {
            changes.added.push_back(*row);
        } else if (!(*found->second == *row)) {
            changes.changed.push_back({*found->second, *row});
        }
    }
    for (const auto& [code, row] : old) {
        if (!fresh.count(code)) changes.removed.push_back(*row);
    }
    const auto byCode = [](const ComuniRow& a, const ComuniRow& b) { return a.cadastralCode < b.cadastralCode; };
    std::stable_sort(changes.removed.begin(), changes.removed.end(), byCode);
    return changes;
}
