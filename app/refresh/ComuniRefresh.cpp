#include "app/refresh/ComuniRefresh.h"

#include "app/refresh/ComuniGuards.h"
#include "app/refresh/ComuniStatements.h"
#include "app/refresh/ComuniTable.h"
#include "app/refresh/RefreshErrors.h"
#include "app/refresh/RefreshRows.h"
#include "app/refresh/RowWriter.h"
#include "data/ForeignStates.h"
#include "db/DataSet.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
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
    LearnServer();
}

void ComuniRefresh::LearnServer() {
    facts_.connected = true;
    facts_.serverVersion = connection_.ServerVersion();
    facts_.inBlocks = connection_.Capabilities().executeBlock;
}

void ComuniRefresh::StopIfInterrupted() const {
    if (!options_.interruption) return;
    const std::string what = options_.interruption();
    if (!what.empty()) throw RefreshInterrupted(what);
}

void ComuniRefresh::RefreshTable(const RefreshTarget& target) {
    Connect(target);
    StopIfInterrupted();

    // Two refreshes at once would each meet the other's rows.
    transaction_.ReserveForProtectedWrite("COMUNI");
    db::DataSet comuni(connection_, transaction_);
    comuni.SelectSQL = ComuniStatements::kSelect;
    comuni.InsertSQL = ComuniStatements::kInsert;

    StartRefreshTransaction(transaction_);
    comuni.Open();
    CheckComuniColumns(comuni.Columns(), list_);
    const DeletionEffects effects = AskDeletionEffects(connection_, transaction_);
    facts_.deleteTriggers = effects.deleteTriggers;
    facts_.deleteTriggersUnread = effects.triggersUnread;
    CheckCascadingReferences(connection_, transaction_, effects);
    const std::optional<std::vector<ComuniRow>> oldRows = ReadOldTable();
    StopIfInterrupted();

    ClearMunicipalitiesTable();
    InsertMunicipalities(comuni);
    // A table left with no municipality at all is no refresh: whatever
    // refused them, the old rows stay.
    if (!list_.empty() && facts_.refused.size() == list_.size()) throw EveryMunicipalityRefused();
    InsertForeignStates(comuni);
    SummarizeNewTable(oldRows);
    StopIfInterrupted();  // the last moment the old rows can still be kept
    transaction_.Commit();
}

void ComuniRefresh::ClearMunicipalitiesTable() {
    db::Statement deletion(connection_, transaction_);
    deletion.SetSql("Delete from Comuni");
    deletion.ExecQuery();
}

void ComuniRefresh::InsertMunicipalities(db::DataSet& comuni) {
    observer_.WritingRows(list_.size() + kForeignStateCount);
    // From the last record to the first.
    std::vector<const TComune*> records;
    std::vector<db::BatchInsert::Row> rows;
    for (auto record = list_.rbegin(); record != list_.rend(); ++record) {
        records.push_back(&*record);
        rows.push_back(MunicipalityRow(*record));
    }
    RowWriter writer(comuni, [this](std::size_t written) {
        observer_.RowsWritten(written);
        StopIfInterrupted();
    });
    writer.Write(rows, [&](std::size_t i) {
        try {
            writer.Post(rows[i]);
        } catch (const db::DatabaseError& error) {
            if (RowWriter::RefusesEveryRow(error, rows[i])) throw;
            const TComune& record = *records[i];
            facts_.refused.push_back({record.CodFisc, record.Comune, error.what()});
            observer_.MunicipalityRefused(record, facts_.refused.back());
        }
    });
}

void ComuniRefresh::InsertForeignStates(db::DataSet& comuni) {
    std::vector<db::BatchInsert::Row> rows;
    for (const ForeignState& state : ForeignStates) rows.push_back(ForeignStateRow(state));
    RowWriter writer(comuni, [this](std::size_t written) {
        observer_.RowsWritten(written);
        StopIfInterrupted();
    });
    // A refused foreign state goes again alone: its error ends the refresh.
    writer.Write(rows, [&](std::size_t i) {
        try {
            writer.Post(rows[i]);
        } catch (const db::DatabaseError& error) {
            if (error.ConnectionLost()) throw;
            throw ForeignStateRefused(ForeignStates[i], error);
        }
    });
}

std::optional<std::vector<ComuniRow>> ComuniRefresh::ReadOldTable() {
    if (!options_.summarize) return std::nullopt;
    // What only the summary needs never stops a refresh: a failed select
    // leaves the transaction as it was.
    try {
        std::vector<ComuniRow> rows = ReadComuniRowsFor(connection_, transaction_, RowsARefreshWrites(&list_, {}));
        facts_.rowsBefore = static_cast<long>(rows.size());
        return rows;
    } catch (const db::DatabaseError& error) {
        if (error.DatabaseUnusable()) throw;
        facts_.oldTableUnread = error.what();
        return std::nullopt;
    }
}

void ComuniRefresh::SummarizeNewTable(const std::optional<std::vector<ComuniRow>>& oldRows) {
    // A block the server couldn't prepare sent the rest row by row.
    facts_.inBlocks = connection_.Capabilities().executeBlock;
    if (!options_.summarize) return;
    try {
        facts_.rowsAfter = CountComuniRows(connection_, transaction_);
    } catch (const db::DatabaseError& error) {
        if (error.DatabaseUnusable()) throw;
    }
    if (oldRows) facts_.changes = CompareComuni(*oldRows, RowsARefreshWrites(&list_, facts_.refused));
}

void ComuniRefresh::CheckTable(const RefreshTarget& target) {
    Connect(target);
    StopIfInterrupted();
    const std::vector<ComuniRow> newRows = RowsARefreshWrites(&list_, {});
    std::vector<ComuniRow> rows;
    {
        // A transaction of its own, which reserves nothing: a check never
        // stands in the way of a refresh, nor waits for one. It writes
        // nothing, and ends rolled back.
        db::Transaction reading(connection_);
        reading.Start();
        const DeletionEffects effects = AskDeletionEffects(connection_, reading);
        facts_.deleteTriggers = effects.deleteTriggers;
        facts_.deleteTriggersUnread = effects.triggersUnread;
        try {
            rows = ReadComuniRowsFor(connection_, reading, newRows);
        } catch (const db::DatabaseError& error) {
            if (error.TableUnknown()) throw NoComuniTable();
            throw;
        }
    }
    connection_.Close();
    facts_.rowsBefore = static_cast<long>(rows.size());
    facts_.inBlocks.reset();
    facts_.changes = CompareComuni(rows, newRows);
}
