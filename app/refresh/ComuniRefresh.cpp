#include "app/refresh/ComuniRefresh.h"

#include <algorithm>
#include <set>

#include "app/refresh/ComuniBlocks.h"
#include "app/refresh/ComuniComparer.h"
#include "app/refresh/ComuniGuards.h"
#include "app/refresh/ComuniInspection.h"
#include "app/refresh/ComuniStatements.h"
#include "app/refresh/RefreshErrors.h"
#include "app/refresh/RefreshRows.h"
#include "data/ForeignStates.h"
#include "db/DataSet.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Select.h"
#include "db/Statement.h"
#include "db/Transaction.h"

namespace {

// Closes the connection when a run ends, however it ends: a transaction the
// run left unfinished is rolled back with it, and the next run attaches anew.
class ClosedAtTheEnd {
public:
    explicit ClosedAtTheEnd(db::Database& database) : database_(database) {}
    ~ClosedAtTheEnd() { database_.Close(); }
    ClosedAtTheEnd(const ClosedAtTheEnd&) = delete;
    ClosedAtTheEnd& operator=(const ClosedAtTheEnd&) = delete;

private:
    db::Database& database_;
};

const char* const kReadComuni = "select CODICE, PROVINCIA, COMUNE, CAP, PREFISSO from COMUNI";

std::vector<ComuniRow> ReadBack(const std::vector<ComuniRow>& rows, const std::set<std::size_t>& without = {}) {
    std::vector<ComuniRow> read;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!without.count(i)) read.push_back(AsReadBack(rows[i]));
    }
    return read;
}

// Every row of COMUNI into `comparer`, one at a time.
void FeedTable(db::Database& database, db::Transaction& transaction, ComuniComparer& comparer) {
    db::ForEachRow(database, transaction, kReadComuni, db::Database::kSqlDialect,
                   [&comparer](const db::TextRow& row) { comparer.Old(ComuniRowOf(row)); });
}

// A table whose rows all go by the data set's insert, one at a time: the one
// the refresh writes through where no block does, and through which a row a
// block refused goes again, alone, to learn why.
class RowPoster {
public:
    RowPoster(db::Database& database, db::Transaction& transaction) : comuni_(database, transaction) {
        comuni_.SelectSQL = ComuniStatements::kSelect;
        comuni_.InsertSQL = ComuniStatements::kInsert;
    }

    // Raises the server's error, and the row is dropped.
    void Post(const ComuniRow& row) {
        comuni_.Open();
        comuni_.Append();
        try {
            comuni_.SetValue("CODICE", row.cadastralCode);
            comuni_.SetValue("PROVINCIA", row.provincia);
            comuni_.SetValue("COMUNE", row.comune);
            comuni_.SetValue("CAP", row.cap);
            comuni_.Post();
        } catch (...) {
            comuni_.Cancel();
            throw;
        }
    }

private:
    db::DataSet comuni_;
};

// Whether an error that refused `row` would refuse every other row too: a
// lost connection, a full disk, an insert that can't be prepared, a missing
// right; or a NULL refused although the row set every column it writes (a
// column the refresh never fills takes no NULL).
bool RefusesEveryRow(const db::DatabaseError& error, const ComuniRow& row) {
    if (error.StatementUnusable()) return true;
    const bool allSet = !row.cadastralCode.empty() && !row.provincia.empty() && !row.comune.empty() &&
                        (row.IsForeignState() || !row.cap.empty());
    return error.NullRefused() && allSet;
}

}  // namespace

ComuniRefresh::ComuniRefresh(const TListaComuni& list, db::Transaction& transaction, RefreshObserver& observer,
                             RefreshOptions options)
    : list_(list),
      transaction_(transaction),
      connection_(transaction.DefaultDatabase()),
      observer_(observer),
      options_(std::move(options)) {}

void ComuniRefresh::Refresh(const RefreshTarget& target) { Run(target, &ComuniRefresh::RefreshTable); }

void ComuniRefresh::Check(const RefreshTarget& target) { Run(target, &ComuniRefresh::CheckTable); }

void ComuniRefresh::Run(const RefreshTarget& target, void (ComuniRefresh::*work)(const RefreshTarget&)) {
    facts_ = {};
    try {
        const ClosedAtTheEnd closed(connection_);
        (this->*work)(target);
    } catch (...) {
        observer_.Ended(facts_);
        throw;
    }
    observer_.Ended(facts_);
}

void ComuniRefresh::Connect(const RefreshTarget& target) {
    // The connection a test just opened to the same target is kept:
    // attaching again would cost a slow network's round trips for nothing.
    const bool sameTarget = connection_.DatabaseName() == target.databaseName && connection_.GetLogin() == target.login;
    if (!connection_.Connected() || !sameTarget) {
        connection_.Close();
        connection_.SetDatabaseName(target.databaseName);
        connection_.SetLogin(target.login);
        connection_.Open();
    }
    facts_.connected = true;
    facts_.serverVersion = connection_.ServerVersion();
    facts_.inBlocks = connection_.Capabilities().executeBlock;
}

void ComuniRefresh::StopIfInterrupted() const {
    if (!options_.interruption) return;
    const std::string what = options_.interruption();
    if (!what.empty()) throw RefreshInterrupted(what);
}

void ComuniRefresh::Learn(const ComuniInspection& inspection) {
    facts_.deleteTriggers = inspection.DeleteTriggers();
    facts_.deleteTriggersUnread = inspection.triggersUnread;
    facts_.wireCompressed = inspection.wireCompressed;
}

// ---- The refresh ----

void ComuniRefresh::RefreshTable(const RefreshTarget& target) {
    Connect(target);
    StopIfInterrupted();

    // Two refreshes at once would each meet the other's rows.
    transaction_.ReserveForProtectedWrite("COMUNI");
    StartRefreshTransaction(transaction_);
    const ComuniInspection inspection = InspectComuni(connection_, transaction_);
    Learn(inspection);
    CheckComuniColumns(inspection.columns, list_);
    CheckViewTriggers(inspection);
    CheckCascadingReferences(connection_, transaction_, inspection);
    StopIfInterrupted();

    const std::vector<ComuniRow> rows = RowsInWritingOrder(list_);
    observer_.WritingRows(rows.size());
    if (!WriteInOneBlock(rows, inspection)) WriteRowByRow(rows, inspection);
    facts_.inBlocks = connection_.Capabilities().executeBlock;
    StopIfInterrupted();  // the last moment the old rows can still be kept
    transaction_.Commit();
}

bool ComuniRefresh::WriteInOneBlock(const std::vector<ComuniRow>& rows, const ComuniInspection& inspection) {
    if (!connection_.Capabilities().executeBlock) return false;
    const ComuniBlocks blocks(rows);
    if (!blocks.Carry()) return false;
    const std::size_t bound = MostRefusedMunicipalities(list_.size());
    // Every refused foreign state and, when no more than the bound, every refused municipality.
    const std::size_t kept = bound + 1 + kForeignStateCount;
    bool compare = options_.summarize;
    RefreshBlockResult result;
    try {
        result = blocks.Refresh(connection_, transaction_, compare, kept);
    } catch (const db::Error& error) {
        if (const auto* server = dynamic_cast<const db::DatabaseError*>(&error); server && server->DatabaseUnusable()) {
            throw;
        }
        if (!compare) {
            // A server that claims blocks and won't run this one: rows go one by one from now on.
            connection_.ExecuteBlockRefused();
            return false;
        }
        // The old table may be what the block couldn't read (a letter WIN1252 lacks, a collation of its own):
        // the refresh goes on without what only the summary needs.
        try {
            result = blocks.Refresh(connection_, transaction_, false, kept);
            facts_.oldTableUnread = error.what();
            compare = false;
        } catch (const db::Error& again) {
            if (const auto* server = dynamic_cast<const db::DatabaseError*>(&again); server && server->DatabaseUnusable()) {
                throw;
            }
            connection_.ExecuteBlockRefused();
            return false;
        }
    }
    observer_.RowsWritten(rows.size() - result.refusedCount);
    StopIfInterrupted();

    const std::set<std::size_t> finallyRefused = WriteRefusedAgain(rows, result);
    TableBesideNewRows after = result.after;
    if (finallyRefused.size() != result.refused.size()) {
        // A row that went in alone after the block: the table is walked again.
        after = blocks.Verify(connection_, transaction_,
                              std::vector<std::size_t>(finallyRefused.begin(), finallyRefused.end()));
    }
    std::size_t differing = after.unlistedRemoved.All();
    for (std::size_t rank = 0; rank < blocks.Sorted().size(); ++rank) {
        const char expected = finallyRefused.count(blocks.Sorted()[rank]) ? '+' : '=';
        differing += after.marks.at(rank) != expected;
    }
    if (differing > 0) throw ComuniNotAsWritten(differing, inspection.InsertOrUpdateTriggers());

    if (compare && result.before) {
        facts_.rowsBefore = result.before->rows;
        facts_.rowsAfter = after.rows;
        facts_.changes = TableChanges(*result.before, rows, blocks.Sorted(),
                                      std::vector<std::size_t>(finallyRefused.begin(), finallyRefused.end()), true);
    } else if (options_.summarize) {
        facts_.rowsAfter = after.rows;
    }
    return true;
}

std::set<std::size_t> ComuniRefresh::WriteRefusedAgain(const std::vector<ComuniRow>& rows,
                                                       const RefreshBlockResult& result) {
    std::size_t foreignRefused = 0;
    for (std::size_t i : result.refused) foreignRefused += ForeignStateOfRow(list_, i) != nullptr;
    // Those kept are the first, municipalities before foreign states: beyond
    // them only municipalities can have been refused.
    const std::size_t municipalitiesRefused = result.refusedCount - foreignRefused;
    const std::size_t bound = MostRefusedMunicipalities(list_.size());
    RowPoster poster(connection_, transaction_);
    std::set<std::size_t> refused;
    std::size_t wentIn = 0;
    for (std::size_t i : result.refused) {
        try {
            poster.Post(rows[i]);
            ++wentIn;
            observer_.RowsWritten(1);
        } catch (const db::DatabaseError& error) {
            const TComune& record = MunicipalityOfRefusal(rows, i, error);
            if (municipalitiesRefused - wentIn > bound) {
                throw TooManyMunicipalitiesRefused(municipalitiesRefused - wentIn, false, list_.size(), record.CodFisc,
                                                   record.Comune, error.what());
            }
            refused.insert(i);
            facts_.refused.push_back({record.CodFisc, record.Comune, error.what()});
            observer_.MunicipalityRefused(record, facts_.refused.back());
        }
        StopIfInterrupted();
    }
    // A table left with no municipality at all is no refresh: whatever
    // refused them, the old rows stay.
    if (!list_.empty() && facts_.refused.size() == list_.size()) throw EveryMunicipalityRefused();
    return refused;
}

void ComuniRefresh::WriteRowByRow(const std::vector<ComuniRow>& rows, const ComuniInspection& inspection) {
    std::optional<ComuniComparer> before;
    if (options_.summarize) {
        // What only the summary needs never stops a refresh: a failed select
        // leaves the transaction as it was.
        before.emplace(ReadBack(rows), true);
        try {
            FeedTable(connection_, transaction_, *before);
            facts_.rowsBefore = static_cast<long>(before->OldRows());
        } catch (const db::DatabaseError& error) {
            if (error.DatabaseUnusable()) throw;
            facts_.oldTableUnread = error.what();
            before.reset();
        }
    }
    StopIfInterrupted();
    ClearMunicipalitiesTable();

    const std::size_t bound = MostRefusedMunicipalities(list_.size());
    RowPoster poster(connection_, transaction_);
    std::vector<std::pair<std::size_t, std::string>> refused;  // the row's index, the server's reason
    for (std::size_t i = 0; i < rows.size(); ++i) {
        try {
            poster.Post(rows[i]);
            observer_.RowsWritten(1);
        } catch (const db::DatabaseError& error) {
            MunicipalityOfRefusal(rows, i, error);
            refused.emplace_back(i, error.what());
            if (refused.size() > bound) {
                const TComune& first = *MunicipalityOfRow(list_, refused.front().first);
                throw TooManyMunicipalitiesRefused(refused.size(), refused.size() < list_.size(), list_.size(),
                                                   first.CodFisc, first.Comune, refused.front().second);
            }
        }
        StopIfInterrupted();
    }
    std::set<std::size_t> notWritten;
    for (const auto& [i, reason] : refused) {
        const TComune& record = *MunicipalityOfRow(list_, i);
        notWritten.insert(i);
        facts_.refused.push_back({record.CodFisc, record.Comune, reason});
        observer_.MunicipalityRefused(record, facts_.refused.back());
    }
    if (!list_.empty() && facts_.refused.size() == list_.size()) throw EveryMunicipalityRefused();

    ComuniComparer after(ReadBack(rows, notWritten), false);
    FeedTable(connection_, transaction_, after);
    const ComuniChanges differing = after.Finish();
    if (!differing.Empty()) {
        throw ComuniNotAsWritten(differing.AddedCount() + differing.RemovedCount() + differing.ChangedCount(),
                                 inspection.InsertOrUpdateTriggers());
    }
    if (options_.summarize) facts_.rowsAfter = static_cast<long>(after.OldRows());
    if (before) {
        std::set<std::string> codes;
        for (std::size_t i : notWritten) codes.insert(AsReadBack(rows[i]).cadastralCode);
        facts_.changes = before->Finish(codes);
    }
}

const TComune& ComuniRefresh::MunicipalityOfRefusal(const std::vector<ComuniRow>& rows, std::size_t index,
                                                    const db::DatabaseError& error) const {
    // Called from the handler that caught `error`: `throw;` raises it again as it was.
    if (const ForeignState* state = ForeignStateOfRow(list_, index)) {
        if (error.ConnectionLost()) throw;
        throw ForeignStateRefused(*state, error);
    }
    if (RefusesEveryRow(error, rows[index])) throw;
    return *MunicipalityOfRow(list_, index);
}

void ComuniRefresh::ClearMunicipalitiesTable() {
    db::Statement deletion(connection_, transaction_);
    deletion.SetSql("Delete from Comuni");
    deletion.ExecQuery();
}

// ---- The check ----

void ComuniRefresh::CheckTable(const RefreshTarget& target) {
    Connect(target);
    StopIfInterrupted();
    const std::vector<ComuniRow> rows = RowsInWritingOrder(list_);
    {
        // A transaction of its own, which reserves nothing: a check never
        // stands in the way of a refresh, nor waits for one. It writes
        // nothing, and ends rolled back.
        db::Transaction reading(connection_);
        reading.Start();
        try {
            if (!CheckInOneBlock(rows, reading)) CheckRowByRow(rows, reading);
        } catch (const db::DatabaseError& error) {
            if (error.TableUnknown()) throw NoComuniTable();
            throw;
        }
    }
    connection_.Close();
    facts_.inBlocks.reset();
}

bool ComuniRefresh::CheckInOneBlock(const std::vector<ComuniRow>& rows, db::Transaction& reading) {
    if (!connection_.Capabilities().executeBlock) return false;
    const ComuniBlocks blocks(rows);
    if (!blocks.Carry()) return false;
    try {
        const auto [inspection, table] = blocks.Check(connection_, reading);
        Learn(inspection);
        facts_.rowsBefore = table.rows;
        facts_.changes = TableChanges(table, rows, blocks.Sorted(), {}, true);
        return true;
    } catch (const db::DatabaseError& error) {
        if (error.DatabaseUnusable() || error.TableUnknown()) throw;
    } catch (const db::Error&) {
        // An answer that doesn't read: the table is read row by row.
    }
    return false;
}

void ComuniRefresh::CheckRowByRow(const std::vector<ComuniRow>& rows, db::Transaction& reading) {
    Learn(InspectComuni(connection_, reading));
    ComuniComparer comparer(ReadBack(rows), true);
    FeedTable(connection_, reading, comparer);
    facts_.rowsBefore = static_cast<long>(comparer.OldRows());
    facts_.changes = comparer.Finish();
}
