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
#include "config/ConfigDiscovery.h"
#include "data/EmbeddedComuni.h"
#include "data/ForeignStates.h"
#include "data/MunicipalityList.h"
#include "db/BatchInsert.h"
#include "db/DatabaseError.h"
#include "db/Statement.h"
#include "platform/Platform.h"

namespace {

// The folder part of a path or connection string: up to and including its
// last "\", "/" or ":"; empty when there is none.
std::string FolderPart(const std::string& text) {
    const size_t last = text.find_last_of("\\/:");
    return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

std::string UpperAscii(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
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
    Timer1.SetEnabled(false);
    Timer1.SetInterval(Form3Layout::kTimer1Interval);

    Handle(&TForm3::FormCreate);
}

TForm3::~TForm3() = default;

void TForm3::Handle(void (TForm3::*handler)()) {
    // No exception crosses the front end's event loop: each handler ends in the error box.
    try {
        (this->*handler)();
    } catch (const std::exception& error) {
        ShowError(error);
    } catch (...) {
        ShowError(std::runtime_error("Errore sconosciuto"));
    }
}

void TForm3::ShowMessage(const std::string& text) { messages_.ShowMessage(title_, text); }

void TForm3::ShowError(const std::exception& error) { messages_.ShowError(title_, ErrorBoxText(error.what())); }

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

void TForm3::FormCloseQuery() {
    // A timer still waiting would start a refresh after the list is gone.
    Timer1.SetEnabled(false);
    // A close asked for from inside a refresh (the system logging off while a
    // message box shows) releases the list only when the refresh is over.
    if (refreshing_) {
        releaseListAfterRefresh_ = true;
        return;
    }
    ListaComuni.reset();
}

void TForm3::FormShow() {
    if (std::exchange(shown_, true)) return;
    DiscoverConfigDatabase();
}

void TForm3::DiscoverConfigDatabase() {
    if (FindConfigDatabase(IBDatabaseConfig, services_.platform, services_.defaultDatabasePassword) !=
        ConfigSource::None) {
        ApplyConfiguration();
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
    try {
        IBDatabaseConfig.Open();
    } catch (const std::exception&) {
        SetControlsEnabled(true);
        ShowMessage("Database di configurazione non trovato! Selezionare il Database Manualmente.");
        return;
    }
    // The refresh goes on over the connection the test opened: attaching
    // again would cost a slow network's worth of round trips for nothing.
    testedConnection_ = true;
    RunUpdate();
}

void TForm3::Button1Click() { RunUpdate(); }

void TForm3::SpeedButton1Click() {
    if (const auto file = OpenDialog1.PickFile(FolderPart(Edit1.Text()), Form3Layout::kOpenDialogFilter)) {
        Edit1.SetText(*file);
    }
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
        TForm3& form;
        ~RefreshOver() {
            form.refreshing_ = false;
            if (std::exchange(form.releaseListAfterRefresh_, false)) form.ListaComuni.reset();
        }
    } refreshOver{*this};
    if (!tested) {
        if (IBDatabaseConfig.Connected()) IBDatabaseConfig.Close();
        IBDatabaseConfig.SetDatabaseName(Edit1.Text());
        IBDatabaseConfig.Open();
    }
    // All or nothing: the deletion and both passes commit together, so the
    // applications never read a table that is empty or half written.
    try {
        CheckComuniColumns();
        ClearMunicipalitiesTable();
        InsertMunicipalities();
        InsertForeignStates();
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
    ShowMessage("Aggiornamento Completato");
    window_.Close();
}

void TForm3::CheckComuniColumns() {
    size_t longestCode = 0, longestName = 0;
    for (const ForeignState& state : ForeignStates) {
        longestCode = std::max(longestCode, std::strlen(state.code));
        longestName = std::max(longestName, std::strlen(state.name));
    }
    const struct {
        const char* name;
        size_t needed;  // characters a foreign state's row needs; 0: none
    } kColumns[] = {{"CODICE", longestCode}, {"PROVINCIA", 2}, {"COMUNE", longestName}, {"CAP", 0}, {"PREFISSO", 0}};

    IBDataSetcomuni.Open();
    const auto& columns = IBDataSetcomuni.Columns();
    for (const auto& wanted : kColumns) {
        const auto column = std::find_if(columns.begin(), columns.end(), [&](const db::Column& c) {
            return UpperAscii(c.name) == wanted.name;
        });
        const std::string name = wanted.name;
        if (column == columns.end()) throw std::runtime_error("La tabella COMUNI non ha la colonna " + name);
        if (!column->IsText()) {
            throw std::runtime_error("La colonna " + name + " della tabella COMUNI deve essere di tipo testo");
        }
        if (column->length < wanted.needed) {
            throw std::runtime_error("La colonna " + name + " della tabella COMUNI deve contenere almeno " +
                                     std::to_string(wanted.needed) + " caratteri (ne contiene " +
                                     std::to_string(column->length) + ")");
        }
    }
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
        RowRefused(record);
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

void TForm3::RowRefused(const TComune& record) {
    IBDataSetcomuni.Cancel();
    ShowMessage(ListTextToProgramText(record.Comune));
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
