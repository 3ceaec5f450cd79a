#pragma once

#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/refresh/ComuniBlocks.h"
#include "app/refresh/ComuniInspection.h"
#include "app/refresh/RefreshFacts.h"
#include "app/refresh/RefreshObserver.h"
#include "app/refresh/RefreshTarget.h"
#include "data/TComune.h"

namespace db {
class Database;
class DatabaseError;
class Transaction;
}  // namespace db

struct RefreshOptions {
    // Spend the round trips that only a run's log needs: the old rows read
    // before the deletion, the rows counted after, and what changed.
    bool summarize = false;
    // What asked the run to end ("segnale SIGTERM"), asked at the refresh's
    // safe points; empty while nothing has. None: nothing ever does.
    std::function<std::string()> interruption;
};

// Refreshes table COMUNI of a target database with `list` and the foreign
// states, or checks it against them; the window and the run with no window
// are its callers. Works on the connection it is given, opening it to the
// target or keeping it when it is already open to that target (a connection
// test's), and closes it when a run ends, however it ends. Keeps nothing of
// a run; the observer learns what it did. Runs on the calling thread.
class ComuniRefresh {
public:
    // Works through `transaction` and its database, the connection.
    ComuniRefresh(const TListaComuni& list, db::Transaction& transaction, RefreshObserver& observer,
                  RefreshOptions options = {});
    ComuniRefresh(const ComuniRefresh&) = delete;
    ComuniRefresh& operator=(const ComuniRefresh&) = delete;

    // Replaces COMUNI's rows with the municipalities, last to first, then
    // the foreign states, in one transaction that reserves the table: the
    // guards (app/refresh/ComuniGuards.h), the deletion and the rows commit
    // together or not at all, and only once the table is seen to hold what
    // was written (PREFISSO aside, which an installation's trigger may
    // fill). A municipality the database refuses for its own values costs
    // only its row (RefreshObserver::MunicipalityRefused), up to
    // MostRefusedMunicipalities. Raises the guard's or the server's error,
    // TooManyMunicipalitiesRefused, EveryMunicipalityRefused,
    // ForeignStateRefused, ComuniNotAsWritten or RefreshInterrupted; the
    // table then keeps its rows.
    void Refresh(const RefreshTarget& target);
    // Compares COMUNI with what a refresh would write, in a transaction of
    // its own that reserves nothing and writes nothing (RefreshFacts::changes).
    // Raises NoComuniTable, the server's error or RefreshInterrupted.
    void Check(const RefreshTarget& target);

private:
    void Run(const RefreshTarget& target, void (ComuniRefresh::*work)(const RefreshTarget&));
    void Connect(const RefreshTarget& target);
    void StopIfInterrupted() const;
    void Learn(const ComuniInspection& inspection);

    void RefreshTable(const RefreshTarget& target);
    // Compares (when summarizing), deletes, writes and verifies in one
    // block; false when no block can (then nothing was done).
    bool WriteInOneBlock(const std::vector<ComuniRow>& rows, const ComuniInspection& inspection);
    // The rows the block refused, once more each alone, to learn why: the
    // indexes of those refused again.
    std::set<std::size_t> WriteRefusedAgain(const std::vector<ComuniRow>& rows, const RefreshBlockResult& result);
    // The same, one row at a time, the table read back by the program.
    void WriteRowByRow(const std::vector<ComuniRow>& rows, const ComuniInspection& inspection);
    // The municipality whose row (at `index` of `rows`) `error` refused, when
    // that costs only its row; raises ForeignStateRefused, or `error` itself
    // when no row could fare better. Only from the handler that caught `error`.
    const TComune& MunicipalityOfRefusal(const std::vector<ComuniRow>& rows, std::size_t index,
                                       const db::DatabaseError& error) const;
    void ClearMunicipalitiesTable();

    void CheckTable(const RefreshTarget& target);
    bool CheckInOneBlock(const std::vector<ComuniRow>& rows, db::Transaction& reading);
    void CheckRowByRow(const std::vector<ComuniRow>& rows, db::Transaction& reading);

    const TListaComuni& list_;
    db::Transaction& transaction_;
    db::Database& connection_;
    RefreshObserver& observer_;
    RefreshOptions options_;
    RefreshFacts facts_;
};
