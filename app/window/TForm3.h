#pragma once

#include <memory>
#include <string>

#include "app/refresh/RefreshObserver.h"
#include "app/refresh/RefreshTarget.h"
#include "app/run/RunReport.h"
#include "app/run/RunServices.h"
#include "app/window/FormControls.h"
#include "config/ConnectionSettings.h"
#include "data/TComune.h"
#include "db/Database.h"
#include "db/Transaction.h"

// The update window "Aggiornamento Comuni": picks the configuration database,
// by itself from an installation's settings or by hand, and has table
// COMUNI refreshed (app/refresh/ComuniRefresh.h) with what it shows: the
// progress, a box per refused municipality, the outcome. Free of any
// toolkit: a front end draws the controls and forwards their events to
// Handle(). Everything runs on the user-interface thread. Creating the
// window runs FormCreate.
class TForm3 : private RefreshObserver {
public:
    TForm3(FormControls controls, RunServices services);
    ~TForm3() override;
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

    // Components. The configuration connection holds the database name and
    // login the search found (or those it starts with); the refresh works
    // through it and its transaction.
    db::Database IBDatabaseConfig;
    db::Transaction IBTransactionConfig{IBDatabaseConfig};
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

    // The refresh of the database Edit1 names, with the connection's login.
    void RunUpdate();
    // /CHECK instead of the refresh: compares COMUNI with what a refresh
    // would write, and writes nothing.
    void CheckComuniTable();

    void LoadMunicipalities();
    void DiscoverConfigDatabase();
    // Points the connection at `settings`; an open connection first commits
    // its transaction's work, then closes.
    void UseConnectionSettings(const ConnectionSettings& settings);
    void ApplyConfiguration();

    // Enables or disables Edit1, SpeedButton1 and Button1 together.
    void SetControlsEnabled(bool enabled);

    // Ends the run when something asked it to (RunServices::interruption):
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
    template <typename Work>
    void Guarded(Work work);
    void ShowMessage(const std::string& text);
    // The standard error handling: the error's message in an error box.
    void ShowError(const std::exception& error);
    // Points the connection at `target`; an open connection first commits
    // its transaction's work, then closes.
    void UseTarget(const RefreshTarget& target);
    // Raises `otherwise`, the connection closed, when the list is gone.
    void RequireList(const char* otherwise);
    // Runs the refresh or the check (`stage`) of `target`.
    void RunRefresh(const RefreshTarget& target, RunReport::Stage stage);
    // Records the outcome; a run nobody answers then closes the window.
    void RunEnded(RunReport::Outcome outcome, const std::string& failure = std::string());
    // An error ended a handler: the outcome of the stage the run was in.
    void RunFailed();

    // What the refresh tells.
    void WritingRows(std::size_t rows) override;
    void RowsWritten(std::size_t rows) override;
    void MunicipalityRefused(const TComune& record, const RefusedMunicipality& refused) override;
    void Ended(const RefreshFacts& facts) override;

    MessageBoxes& messages_;
    FormWindow& window_;
    RunServices services_;
    // The run's report: the one given, or one nobody reads.
    RunReport unkeptReport_;
    RunReport& report_;
    std::string title_;
    bool shown_ = false;
    bool refreshing_ = false;
    // The stage a refresh or check reaches once connected.
    RunReport::Stage connectedStage_ = RunReport::Stage::Refresh;
};
