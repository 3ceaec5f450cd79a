#pragma once

#include <string>
#include <vector>

#include "app/refresh/ComuniChanges.h"
#include "app/refresh/RefreshFacts.h"
#include "data/TComune.h"
#include "db/BatchInsert.h"

struct ForeignState;

// What a refresh writes into table COMUNI: one row of column names and texts
// per municipality and per foreign state, as the insert takes them (a column
// left out gets NULL).
db::BatchInsert::Row MunicipalityRow(const TComune& record);
db::BatchInsert::Row ForeignStateRow(const ForeignState& state);

// Every row a refresh leaves in the table, as a select reads them back: each
// municipality of `list` (none without a list) but those `refused`, then every
// foreign state.
std::vector<ComuniRow> RowsARefreshWrites(const TListaComuni* list, const std::vector<RefusedMunicipality>& refused);
