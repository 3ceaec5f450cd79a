/*
 * Turns the list and the foreign states into one sequence of rows, and an index in it back into
 * its source. The two lookups mirror the order RowsInWritingOrder builds, so all three must change
 * together.
 */
#include "app/refresh/RefreshRows.h"

#include "data/ForeignStates.h"
#include "platform/AsciiText.h"

std::vector<ComuniRow> RowsInWritingOrder(const TListaComuni& list) {
    std::vector<ComuniRow> rows;
    for (auto record = list.rbegin(); record != list.rend(); ++record) {
        rows.push_back({record->CodFisc, record->provincia, record->Comune, record->Cap, std::string()});
    }
    for (const ForeignState& state : ForeignStates) rows.push_back({state.code, "EE", state.name, {}, {}});
    return rows;
}

const TComune* MunicipalityOfRow(const TListaComuni& list, std::size_t index) {
    // With three municipalities, index 0 is list[2], index 2 is list[0], and 3 gives null.
    return index < list.size() ? &list[list.size() - 1 - index] : nullptr;
}

const ForeignState* ForeignStateOfRow(const TListaComuni& list, std::size_t index) {
    // Testing `index >= list.size()` first keeps the unsigned subtraction from wrapping.
    return index >= list.size() && index - list.size() < ForeignStates.size() ? &ForeignStates[index - list.size()]
                                                                              : nullptr;
}

ComuniRow AsReadBack(const ComuniRow& row) {
    return {WithoutTrailingBlanks(row.cadastralCode), WithoutTrailingBlanks(row.provincia),
            WithoutTrailingBlanks(row.comune), WithoutTrailingBlanks(row.cap), WithoutTrailingBlanks(row.prefisso)};
}
