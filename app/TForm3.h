#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/FormControls.h"
#include "app/RunReport.h"
#include "data/TComune.h"
#include "db/BatchInsert.h"
#include "db/DataSet.h"
#include "db/Database.h"
#include "db/Transaction.h"

namespace db {
class DatabaseError;
}

struct ForeignState;
class Platform;

// What the window needs from outside besides its controls: the system, the
// password used where a settings file gives none, what the command line asks
// for, and where to tell what the run did (none: no log is kept).
struct FormServices {
    const Platform& platform;
    std::string defaultDatabasePassword;
    RunRequest request = {};
    RunReport* report = nullptr;
};

// The update window "Aggiornamento Comuni": picks the configuration database,
// by itself from an installation's settings or by hand, and refreshes its
// table COMUNI. Free of any toolkit: a front end draws the controls and
// forwards their events to Handle(). Everything runs on the user-interface
// thread. Creating the window runs FormCreate.
class TForm3 {
public:
    TForm3(FormControls controls, FormServices services);
    ~TForm3();
    TForm3(const TForm3&) = delete;
    TForm3& operator=(const TForm3&) = delete;

    // Runs a handler as the front end's event loop does: an error it raises
    // ends it and is shown in the standard error box; the program goes on.
    void Handle(void (TForm3::*handler)());
    // What a front end asks at every request to close the window (its close
    // box, the system's, the program's own close): runs FormCloseQuery as
    // Handle runs a handler and answers whether the window may close. A front
    // end closes the window only on true.
    bool CloseQuery();

    // Visible controls, as the front end draws them.
    EditControl& Edit1;
    ButtonControl& SpeedButton1;
    ButtonControl& Button1;
    ProgressControl& ProgressBar1;

    // Components.
    db::Database IBDatabaseConfig;
    db::Transaction IBTransactionConfig{IBDatabaseConfig};
    db::DataSet IBDataSetcomuni{IBDatabaseConfig, IBTransactionConfig};
    FileDialog& OpenDialog1;
    TimerControl& Timer1;

    // The municipalities, from creation until the window is asked to close.
    std::unique_ptr<TListaComuni> ListaComuni;

    // Handlers. FormShow runs the search once, at the first show.
    // FormCloseQuery refuses the close (CanClose false) while a refresh runs,
    // as the window doesn't react to the user then; otherwise it releases the
    // list and leaves CanClose as it was.
    void FormCreate();
    void FormShow();
    void Button1Click();
    void SpeedButton1Click();
    void Timer1Timer();
    void FormCloseQuery(bool& CanClose);

    // The refresh and its passes.
    void RunUpdate();
    void ClearMunicipalitiesTable();
    void InsertMunicipalities();
    void InsertForeignStates();
    // /CHECK instead of the refresh: reads COMUNI, reports what a refresh
    // would change, and writes nothing.
    void CheckComuniTable();
    // Starts the refresh's transaction, which holds COMUNI for itself until it
    // ends. Raises ComuniUpdateInProgress when another transaction holds the
    // table, and an error saying so when the database has none.
    void StartRefreshTransaction();
    // Before anything is deleted: COMUNI has its five columns; the four that
    // get texts are of a text type, and CODICE, PROVINCIA and COMUNE hold the
    // foreign states' texts, which have no per-row guard, counted in
    // characters. PREFISSO, which only ever gets NULL, may be of any type.
    // Raises an error naming the column otherwise.
    void CheckComuniColumns();
    // Before anything is deleted: no row of another table refers to COMUNI
    // through a foreign key whose delete rule would delete or change it.
    // Raises ComuniReferencedByCascade naming each such table and how many of
    // its rows would go or change. Costs one query when no such key exists.
    void CheckCascadingReferences();

    void LoadMunicipalities();
    void DiscoverConfigDatabase();
    void ApplyConfiguration();

    // Enables or disables Edit1, SpeedButton1 and Button1 together.
    void SetControlsEnabled(bool enabled);

    // The title of every box the window shows.
    const std::string& Title() const { return title_; }

private:
    // Runs `work` with the standard error handling.
    void Guarded(const std::function<void()>& work);
    void ShowMessage(const std::string& text);
    // The standard error handling: the error's message in an error box.
    void ShowError(const std::exception& error);
    void AdvanceProgress(int rows);
    // Writes rows in one block: the indexes of those the server refused, which
    // are not written; nothing when no block could carry them and they must
    // go one by one. A lost connection raises.
    std::optional<std::vector<size_t>> WriteBatch(db::BatchInsert& batch,
                                                  const std::vector<db::BatchInsert::Row>& rows);
    void PostRow(const db::BatchInsert::Row& row);
    // One municipality's row; a refusal costs only this row and shows its name.
    void InsertMunicipality(const TComune& record);
    void RowRefused(const TComune& record, const db::DatabaseError& error);
    // Whether an error that refused `row` would refuse every other row too.
    static bool RefusesEveryRow(const db::DatabaseError& error, const db::BatchInsert::Row& row);
    static db::BatchInsert::Row MunicipalityRow(const TComune& record);
    static db::BatchInsert::Row ForeignStateRow(const ForeignState& state);

    // The run's report (TForm3Run.cpp); each does nothing when none is kept.
    void ReportStage(RunReport::Stage stage);
    void ReportSearch(ConfigSource source, const std::string& settingsFile);
    void ReportChosenByHand();
    void ReportOpening();
    void ReportConnected(RunReport::Stage next);
    void ReportBox(bool error, const std::string& text);
    void ReportRefused(const TComune& record, const db::DatabaseError& error);
    // The old rows, read in the refresh's transaction before the deletion;
    // nothing when no report is kept.
    std::optional<std::vector<ComuniRow>> ReadOldTable();
    // Before the commit: the rows the table now holds and what changed.
    void ReportNewTable(const std::optional<std::vector<ComuniRow>>& oldRows);
    // Records the outcome; a run nobody answers then closes the window.
    void RunEnded(RunReport::Outcome outcome, const std::string& failure = std::string());
    // An error ended a handler: the outcome of the stage the run was in.
    void RunFailed();
    void UseRequestedDatabase();
    std::vector<ComuniRow> ReadComuniRows(db::Transaction& transaction);
    // Every row a refresh writes, less the municipalities refused.
    std::vector<ComuniRow> RowsARefreshWrites() const;

    MessageBoxes& messages_;
    FormWindow& window_;
    FormServices services_;
    std::string title_;
    bool shown_ = false;
    bool refreshing_ = false;
    // Timer1's connection test succeeded: the refresh keeps its connection.
    bool testedConnection_ = false;
};
