#include "app/TForm3.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "app/ApplicationTitle.h"
#include "app/ComuniStatements.h"
#include "app/Form3Layout.h"
#include "app/ProgramText.h"
#include "app/RefreshRefusal.h"
#include "config/ConfigDiscovery.h"
#include "data/EmbeddedComuni.h"
#include "data/ForeignStates.h"
#include "data/MunicipalityList.h"
#include "db/BatchInsert.h"
#include "db/DatabaseError.h"
#include "db/Select.h"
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

std::string UpperAscii(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string TrimRight(std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// Foreign keys of other tables that reference COMUNI with a delete rule that
// changes their rows: their join and their condition.
const char* const kCascadingKeysFrom =
    "from RDB$REF_CONSTRAINTS R\n"
    "join RDB$RELATION_CONSTRAINTS U on U.RDB$CONSTRAINT_NAME = R.RDB$CONST_NAME_UQ\n"
    "join RDB$RELATION_CONSTRAINTS F on F.RDB$CONSTRAINT_NAME = R.RDB$CONSTRAINT_NAME\n";
const char* const kCascadingKeysWhere =
    "where U.RDB$RELATION_NAME = 'COMUNI' and F.RDB$RELATION_NAME <> 'COMUNI'\n"
    "  and R.RDB$DELETE_RULE in ('CASCADE', 'SET NULL', 'SET DEFAULT')\n";

// A table whose rows the deletion of COMUNI's would delete or change.
struct ReferringTable {
    std::string name;
    bool deletes = false;  // a key with ON DELETE CASCADE
    bool changes = false;  // a key with ON DELETE SET NULL or SET DEFAULT
    std::vector<std::vector<std::string>> keys;  // each key's columns
};

// Those keys, by table, each with its columns in order.
std::vector<ReferringTable> CascadingKeys(db::Database& database, db::Transaction& transaction) {
    const auto rows = db::SelectRows(
        database, transaction,
        std::string("select F.RDB$RELATION_NAME, F.RDB$CONSTRAINT_NAME, R.RDB$DELETE_RULE, S.RDB$FIELD_NAME\n") +
            kCascadingKeysFrom + "join RDB$INDEX_SEGMENTS S on S.RDB$INDEX_NAME = F.RDB$INDEX_NAME\n" +
            kCascadingKeysWhere + "order by F.RDB$RELATION_NAME, F.RDB$CONSTRAINT_NAME, S.RDB$FIELD_POSITION",
        db::Database::kSqlDialect);
    std::vector<ReferringTable> tables;
    std::string lastKey;
    for (const db::TextRow& row : rows) {
        const std::string table = TrimRight(row.at(0).value_or(""));
        const std::string key = TrimRight(row.at(1).value_or(""));
        if (tables.empty() || tables.back().name != table) tables.push_back({table, false, false, {}});
        ReferringTable& referring = tables.back();
        if (referring.keys.empty() || key != lastKey) referring.keys.emplace_back();
        lastKey = key;
        referring.keys.back().push_back(TrimRight(row.at(3).value_or("")));
        (TrimRight(row.at(2).value_or("")) == "CASCADE" ? referring.deletes : referring.changes) = true;
    }
    return tables;
}

// How many rows of `table` refer to COMUNI: a row refers through a key when
// every column of the key is set. Names go in as delimited identifiers.
std::string ReferringRowsCount(const ReferringTable& table) {
    std::string where;
    for (const auto& key : table.keys) {
        std::string condition;
        for (const auto& column : key) {
            condition += (condition.empty() ? "" : " and ") + db::QuotedName(column) + " is not null";
        }
        where += (where.empty() ? "(" : " or (") + condition + ")";
    }
    return "select count(*) from " + db::QuotedName(table.name) + " where " + where;
}

std::string ReferringRowsText(const ReferringTable& table, long rows) {
    const bool one = rows == 1;
    const char* verb = table.deletes && table.changes ? "cancellerebbe o modificherebbe"
                       : table.deletes               ? "cancellerebbe"
                                                     : "modificherebbe";
    return "La tabella " + table.name + " ha " + std::to_string(rows) +
           (one ? " riga collegata" : " righe collegate") + " alla tabella COMUNI: l'aggiornamento " +
           (one ? "la " : "le ") + verb;
}

// Ends a refresh when the list is gone (the window was asked to close), so
// the table is never emptied for a list that isn't there.
class NoMunicipalityList : public std::runtime_error {
public:
    NoMunicipalityList() : std::runtime_error("Elenco dei comuni non disponibile: aggiornamento annullato") {}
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
      title_(ApplicationTitle(services_.platform.ProgramFileName())) {
    ProgressBar1.SetRange(0, 100);
    ProgressBar1.SetPosition(0);
    IBDatabaseConfig.SetDatabaseName("C:\\Zorv\\Orvanto\\database\\CONFIG.GDB");
    IBDatabaseConfig.SetParams({"user_name=SYSDBA", "password=" + services_.defaultDatabasePassword});
    IBDatabaseConfig.SetLoginPrompt(false);
    IBDatabaseConfig.SetDefaultTransaction(&IBTransactionConfig);
    IBDataSetcomuni.SelectSQL = ComuniStatements::kSelect;
    IBDataSetcomuni.InsertSQL = ComuniStatements::kInsert;
    IBDataSetcomuni.ModifySQL = ComuniStatements::kModify;
    IBDataSetcomuni.DeleteSQL = ComuniStatements::kDelete;
    IBDataSetcomuni.RefreshSQL = ComuniStatements::kRefresh;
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
    } catch (const std::exception& error) {
        ShowError(error);
    } catch (...) {
        ShowError(std::runtime_error("Errore sconosciuto"));
    }
}

void TForm3::ShowMessage(const std::string& text) {
    ReportBox(false, text);
    messages_.ShowMessage(title_, text);
}

void TForm3::ShowError(const std::exception& error) {
    ReportBox(true, ErrorBoxText(error.what()));
    messages_.ShowError(title_, ErrorBoxText(error.what()));
    RunFailed();
}

void TForm3::SetControlsEnabled(bool enabled) {
    Edit1.SetEnabled(enabled);
    SpeedButton1.SetEnabled(enabled);
    Button1.SetEnabled(enabled);
}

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

void TForm3::DiscoverConfigDatabase() {
    ReportStage(RunReport::Stage::Search);
    if (services_.request.database) {
        UseRequestedDatabase();
        ApplyConfiguration();
        return;
    }
    std::string settingsFile;
    const ConfigSource source =
        FindConfigDatabase(IBDatabaseConfig, services_.platform, services_.defaultDatabasePassword, &settingsFile);
    ReportSearch(source, settingsFile);
    if (source != ConfigSource::None) {
        ApplyConfiguration();
    } else {
        RunEnded(RunReport::Outcome::NoInstallation);
    }
}

void TForm3::ApplyConfiguration() {
    SetControlsEnabled(false);
    Timer1.SetInterval(Form3Layout::kTimer1Interval);
    Timer1.SetEnabled(true);
}

void TForm3::Timer1Timer() {
    Timer1.SetEnabled(false);
    Edit1.SetText(IBDatabaseConfig.DatabaseName());
    Edit1.Repaint();
    ReportStage(RunReport::Stage::ConnectionTest);
    try {
        IBDatabaseConfig.Open();
    } catch (const std::exception& error) {
        SetControlsEnabled(true);
        ShowMessage("Database di configurazione non trovato! Selezionare il Database Manualmente.");
        RunEnded(RunReport::Outcome::ConnectionFailed, error.what());
        return;
    }
    if (services_.request.check) {
        CheckComuniTable();
        return;
    }
    // The refresh goes on over the connection the test opened: attaching
    // again would cost a slow network's worth of round trips for nothing.
    testedConnection_ = true;
    RunUpdate();
}

void TForm3::Button1Click() {
    ReportChosenByHand();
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

void TForm3::RunUpdate() {
    const bool tested = std::exchange(testedConnection_, false) && IBDatabaseConfig.Connected() &&
                        IBDatabaseConfig.DatabaseName() == Edit1.Text();
    if (Edit1.Text().empty()) {
        ShowMessage("Specificare il database da aggiornare");
        return;
    }
    if (!ListaComuni) {
        if (tested) IBDatabaseConfig.Close();
        throw NoMunicipalityList();
    }
    refreshing_ = true;
    struct RefreshOver {
        bool& refreshing;
        ~RefreshOver() { refreshing = false; }
    } refreshOver{refreshing_};
    ReportOpening();
    if (!tested) {
        if (IBDatabaseConfig.Connected()) IBDatabaseConfig.Close();
        IBDatabaseConfig.SetDatabaseName(Edit1.Text());
        IBDatabaseConfig.Open();
    }
    ReportConnected(RunReport::Stage::Refresh);
    // All or nothing: the deletion and both passes commit together, so the
    // applications never read a table that is empty or half written.
    try {
        StartRefreshTransaction();
        CheckComuniColumns();
        CheckCascadingReferences();
        const std::optional<std::vector<ComuniRow>> oldRows = ReadOldTable();
        ClearMunicipalitiesTable();
        InsertMunicipalities();
        InsertForeignStates();
        ReportNewTable(oldRows);
        IBTransactionConfig.Commit();
    } catch (...) {
        if (IBTransactionConfig.Active()) {
            try {
                IBTransactionConfig.Rollback();
            } catch (const std::exception&) {
                // The server ends a transaction whose connection is gone.
            }
        }
        throw;
    }
    IBDatabaseConfig.Close();
    ProgressBar1.SetPosition(0);
    if (services_.report) services_.report->outcome = RunReport::Outcome::Refreshed;
    ShowMessage("Aggiornamento Completato");
    refreshing_ = false;  // over: the window's own close goes ahead
    window_.Close();
}

void TForm3::StartRefreshTransaction() {
    try {
        IBTransactionConfig.Start();
    } catch (const db::DatabaseError& error) {
        if (error.LockConflict()) throw ComuniUpdateInProgress();
        if (error.ReservedTableUnknown()) throw std::runtime_error("Il database non ha la tabella COMUNI");
        throw;
    }
}

void TForm3::CheckComuniColumns() {
    size_t longestCode = 0, longestName = 0;
    for (const ForeignState& state : ForeignStates) {
        longestCode = std::max(longestCode, std::strlen(state.code));
        longestName = std::max(longestName, std::strlen(state.name));
    }
    const struct {
        const char* name;
        bool text;      // gets texts; PREFISSO only ever gets NULL, which any type takes
        size_t needed;  // characters a foreign state's row needs; 0: none
    } kColumns[] = {{"CODICE", true, longestCode},
                    {"PROVINCIA", true, 2},
                    {"COMUNE", true, longestName},
                    {"CAP", true, 0},
                    {"PREFISSO", false, 0}};

    IBDataSetcomuni.Open();
    const auto& columns = IBDataSetcomuni.Columns();
    for (const auto& wanted : kColumns) {
        const auto column = std::find_if(columns.begin(), columns.end(), [&](const db::Column& c) {
            return UpperAscii(c.name) == wanted.name;
        });
        const std::string name = wanted.name;
        if (column == columns.end()) throw std::runtime_error("La tabella COMUNI non ha la colonna " + name);
        if (!wanted.text) continue;
        if (!column->IsText()) {
            throw std::runtime_error("La colonna " + name + " della tabella COMUNI deve essere di tipo testo");
        }
        if (column->Characters() < wanted.needed) {
            throw std::runtime_error("La colonna " + name + " della tabella COMUNI deve contenere almeno " +
                                     std::to_string(wanted.needed) + " caratteri (ne contiene " +
                                     std::to_string(column->Characters()) + ")");
        }
    }
}

void TForm3::CheckCascadingReferences() {
    const db::TextRow found = db::SelectOneRow(IBDatabaseConfig, IBTransactionConfig,
                                               std::string("select count(*)\n") + kCascadingKeysFrom +
                                                   kCascadingKeysWhere,
                                               1, db::Database::kSqlDialect);
    if (found.at(0).value_or("0") == "0") return;

    const std::vector<ReferringTable> tables = CascadingKeys(IBDatabaseConfig, IBTransactionConfig);
    std::string text;
    for (const ReferringTable& table : tables) {
        const db::TextRow counted = db::SelectOneRow(IBDatabaseConfig, IBTransactionConfig,
                                                     ReferringRowsCount(table), 1, db::kDelimitedNamesDialect);
        const long rows = std::stol(counted.at(0).value_or("0"));
        if (rows > 0) text += (text.empty() ? "" : ".\n") + ReferringRowsText(table, rows);
    }
    if (!text.empty()) throw ComuniReferencedByCascade(text);
}

void TForm3::ClearMunicipalitiesTable() {
    db::Statement statement(IBDatabaseConfig, IBTransactionConfig);
    if (!IBTransactionConfig.Active()) IBTransactionConfig.Start();
    statement.SetSql("Delete from Comuni");
    statement.ExecQuery();
}

void TForm3::AdvanceProgress(int rows) {
    const int before = ProgressBar1.Position();
    ProgressBar1.SetPosition(std::min(before + rows, ProgressBar1.Max()));
    // Painted now, every hundred rows or so, without handling input: the user
    // can't act during the refresh.
    if (before / 100 != ProgressBar1.Position() / 100) ProgressBar1.Repaint();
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

void TForm3::InsertMunicipality(const TComune& record) {
    const db::BatchInsert::Row row = MunicipalityRow(record);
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
    ReportRefused(record, error);
    // Its reason is in the report: the box isn't recorded twice.
    messages_.ShowMessage(title_, ListTextToProgramText(record.Comune));
}

db::BatchInsert::Row TForm3::MunicipalityRow(const TComune& record) {
    return {{"CODICE", record.CodFisc}, {"PROVINCIA", record.provincia}, {"COMUNE", record.Comune}, {"CAP", record.Cap}};
}

db::BatchInsert::Row TForm3::ForeignStateRow(const ForeignState& state) {
    return {{"CODICE", state.code}, {"COMUNE", state.name}, {"PROVINCIA", "EE"}};
}

void TForm3::InsertMunicipalities() {
    const TListaComuni& list = *ListaComuni;
    const size_t records = list.size();
    ProgressBar1.SetRange(0, static_cast<int>(records + kForeignStateCount));
    IBDataSetcomuni.Open();
    db::BatchInsert batch(IBDataSetcomuni);
    // From the last record to the first, a batch at a time.
    for (size_t done = 0; done < records;) {
        const size_t count = std::min(batch.BatchRows(), records - done);
        std::vector<const TComune*> chunk;
        std::vector<db::BatchInsert::Row> rows;
        for (size_t k = 0; k < count; ++k) {
            chunk.push_back(&list[records - 1 - done - k]);
            rows.push_back(MunicipalityRow(*chunk.back()));
        }
        // A municipality the block refused goes again alone, for the server's reason.
        if (const auto refused = WriteBatch(batch, rows)) {
            for (size_t k : *refused) InsertMunicipality(*chunk[k]);
        } else {
            for (const TComune* record : chunk) InsertMunicipality(*record);
        }
        done += count;
    }
    IBDataSetcomuni.Close();
}

void TForm3::InsertForeignStates() {
    IBDataSetcomuni.Open();
    db::BatchInsert batch(IBDataSetcomuni);
    for (size_t done = 0; done < kForeignStateCount;) {
        const size_t count = std::min(batch.BatchRows(), kForeignStateCount - done);
        std::vector<db::BatchInsert::Row> rows;
        for (size_t k = 0; k < count; ++k) rows.push_back(ForeignStateRow(ForeignStates[done + k]));
        // A refused foreign state goes again alone: its error ends the refresh.
        if (const auto refused = WriteBatch(batch, rows)) {
            for (size_t k : *refused) PostRow(rows[k]);
        } else {
            for (const auto& row : rows) PostRow(row);
        }
        done += count;
    }
    IBDataSetcomuni.Close();
}
