#pragma once

#include <memory>
#include <string>

#include <QTimer>
#include <QWidget>

#include "data/TComune.h"
#include "db/BatchInsert.h"
#include "db/DataSet.h"
#include "db/Database.h"
#include "db/Transaction.h"

class FileDialog;
struct ForeignState;
class MessageBoxes;
class Platform;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

// What the window needs from outside: the system, its boxes and dialog, and
// the password used where a settings file gives none.
struct FormServices {
    const Platform& platform;
    MessageBoxes& messages;
    FileDialog& openDialog;
    std::string defaultDatabasePassword;
};

// The update window "Aggiornamento Comuni": picks the configuration database,
// by itself from an installation's settings or by hand, and refreshes its
// table COMUNI. Everything runs on the user-interface thread; every handler
// catches what it raises and shows it in the standard error box.
class TForm3 : public QWidget {
    Q_OBJECT

public:
    explicit TForm3(FormServices services, QWidget* parent = nullptr);
    ~TForm3() override;

    // Visible controls.
    QLabel* Label1;
    QLineEdit* Edit1;
    QToolButton* SpeedButton1;
    QPushButton* Button1;
    QProgressBar* ProgressBar1;

    // Components.
    db::Database IBDatabaseConfig;
    db::Transaction IBTransactionConfig{IBDatabaseConfig};
    db::DataSet IBDataSetcomuni{IBDatabaseConfig, IBTransactionConfig};
    QTimer Timer1;
    static const QString kOpenDialogFilter;

    // The municipalities, from creation until the window is asked to close.
    std::unique_ptr<TListaComuni> ListaComuni;

    // Handlers.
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

    void LoadMunicipalities();
    void DiscoverConfigDatabase();
    void ApplyConfiguration();

    // Enables or disables Edit1, SpeedButton1 and Button1 together.
    void SetControlsEnabled(bool enabled);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void ShowMessage(const QString& text);
    // The standard error handling: the error's message in an error box.
    void ShowError(const std::exception& error);
    template <typename Handler>
    void Guarded(Handler handler);
    void AdvanceProgress(int rows);
    // Writes rows in one block; false when the block was refused and its rows
    // must go again one by one. A lost connection raises.
    bool WriteBatch(db::BatchInsert& batch, const std::vector<db::BatchInsert::Row>& rows);
    void PostRow(const db::BatchInsert::Row& row);
    // One municipality's row; a refusal costs only this row and shows its name.
    void InsertMunicipality(const TComune& record);
    void RowRefused(const TComune& record);
    static db::BatchInsert::Row MunicipalityRow(const TComune& record);
    static db::BatchInsert::Row ForeignStateRow(const ForeignState& state);

    FormServices services_;
    QString title_;
    bool shown_ = false;
    bool refreshing_ = false;
    bool releaseListAfterRefresh_ = false;
};
