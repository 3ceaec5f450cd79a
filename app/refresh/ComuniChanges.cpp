#include "app/refresh/ComuniChanges.h"

#include "app/refresh/ComuniComparer.h"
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
    ComuniComparer comparer(after, true);
    for (const ComuniRow& row : before) comparer.Old(row);
    return comparer.Finish();
}
