#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/FormControls.h"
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

// What the window needs from outside besides its controls: the system, and
// the password used where a settings file gives none.
struct FormServices {
    const Platform& platform;
    std::string defaultDatabasePassword;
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

    // Handlers. FormShow runs the search once, at the first show; FormCloseQuery
    // never refuses the close.
    void FormCreate();
    void FormShow();
    void Button1Click();
    void SpeedButton1Click();
    void Timer1Timer();
    void FormCloseQuery();

    // The refresh and its passes.
    void RunUpdate();
    void ClearMunicipalitiesTable();
    void InsertMunicipalities();
    void InsertForeignStates();
    // Before anything is deleted: COMUNI has its five columns, all text, wide
    // enough for the foreign states, which have no per-row guard. Raises an
    // error naming the column otherwise.
    void CheckComuniColumns();

    void LoadMunicipalities();
    void DiscoverConfigDatabase();
    void ApplyConfiguration();

    // Enables or disables Edit1, SpeedButton1 and Button1 together.
    void SetControlsEnabled(bool enabled);

    // The title of every box the window shows.
    const std::string& Title() const { return title_; }

private:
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
    void RowRefused(const TComune& record);
    // Whether an error that refused `row` would refuse every other row too.
    static bool RefusesEveryRow(const db::DatabaseError& error, const db::BatchInsert::Row& row);
    static db::BatchInsert::Row MunicipalityRow(const TComune& record);
    static db::BatchInsert::Row ForeignStateRow(const ForeignState& state);

    MessageBoxes& messages_;
    FormWindow& window_;
    FormServices services_;
    std::string title_;
    bool shown_ = false;
    bool refreshing_ = false;
    // Timer1's connection test succeeded: the refresh keeps its connection.
    bool testedConnection_ = false;
    bool releaseListAfterRefresh_ = false;
};
