#pragma once

#include <cstddef>
#include <vector>

#include "app/refresh/ComuniChanges.h"
#include "data/TComune.h"

struct ForeignState;

// What a refresh writes into table COMUNI, in the order it writes it: a row
// per municipality of `list` from the last to the first (CODICE its
// cadastral code, PROVINCIA, COMUNE its normalised name, CAP), then a row per
// foreign state (CODICE, COMUNE and PROVINCIA "EE"). Each value as written:
// an empty one is NULL, and PREFISSO is never written.
std::vector<ComuniRow> RowsInWritingOrder(const TListaComuni& list);

// Which record or foreign state the row at `index` of RowsInWritingOrder(list) is.
const TComune* MunicipalityOfRow(const TListaComuni& list, std::size_t index);
const ForeignState* ForeignStateOfRow(const TListaComuni& list, std::size_t index);

// The same rows as a select reads them back: without trailing blanks.
ComuniRow AsReadBack(const ComuniRow& row);
