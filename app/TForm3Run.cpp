// The window's run report and /CHECK: what a run's log tells, filled only
// when a log is kept, so a start without switches spends nothing on it.
#include <set>
#include <stdexcept>
#include <utility>

#include "app/TForm3.h"
#include "data/ForeignStates.h"
#include "db/DatabaseError.h"
#include "db/Select.h"

namespace {

// The fields reach ComuniRowOf in this order, so a change to the column list has to be matched
// there.
constexpr const char* kComuniColumns = "select CODICE, PROVINCIA, COMUNE, CAP, PREFISSO from COMUNI";

// The value of the parameter line "name=value" named `name`.
std::string ParamValue(const std::vector<std::string>& lines, const std::string& name) {
    for (const std::string& line : lines) {
        // The comparison takes in the "=", so a name matches only as a whole: "user" doesn't match
        // "user_name=X", as its fifth character is "_" and not "=". The first matching line wins,
        // and a name with no line gives an empty string.
        if (line.compare(0, name.size() + 1, name + "=") == 0) return line.substr(name.size() + 1);
    }
    return std::string();
}

// Turns the column and text pairs of an insert into the record CompareComuni works on. A column
// that isn't one of the four named ones lands in prefisso, so a new column needs a branch of its
// own here. Trailing blanks are cut so that they don't reach the comparison.
ComuniRow RowOfColumns(const db::BatchInsert::Row& columns) {
    ComuniRow row;
    for (const auto& [column, text] : columns) {
        std::string* field = column == "CODICE"      ? &row.codice
                             : column == "PROVINCIA" ? &row.provincia
                             : column == "COMUNE"    ? &row.comune
                             : column == "CAP"       ? &row.cap
                                                     : &row.prefisso;
        *field = WithoutTrailingBlanks(text);
    }
    return row;
}

}  // namespace

void TForm3::ReportStage(RunReport::Stage stage) {
    if (services_.report) services_.report->stage = stage;
}

void TForm3::ReportSearch(ConfigSource source, const std::string& settingsFile) {
    // A search that found nothing leaves the report's earlier choice standing.
    if (services_.report && source != ConfigSource::None) {
        services_.report->chosenBy = RunReport::ChosenBy::Search;
        services_.report->source = source;
        services_.report->settingsFile = settingsFile;
    }
}

void TForm3::ReportChosenByHand() {
    if (!services_.report) return;
    services_.report->chosenBy = RunReport::ChosenBy::Hand;
    // What a search recorded is wiped, or the log would name a settings file beside a database
    // picked by hand.
    services_.report->source = ConfigSource::None;
    services_.report->settingsFile.clear();
}

// The request must hold a database, as it is dereferenced unchecked. The user goes in as a
// "user_name=" line, the form in which ReportOpening looks it up again.
void TForm3::UseRequestedDatabase() {
    IBDatabaseConfig.SetDatabaseName(*services_.request.database);
    IBDatabaseConfig.SetParams(
        {"user_name=" + services_.request.user, "password=" + services_.defaultDatabasePassword});
    if (services_.report) services_.report->chosenBy = RunReport::ChosenBy::CommandLine;
}

// Starts the report of one attempt. The window can make several attempts with the same report, so
// the results of the one before are emptied here, while the boxes shown and the way the database
// was chosen stay. Emptying the refused rows matters beyond the log: RowsARefreshWrites leaves out
// the rows listed there.
void TForm3::ReportOpening() {
    RunReport* report = services_.report;
    if (!report) return;
    report->stage = RunReport::Stage::Opening;
    report->databaseName = IBDatabaseConfig.DatabaseName();
    report->user = ParamValue(IBDatabaseConfig.Params(), "user_name");
    report->serverVersion.clear();
    report->inBlocks.reset();
    report->rowsBefore.reset();
    report->rowsAfter.reset();
    report->refused.clear();
    report->changes.reset();
    report->oldTableUnread.clear();
    report->failure.clear();
}

void TForm3::ReportConnected(RunReport::Stage next) {
    RunReport* report = services_.report;
    if (!report) return;
    report->stage = next;
    report->serverVersion = IBDatabaseConfig.ServerVersion();
    report->inBlocks = IBDatabaseConfig.Capabilities().executeBlock;
}

void TForm3::ReportBox(bool error, const std::string& text) {
    if (services_.report) services_.report->boxes.push_back({error, text});
}

// The code and the name are kept together because RowsARefreshWrites finds the refused
// municipality again by that pair.
void TForm3::ReportRefused(const TComune& record, const db::DatabaseError& error) {
    if (services_.report) services_.report->refused.push_back({record.CodFisc, record.Comune, error.what()});
}

// Reads in the transaction the caller hands over, which must be started: the refresh passes its
// own, the check a separate one.
std::vector<ComuniRow> TForm3::ReadComuniRows(db::Transaction& transaction) {
    std::vector<ComuniRow> rows;
    for (const db::TextRow& row : db::SelectRows(IBDatabaseConfig, transaction, kComuniColumns, db::Database::kSqlDialect)) {
        rows.push_back(ComuniRowOf(row));
    }
    return rows;
}

std::optional<std::vector<ComuniRow>> TForm3::ReadOldTable() {
    if (!services_.report) return std::nullopt;
    // What only the log needs never stops a refresh: a failed select leaves
    // the transaction as it was.
    try {
        std::vector<ComuniRow> rows = ReadComuniRows(IBTransactionConfig);
        services_.report->rowsBefore = static_cast<long>(rows.size());
        return rows;
    } catch (const db::DatabaseError& error) {
        // An error that leaves the database unusable goes on to the caller, as the refresh
        // couldn't continue either. Any other is only noted, and the empty result makes
        // ReportNewTable skip the comparison.
        if (error.DatabaseUnusable()) throw;
        services_.report->oldTableUnread = error.what();
        return std::nullopt;
    }
}

void TForm3::ReportNewTable(const std::optional<std::vector<ComuniRow>>& oldRows) {
    RunReport* report = services_.report;
    if (!report) return;
    // A block the server couldn't prepare sent the rest row by row.
    report->inBlocks = IBDatabaseConfig.Capabilities().executeBlock;
    try {
        const db::TextRow count = db::SelectOneRow(IBDatabaseConfig, IBTransactionConfig, "select count(*) from COMUNI",
                                                   1, db::Database::kSqlDialect);
        // A count that is null or fails leaves rowsAfter empty, and the refresh goes on.
        if (count.at(0)) report->rowsAfter = std::stol(*count[0]);
    } catch (const db::DatabaseError& error) {
        if (error.DatabaseUnusable()) throw;
    }
    // The new side is worked out in memory from the list and the refusals, not read back from the
    // table.
    if (oldRows) report->changes = CompareComuni(*oldRows, RowsARefreshWrites());
}

// The rows a refresh leaves in the table: the municipalities not refused, then the foreign states.
// In a check the refusals are empty, as ReportOpening has just cleared them, so every municipality
// counts.
std::vector<ComuniRow> TForm3::RowsARefreshWrites() const {
    std::set<std::pair<std::string, std::string>> refused;
    if (services_.report) {
        for (const auto& row : services_.report->refused) refused.emplace(row.code, row.name);
    }
    std::vector<ComuniRow> rows;
    if (ListaComuni) {
        for (const TComune& record : *ListaComuni) {
            if (!refused.count({record.CodFisc, record.Comune})) rows.push_back(RowOfColumns(MunicipalityRow(record)));
        }
    }
    for (const ForeignState& state : ForeignStates) rows.push_back(RowOfColumns(ForeignStateRow(state)));
    return rows;
}

void TForm3::CheckComuniTable() {
    // Without this stop, RowsARefreshWrites would return the foreign states alone, and the
    // comparison would show the municipalities as disappearing.
    if (!ListaComuni) throw std::runtime_error("Elenco dei comuni non disponibile: controllo annullato");
    ReportOpening();
    // Timer1's test left its connection open for what comes next.
    if (!IBDatabaseConfig.Connected() || IBDatabaseConfig.DatabaseName() != Edit1.Text()) {
        // The open connection belongs to another database name, so it is closed before the name
        // changes.
        if (IBDatabaseConfig.Connected()) IBDatabaseConfig.Close();
        IBDatabaseConfig.SetDatabaseName(Edit1.Text());
        IBDatabaseConfig.Open();
    }
    ReportConnected(RunReport::Stage::Check);
    // A transaction of its own, which reserves nothing: a check never stands
    // in the way of a refresh, nor waits for one.
    db::Transaction reading(IBDatabaseConfig);
    reading.Start();
    const std::vector<ComuniRow> rows = ReadComuniRows(reading);
    // Nothing was written, so there is nothing to commit. The rows are already copied into memory,
    // and the comparison needs neither the transaction nor the connection.
    reading.Rollback();
    IBDatabaseConfig.Close();
    if (RunReport* report = services_.report) {
        report->rowsBefore = static_cast<long>(rows.size());
        // ReportConnected filled this in, but a check inserts nothing, in blocks or otherwise.
        report->inBlocks.reset();
        report->changes = CompareComuni(rows, RowsARefreshWrites());
    }
    RunEnded(RunReport::Outcome::Checked);
}

// The outcome is recorded before the close is requested. The default empty text clears an earlier
// failure.
void TForm3::RunEnded(RunReport::Outcome outcome, const std::string& failure) {
    if (RunReport* report = services_.report) {
        report->outcome = outcome;
        report->failure = failure;
    }
    if (services_.request.unattended) window_.Close();
}

// The outcome follows from the last stage recorded, so each step has to set its stage before it
// can fail. In a check, an error from Open finds Opening and gives ConnectionFailed; one from the
// select finds Check and gives CheckFailed.
void TForm3::RunFailed() {
    if (RunReport* report = services_.report) {
        switch (report->stage) {
        case RunReport::Stage::Search: report->outcome = RunReport::Outcome::NoInstallation; break;
        case RunReport::Stage::ConnectionTest:
        case RunReport::Stage::Opening: report->outcome = RunReport::Outcome::ConnectionFailed; break;
        case RunReport::Stage::Check: report->outcome = RunReport::Outcome::CheckFailed; break;
        case RunReport::Stage::Start:
        case RunReport::Stage::Refresh: report->outcome = RunReport::Outcome::RefreshFailed; break;
        }
    }
    // Before the window is shown nothing has begun: the run goes on and ends later.
    if (services_.request.unattended && shown_) window_.Close();
}
