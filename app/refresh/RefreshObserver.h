#pragma once

#include <cstddef>

#include "app/refresh/RefreshFacts.h"
#include "data/TComune.h"

// What a refresh tells while it runs, on the thread that runs it. Each call
// may raise: the refresh then ends as if its own step had failed.
class RefreshObserver {
public:
    virtual ~RefreshObserver() = default;
    // The rows are about to be written: `rows` in all, municipalities and
    // foreign states.
    virtual void WritingRows(std::size_t rows) = 0;
    // `rows` more rows are written.
    virtual void RowsWritten(std::size_t rows) = 0;
    // The database refused `record`'s row; the refresh goes on with the next.
    virtual void MunicipalityRefused(const TComune& record, const RefusedMunicipality& refused) = 0;
    // The run is over, however it ended (also when it raises): what it learned.
    virtual void Ended(const RefreshFacts& facts) = 0;
};
