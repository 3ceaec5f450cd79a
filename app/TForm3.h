#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/FormControls.h"
#include "app/RunReport.h"
#include "config/ConnectionSettings.h"
#include "data/TComune.h"
#include "db/BatchInsert.h"
#include "db/DataSet.h"
#include "db/Database.h"
#include "db/Transaction.h"

namespace db {
class DatabaseError;
}

class Platform;

// What the window needs from outside besides its controls: the system, the
// password used where a settings file gives none, what the command line asks
// for, the report to fill for the run's log (none: no log is kept, and
// nothing is spent on one), and what asks the run to end.
struct FormServices {
    const Platform& platform;
    std::string defaultDatabasePassword;
    RunRequest request = {};
    RunReport* report = nullptr;
    // What asked the run to end ("segnale SIGTERM"), asked at the refresh's
    // safe points from the user-interface thread; empty while nothing has.
    // None: nothing ever does.
    std::function<std::string()> interruption = {};
};

// The update window "Aggiornamento Comuni": picks the configuration database,
// by itself from an installation's settings or by hand, and refreshes its
// table COMUNI. Free of any toolkit: a front end draws the controls and
// forwards their events to Handle(). Everything runs on the user-interface
// thread. Creating the window runs FormCreate.
//
// The refresh (RunUpdate) runs in one transaction, which reserves COMUNI:
// the guards (app/ComuniGuards.h), the deletion and both passes commit
// together or not at all, so the applications never read a table that is
// empty or half written.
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

    void LoadMunicipalities();
    void DiscoverConfigDatabase();
    // Points the connection at `settings`; an open connection first commits
    // its transaction's work, then closes.
    void UseConnectionSettings(const ConnectionSettings& settings);
    void ApplyConfiguration();

    // Enables or disables Edit1, SpeedButton1 and Button1 together.
    void SetControlsEnabled(bool enabled);

    // Ends the run when something asked it to (FormServices::interruption):
    // nothing is shown, the window closes, and a refresh not yet committed
    // stops and is rolled back (refused while it runs: it stops at its next
    // safe point, then closes the window). A front end runs it through Handle
    // when it wakes to the request.
    void StopIfInterrupted();
    // The session ends while the program runs (Windows): a refresh not yet
    // committed is rolled back and the connection closed now, as the program
    // ends without going back into the refresh; the report tells so.
    void EndSession();

    // The title of every box the window shows.
    const std::string& Title() const { return title_; }

private:
    // Runs `work` with the standard error handling.
    void Guarded(const std::function<void()>& work);
    void ShowMessage(const std::string& text);
    // The standard error handling: the error's message in an error box.
    void ShowError(const std::exception& error);

    // Opens the connection to `name`, or keeps the one already open to it:
    // the one Timer1's test opened, as every run closes its connection when
    // it ends. Attaching again would cost a slow network's round trips for nothing.
    void ConnectTo(const std::string& name);
    // The connection is open: the report learns the server, and the run goes
    // on to `next`.
    void Connected(RunReport::Stage next);

    void AdvanceProgress(int rows);
    // Writes `rows` in blocks of the data set's insert; a row a block refused,
    // and every row where no block can carry them, goes through `writeAlone`
    // (its index in `rows`). A lost connection raises.
    void WriteRows(const std::vector<db::BatchInsert::Row>& rows, const std::function<void(size_t)>& writeAlone);
    // Writes rows in one block: the indexes of those the server refused, which
    // are not written; nothing when no block could carry them and they must
    // go one by one.
    std::optional<std::vector<size_t>> WriteBatch(db::BatchInsert& batch,
                                                  const std::vector<db::BatchInsert::Row>& rows);
    // One row through the data set's insert; a refusal raises.
    void PostRow(const db::BatchInsert::Row& row);
    // One municipality's row; a refusal costs only this row and shows its name.
    void InsertMunicipality(const TComune& record, const db::BatchInsert::Row& row);
    void RowRefused(const TComune& record, const db::DatabaseError& error);
    // Whether an error that refused `row` would refuse every other row too.
    static bool RefusesEveryRow(const db::DatabaseError& error, const db::BatchInsert::Row& row);

    // The old rows, read in the refresh's transaction before the deletion,
    // for the log; nothing when no log is kept or they couldn't be read.
    std::optional<std::vector<ComuniRow>> ReadOldTable();
    // Before the commit, for the log: the rows the table now holds and what changed.
    void ReportNewTable(const std::optional<std::vector<ComuniRow>>& oldRows);
    // Records the outcome; a run nobody answers then closes the window.
    void RunEnded(RunReport::Outcome outcome, const std::string& failure = std::string());
    // An error ended a handler: the outcome of the stage the run was in.
    void RunFailed();
    void UseRequestedDatabase();

    MessageBoxes& messages_;
    FormWindow& window_;
    FormServices services_;
    // The run's report: the one given, or one nobody reads.
    RunReport unkeptReport_;
    RunReport& report_;
    std::string title_;
    bool shown_ = false;
    bool refreshing_ = false;
};
