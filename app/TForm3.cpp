#include "app/TForm3.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "app/ApplicationTitle.h"
#include "app/ComuniGuards.h"
#include "app/ComuniStatements.h"
#include "app/ComuniTable.h"
#include "app/Form3Layout.h"
#include "app/ProgramText.h"
#include "app/RefreshRows.h"
#include "config/ConfigDiscovery.h"
#include "data/EmbeddedComuni.h"
#include "data/ForeignStates.h"
#include "data/MunicipalityList.h"
#include "db/DatabaseError.h"
#include "db/Statement.h"
#include "platform/Platform.h"
#include "platform/TextOutsideCodePage.h"

namespace {

// The folder part of a path or connection string: up to and including its
// last path delimiter ("\" on Windows, "/" elsewhere) or ":"; empty when
// there is none.
std::string FolderPart(const std::string& text, char delimiter) {
    const size_t last = text.find_last_of(std::string{delimiter, ':'});
    return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

// The value of the parameter line "name=value" named `name`.
std::string ParamValue(const std::vector<std::string>& lines, const std::string& name) {
    for (const std::string& line : lines) {
        if (line.compare(0, name.size() + 1, name + "=") == 0) return line.substr(name.size() + 1);
    }
    return std::string();
}

// Ends a refresh when the list is gone (the window was asked to close), so
// the table is never emptied for a list that isn't there.
class NoMunicipalityList : public std::runtime_error {
public:
    NoMunicipalityList() : std::runtime_error("Elenco dei comuni non disponibile: aggiornamento annullato") {}
};

// Something asked the run to end: it stops where it is, without a box.
class RunInterrupted : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The database refused every municipality: the refresh is rolled back.
class EveryMunicipalityRefused : public std::runtime_error {
public:
    EveryMunicipalityRefused()
        : std::runtime_error("Il database ha rifiutato tutti i comuni: aggiornamento annullato, la tabella COMUNI "
                             "conserva le righe che aveva") {}
};

// A foreign state the database refused, named before the server's reason.
class ForeignStateRefused : public std::runtime_error {
public:
    ForeignStateRefused(const ForeignState& state, const std::exception& reason)
        : std::runtime_error(std::string("Stato estero ") + state.code + " " + ListTextToProgramText(state.name) +
                             " rifiutato dal database: " + reason.what()) {}
};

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

TForm3::TForm3(FormControls controls, FormServices services)
    : Edit1(controls.Edit1),
      SpeedButton1(controls.SpeedButton1),
      Button1(controls.Button1),
      ProgressBar1(controls.ProgressBar1),
      OpenDialog1(controls.OpenDialog1),
      Timer1(controls.Timer1),
      messages_(controls.messages),
      window_(controls.window),
      services_(std::move(services)),
      report_(services_.report ? *services_.report : unkeptReport_),
      title_(ApplicationTitle(services_.platform.ProgramFileName())) {
    ProgressBar1.SetRange(0, 100);
    ProgressBar1.SetPosition(0);
    IBDatabaseConfig.SetDatabaseName("C:\\Zorv\\Orvanto\\database\\CONFIG.GDB");
    IBDatabaseConfig.SetParams({"user_name=SYSDBA", "password=" + services_.defaultDatabasePassword});
    IBDataSetcomuni.SelectSQL = ComuniStatements::kSelect;
    IBDataSetcomuni.InsertSQL = ComuniStatements::kInsert;
    // Two refreshes at once would each meet the other's rows.
    IBTransactionConfig.ReserveForProtectedWrite("COMUNI");
    Timer1.SetEnabled(false);
    Timer1.SetInterval(Form3Layout::kTimer1Interval);

    Handle(&TForm3::FormCreate);
}

TForm3::~TForm3() = default;

void TForm3::Handle(void (TForm3::*handler)()) {
    Guarded([this, handler] { (this->*handler)(); });
}

bool TForm3::CloseQuery() {
    bool canClose = true;
    Guarded([this, &canClose] { FormCloseQuery(canClose); });
    return canClose;
}

void TForm3::Guarded(const std::function<void()>& work) {
    // No exception crosses the front end's event loop: each handler ends in the error box.
    try {
        work();
    } catch (const RunInterrupted& interrupted) {
        report_.Interrupted(interrupted.what());
        window_.Close();
    } catch (const std::exception& error) {
        ShowError(error);
    } catch (...) {
        ShowError(std::runtime_error("Errore sconosciuto"));
    }
}

void TForm3::ShowMessage(const std::string& text) {
    report_.boxes.push_back({false, text});
    messages_.ShowMessage(title_, text);
}

void TForm3::ShowError(const std::exception& error) {
    const std::string text = ErrorBoxText(error.what());
    report_.boxes.push_back({true, text});
    messages_.ShowError(title_, text);
    RunFailed();
}

void TForm3::SetControlsEnabled(bool enabled) {
    Edit1.SetEnabled(enabled);
    SpeedButton1.SetEnabled(enabled);
    Button1.SetEnabled(enabled);
}

void TForm3::StopIfInterrupted() {
    if (!services_.interruption) return;
    const std::string what = services_.interruption();
    if (!what.empty()) throw RunInterrupted(what);
}

void TForm3::EndSession() {
    // Never inside a client call: the session's end arrives with the
    // messages, which the refresh takes only while one of its boxes waits.
    IBDatabaseConfig.Close();
    report_.Interrupted("fine della sessione di Windows");
}

// ---- Creation, showing and closing ----

void TForm3::FormCreate() {
    SetControlsEnabled(true);
    const Platform& platform = services_.platform;
    Edit1.SetText(platform.ProgramFolder() + platform.NativePath("Database\\Config.gdb"));
    LoadMunicipalities();
}

void TForm3::LoadMunicipalities() {
    ListaComuni = std::make_unique<TListaComuni>();
    *ListaComuni = ReadMunicipalityList(EmbeddedComuni());
}

void TForm3::FormCloseQuery(bool& CanClose) {
    // A close asked for while a refresh shows one of its boxes would take the
    // box away and leave the refresh writing with nothing on screen.
    if (refreshing_) {
        CanClose = false;
        return;
    }
    // A timer still waiting would start a refresh after the list is gone.
    Timer1.SetEnabled(false);
    ListaComuni.reset();
}

void TForm3::FormShow() {
    if (std::exchange(shown_, true)) return;
    DiscoverConfigDatabase();
}

// ---- Finding the database ----

void TForm3::DiscoverConfigDatabase() {
    report_.stage = RunReport::Stage::Search;
    if (services_.request.database) {
        UseRequestedDatabase();
        ApplyConfiguration();
        return;
    }
    const FoundInstallation found = FindConfigDatabase(services_.platform, services_.defaultDatabasePassword);
    if (found.source == ConfigSource::None) {
        RunEnded(RunReport::Outcome::NoInstallation);
        return;
    }
    report_.chosenBy = RunReport::ChosenBy::Search;
    report_.source = found.source;
    UseConnectionSettings(found.connection);
    ApplyConfiguration();
}

void TForm3::UseRequestedDatabase() {
    UseConnectionSettings({*services_.request.database,
                           {"user_name=" + services_.request.user, "password=" + services_.defaultDatabasePassword}});
    report_.chosenBy = RunReport::ChosenBy::CommandLine;
}

void TForm3::UseConnectionSettings(const ConnectionSettings& settings) {
    if (IBDatabaseConfig.Connected()) {
        // Work done on the connection so far is kept: committed, then closed.
        if (IBTransactionConfig.Active()) IBTransactionConfig.Commit();
        IBDatabaseConfig.Close();
    }
    IBDatabaseConfig.SetDatabaseName(settings.databaseName);
    IBDatabaseConfig.SetParams(settings.params);
}

void TForm3::ApplyConfiguration() {
    SetControlsEnabled(false);
    Timer1.SetInterval(Form3Layout::kTimer1Interval);
    Timer1.SetEnabled(true);
}

void TForm3::Timer1Timer() {
    Timer1.SetEnabled(false);
    StopIfInterrupted();
    Edit1.SetText(IBDatabaseConfig.DatabaseName());
    Edit1.Repaint();
    report_.stage = RunReport::Stage::ConnectionTest;
    try {
        IBDatabaseConfig.Open();
    } catch (const std::exception& error) {
        SetControlsEnabled(true);
        ShowMessage("Database di configurazione non trovato! Selezionare il Database Manualmente.");
        RunEnded(RunReport::Outcome::ConnectionFailed, error.what());
        return;
    }
    // What comes next goes on over the connection the test opened.
    if (services_.request.check) {
        CheckComuniTable();
    } else {
        RunUpdate();
    }
}

void TForm3::Button1Click() {
    report_.chosenBy = RunReport::ChosenBy::Hand;
    report_.source = ConfigSource::None;
    RunUpdate();
}

void TForm3::SpeedButton1Click() {
    std::string folder;
    try {
        folder = FolderPart(Edit1.Text(), services_.platform.PathDelimiter());
    } catch (const TextOutsideCodePage&) {
        // The dialog is the way to another path: it opens, in the system's folder.
    }
    if (const auto file = OpenDialog1.PickFile(folder, Form3Layout::kOpenDialogFilter)) Edit1.SetText(*file);
}

void TForm3::ConnectTo(const std::string& name) {
    if (IBDatabaseConfig.Connected() && IBDatabaseConfig.DatabaseName() == name) return;
    IBDatabaseConfig.Close();
    IBDatabaseConfig.SetDatabaseName(name);
    IBDatabaseConfig.Open();
}

void TForm3::Connected(RunReport::Stage next) {
    report_.stage = next;
    report_.serverVersion = IBDatabaseConfig.ServerVersion();
    report_.inBlocks = IBDatabaseConfig.Capabilities().executeBlock;
}

// ---- The refresh ----

void TForm3::RunUpdate() {
    const ClosedAtTheEnd closed(IBDatabaseConfig);
    const std::string name = Edit1.Text();
    if (name.empty()) {
        ShowMessage("Specificare il database da aggiornare");
        return;
    }
    if (!ListaComuni) throw NoMunicipalityList();
    refreshing_ = true;
    struct RefreshOver {
        bool& refreshing;
        ~RefreshOver() { refreshing = false; }
    } refreshOver{refreshing_};
    report_.Opening(name, ParamValue(IBDatabaseConfig.Params(), "user_name"));
    ConnectTo(name);
    Connected(RunReport::Stage::Refresh);
    StopIfInterrupted();

    StartRefreshTransaction(IBTransactionConfig);
    IBDataSetcomuni.Open();
    CheckComuniColumns(IBDataSetcomuni.Columns(), *ListaComuni);
    CheckCascadingReferences(IBDatabaseConfig, IBTransactionConfig);
    const std::optional<std::vector<ComuniRow>> oldRows = ReadOldTable();
    StopIfInterrupted();
    ClearMunicipalitiesTable();
    InsertMunicipalities();
    // A table left with no municipality at all is no refresh: whatever
    // refused them, the old rows stay.
    if (!ListaComuni->empty() && report_.refused.size() == ListaComuni->size()) throw EveryMunicipalityRefused();
    InsertForeignStates();
    ReportNewTable(oldRows);
    StopIfInterrupted();  // the last moment the old rows can still be kept
    IBTransactionConfig.Commit();

    IBDatabaseConfig.Close();
    ProgressBar1.SetPosition(0);
    report_.outcome = RunReport::Outcome::Refreshed;
    ShowMessage("Aggiornamento Completato");
    refreshing_ = false;  // over: the window's own close goes ahead
    window_.Close();
}

void TForm3::ClearMunicipalitiesTable() {
    db::Statement statement(IBDatabaseConfig, IBTransactionConfig);
    statement.SetSql("Delete from Comuni");
    statement.ExecQuery();
}

void TForm3::InsertMunicipalities() {
    const TListaComuni& list = *ListaComuni;
    ProgressBar1.SetRange(0, static_cast<int>(list.size() + kForeignStateCount));
    // From the last record to the first.
    std::vector<const TComune*> records;
    std::vector<db::BatchInsert::Row> rows;
    for (auto record = list.rbegin(); record != list.rend(); ++record) {
        records.push_back(&*record);
        rows.push_back(MunicipalityRow(*record));
    }
    WriteRows(rows, [&](size_t i) { InsertMunicipality(*records[i], rows[i]); });
}

void TForm3::InsertForeignStates() {
    std::vector<db::BatchInsert::Row> rows;
    for (const ForeignState& state : ForeignStates) rows.push_back(ForeignStateRow(state));
    // A refused foreign state goes again alone: its error ends the refresh.
    WriteRows(rows, [&](size_t i) {
        try {
            PostRow(rows[i]);
        } catch (const db::DatabaseError& error) {
            if (error.ConnectionLost()) throw;
            throw ForeignStateRefused(ForeignStates[i], error);
        }
    });
}

void TForm3::WriteRows(const std::vector<db::BatchInsert::Row>& rows, const std::function<void(size_t)>& writeAlone) {
    IBDataSetcomuni.Open();
    db::BatchInsert batch(IBDataSetcomuni);
    for (size_t done = 0; done < rows.size();) {
        const size_t count = std::min(batch.BatchRows(), rows.size() - done);
        const std::vector<db::BatchInsert::Row> block(rows.begin() + static_cast<std::ptrdiff_t>(done),
                                                      rows.begin() + static_cast<std::ptrdiff_t>(done + count));
        if (const auto refused = WriteBatch(batch, block)) {
            for (size_t k : *refused) writeAlone(done + k);
        } else {
            for (size_t k = 0; k < count; ++k) writeAlone(done + k);
        }
        done += count;
    }
    IBDataSetcomuni.Close();
}

std::optional<std::vector<size_t>> TForm3::WriteBatch(db::BatchInsert& batch,
                                                      const std::vector<db::BatchInsert::Row>& rows) {
    if (batch.BatchRows() < 2) return std::nullopt;
    std::vector<size_t> refused;
    try {
        refused = batch.Write(rows);
    } catch (const db::DatabaseError& error) {
        if (error.DatabaseUnusable()) throw;
        return std::nullopt;
    } catch (const db::Error&) {
        return std::nullopt;  // the block wrote nothing: its rows go again one by one
    }
    AdvanceProgress(static_cast<int>(rows.size() - refused.size()));
    return refused;
}

void TForm3::PostRow(const db::BatchInsert::Row& row) {
    IBDataSetcomuni.Append();
    for (const auto& [column, text] : row) IBDataSetcomuni.SetValue(column, text);
    IBDataSetcomuni.Post();
    AdvanceProgress(1);
}

void TForm3::InsertMunicipality(const TComune& record, const db::BatchInsert::Row& row) {
    try {
        PostRow(row);
    } catch (const db::DatabaseError& error) {
        if (RefusesEveryRow(error, row)) throw;
        RowRefused(record, error);
    }
}

bool TForm3::RefusesEveryRow(const db::DatabaseError& error, const db::BatchInsert::Row& row) {
    // A lost connection, a full disk, an insert that can't be prepared, a
    // missing right: no later row would fare better, and a box per
    // municipality would only delay the one that matters.
    if (error.StatementUnusable()) return true;
    // A NULL refused although the row set every column it writes: a column
    // the refresh never fills takes no NULL.
    return error.NullRefused() &&
           std::none_of(row.begin(), row.end(), [](const auto& column) { return column.second.empty(); });
}

void TForm3::RowRefused(const TComune& record, const db::DatabaseError& error) {
    IBDataSetcomuni.Cancel();
    report_.refused.push_back({record.CodFisc, record.Comune, error.what()});
    // Its reason is in the report: the box isn't recorded twice.
    messages_.ShowMessage(title_, ListTextToProgramText(record.Comune));
}

void TForm3::AdvanceProgress(int rows) {
    const int before = ProgressBar1.Position();
    ProgressBar1.SetPosition(std::min(before + rows, ProgressBar1.Max()));
    // Painted now, every hundred rows or so, without handling input: the user
    // can't act during the refresh.
    if (before / 100 != ProgressBar1.Position() / 100) ProgressBar1.Repaint();
    StopIfInterrupted();
}

// ---- The run's log ----

std::optional<std::vector<ComuniRow>> TForm3::ReadOldTable() {
    if (!services_.report) return std::nullopt;
    // What only the log needs never stops a refresh: a failed select leaves
    // the transaction as it was.
    try {
        std::vector<ComuniRow> rows = ReadComuniRows(IBDatabaseConfig, IBTransactionConfig);
        report_.rowsBefore = static_cast<long>(rows.size());
        return rows;
    } catch (const db::DatabaseError& error) {
        if (error.DatabaseUnusable()) throw;
        report_.oldTableUnread = error.what();
        return std::nullopt;
    }
}

void TForm3::ReportNewTable(const std::optional<std::vector<ComuniRow>>& oldRows) {
    // A block the server couldn't prepare sent the rest row by row.
    report_.inBlocks = IBDatabaseConfig.Capabilities().executeBlock;
    if (!services_.report) return;
    try {
        report_.rowsAfter = CountComuniRows(IBDatabaseConfig, IBTransactionConfig);
    } catch (const db::DatabaseError& error) {
        if (error.DatabaseUnusable()) throw;
    }
    if (oldRows) report_.changes = CompareComuni(*oldRows, RowsARefreshWrites(ListaComuni.get(), report_.refused));
}

// ---- /CHECK ----

void TForm3::CheckComuniTable() {
    const ClosedAtTheEnd closed(IBDatabaseConfig);
    if (!ListaComuni) throw std::runtime_error("Elenco dei comuni non disponibile: controllo annullato");
    const std::string name = Edit1.Text();
    report_.Opening(name, ParamValue(IBDatabaseConfig.Params(), "user_name"));
    ConnectTo(name);
    Connected(RunReport::Stage::Check);
    StopIfInterrupted();
    std::vector<ComuniRow> rows;
    {
        // A transaction of its own, which reserves nothing: a check never
        // stands in the way of a refresh, nor waits for one. It writes
        // nothing, and ends rolled back.
        db::Transaction reading(IBDatabaseConfig);
        reading.Start();
        rows = ReadComuniRows(IBDatabaseConfig, reading);
    }
    IBDatabaseConfig.Close();
    report_.rowsBefore = static_cast<long>(rows.size());
    report_.inBlocks.reset();
    report_.changes = CompareComuni(rows, RowsARefreshWrites(ListaComuni.get(), {}));
    RunEnded(RunReport::Outcome::Checked);
}

// ---- The run's outcome ----

void TForm3::RunEnded(RunReport::Outcome outcome, const std::string& failure) {
    report_.outcome = outcome;
    report_.failure = failure;
    if (services_.request.unattended) window_.Close();
}

void TForm3::RunFailed() {
    switch (report_.stage) {
    case RunReport::Stage::Search: report_.outcome = RunReport::Outcome::NoInstallation; break;
    case RunReport::Stage::ConnectionTest:
    case RunReport::Stage::Opening: report_.outcome = RunReport::Outcome::ConnectionFailed; break;
    case RunReport::Stage::Check: report_.outcome = RunReport::Outcome::CheckFailed; break;
    case RunReport::Stage::Start:
    case RunReport::Stage::Refresh: report_.outcome = RunReport::Outcome::RefreshFailed; break;
    }
    // Before the window is shown nothing has begun: the run goes on and ends later.
    if (services_.request.unattended && shown_) window_.Close();
}
