#include "app/refresh/RefreshRows.h"

#include <set>
#include <utility>

#include "data/ForeignStates.h"
#include "platform/AsciiText.h"

namespace {

ComuniRow RowOfColumns(const db::BatchInsert::Row& columns) {
    ComuniRow row;
    for (const auto& [column, text] : columns) {
        std::string* field = column == "CODICE"      ? &row.cadastralCode
                             : column == "PROVINCIA" ? &row.provincia
                             : column == "COMUNE"    ? &row.comune
                             : column == "CAP"       ? &row.cap
                                                     : &row.prefisso;
        *field = WithoutTrailingBlanks(text);
    }
    return row;
}

}  // namespace

db::BatchInsert::Row MunicipalityRow(const TComune& record) {
    return {{"CODICE", record.CodFisc}, {"PROVINCIA", record.provincia}, {"COMUNE", record.Comune}, {"CAP", record.Cap}};
}

db::BatchInsert::Row ForeignStateRow(const ForeignState& state) {
    return {{"CODICE", state.code}, {"COMUNE", state.name}, {"PROVINCIA", "EE"}};
}

std::vector<ComuniRow> RowsARefreshWrites(const TListaComuni* list, const std::vector<RefusedMunicipality>& refused) {
    std::set<std::pair<std::string, std::string>> left;
    for (const RefusedMunicipality& municipality : refused) left.emplace(municipality.cadastralCode, municipality.name);
    std::vector<ComuniRow> rows;
    if (list) {
        for (const TComune& record : *list) {
            if (!left.count({record.CodFisc, record.Comune})) rows.push_back(RowOfColumns(MunicipalityRow(record)));
        }
    }
    for (const ForeignState& state : ForeignStates) rows.push_back(RowOfColumns(ForeignStateRow(state)));
    return rows;
}
