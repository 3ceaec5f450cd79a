#include "app/TForm3.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QScopeGuard>
#include <QPushButton>
#include <QToolButton>

#include "app/ApplicationTitle.h"
#include "app/ComuniStatements.h"
#include "app/UserInterface.h"
#include "config/ConfigDiscovery.h"
#include "data/EmbeddedComuni.h"
#include "data/ForeignStates.h"
#include "data/MunicipalityList.h"
#include "data/Windows1252.h"
#include "db/BatchInsert.h"
#include "db/DatabaseError.h"
#include "db/Statement.h"
#include "platform/Platform.h"

namespace {

QString FromLocal(const std::string& text) { return QString::fromLocal8Bit(text.data(), static_cast<int>(text.size())); }

std::string ToLocal(const QString& text) { return text.toLocal8Bit().toStdString(); }

// The folder part of a path or connection string: up to and including its
// last "\", "/" or ":"; empty when there is none.
QString FolderPart(const QString& text) {
    const int last = std::max({text.lastIndexOf(QLatin1Char('\\')), text.lastIndexOf(QLatin1Char('/')),
                               text.lastIndexOf(QLatin1Char(':'))});
    return text.left(last + 1);
}

}  // namespace

const QString TForm3::kOpenDialogFilter = QStringLiteral("Tutti i Database (*.gdb *.fdb)");

TForm3::TForm3(FormServices services, QWidget* parent)
    : QWidget(parent,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                  Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      services_(std::move(services)),
      title_(ApplicationTitle(FromLocal(services_.platform.ProgramFileName()))) {
    setWindowTitle(QStringLiteral("Aggiornamento Comuni"));
    setFixedSize(418, 92);
    move(0, 0);
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    QPalette background = palette();
    background.setColor(QPalette::Window, background.color(QPalette::Button));
    setPalette(background);
    setAutoFillBackground(true);

    Label1 = new QLabel(QStringLiteral("Database Configurazione"), this);
    Label1->setGeometry(8, 8, 121, 13);
    Label1->adjustSize();  // a label fits its caption in whatever font the system has
    Edit1 = new QLineEdit(this);
    Edit1->setGeometry(8, 24, 369, 21);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setText(QStringLiteral("..."));
    SpeedButton1->setGeometry(379, 24, 22, 21);
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    Button1 = new QPushButton(QStringLiteral("Aggiorna"), this);
    Button1->setGeometry(8, 46, 66, 25);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setGeometry(80, 51, 321, 17);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    // Tab order: Button1, Edit1 (the progress bar and SpeedButton1 take no focus).
    setTabOrder(Button1, Edit1);
    Button1->setFocus();

    IBDatabaseConfig.SetDatabaseName("C:\\Zorv\\Orvanto\\database\\CONFIG.GDB");
    IBDatabaseConfig.SetParams({"user_name=SYSDBA", "password=" + services_.defaultDatabasePassword});
    IBDatabaseConfig.SetLoginPrompt(false);
    IBDatabaseConfig.SetDefaultTransaction(&IBTransactionConfig);
    IBDataSetcomuni.SelectSQL = ComuniStatements::kSelect;
    IBDataSetcomuni.InsertSQL = ComuniStatements::kInsert;
    IBDataSetcomuni.ModifySQL = ComuniStatements::kModify;
    IBDataSetcomuni.DeleteSQL = ComuniStatements::kDelete;
    IBDataSetcomuni.RefreshSQL = ComuniStatements::kRefresh;
    Timer1.setInterval(500);
    Timer1.stop();

    connect(Button1, &QPushButton::clicked, this, [this] { Guarded([this] { Button1Click(); }); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { Guarded([this] { SpeedButton1Click(); }); });
    connect(&Timer1, &QTimer::timeout, this, [this] { Guarded([this] { Timer1Timer(); }); });

    Guarded([this] { FormCreate(); });
}

TForm3::~TForm3() = default;

template <typename Handler>
void TForm3::Guarded(Handler handler) {
    // No exception crosses the event loop: each handler ends in the error box.
    try {
        handler();
    } catch (const std::exception& error) {
        ShowError(error);
    } catch (...) {
        ShowError(std::runtime_error("Errore sconosciuto"));
    }
}

void TForm3::ShowMessage(const QString& text) { services_.messages.ShowMessage(this, title_, text); }

void TForm3::ShowError(const std::exception& error) {
    services_.messages.ShowError(this, title_, ErrorBoxText(QString::fromLocal8Bit(error.what())));
}

void TForm3::SetControlsEnabled(bool enabled) {
    Edit1->setEnabled(enabled);
    SpeedButton1->setEnabled(enabled);
    Button1->setEnabled(enabled);
}

void TForm3::FormCreate() {
    SetControlsEnabled(true);
    const Platform& platform = services_.platform;
    Edit1->setText(FromLocal(platform.ProgramFolder() + platform.NativePath("Database\\Config.gdb")));
    LoadMunicipalities();
}

void TForm3::LoadMunicipalities() {
    ListaComuni = std::make_unique<TListaComuni>();
    *ListaComuni = ReadMunicipalityList(EmbeddedComuni());
}

void TForm3::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shown_) return;
    shown_ = true;
    Guarded([this] { FormShow(); });
}

void TForm3::closeEvent(QCloseEvent* event) {
    FormCloseQuery();
    event->accept();
}

void TForm3::FormCloseQuery() {
    // A close asked for from inside a refresh (the system logging off while a
    // message box shows) releases the list only when the refresh is over.
    if (refreshing_) {
        releaseListAfterRefresh_ = true;
        return;
    }
    ListaComuni.reset();
}

void TForm3::FormShow() { DiscoverConfigDatabase(); }

void TForm3::DiscoverConfigDatabase() {
    if (FindConfigDatabase(IBDatabaseConfig, services_.platform, services_.defaultDatabasePassword) !=
        ConfigSource::None) {
        ApplyConfiguration();
    }
}

void TForm3::ApplyConfiguration() {
    SetControlsEnabled(false);
    Timer1.setInterval(500);
    Timer1.start();
}

void TForm3::Timer1Timer() {
    Timer1.stop();
    Edit1->setText(FromLocal(IBDatabaseConfig.DatabaseName()));
    Edit1->repaint();
    try {
        IBDatabaseConfig.Open();
        IBDatabaseConfig.Close();
    } catch (const std::exception&) {
        SetControlsEnabled(true);
        ShowMessage(QStringLiteral("Database di configurazione non trovato! Selezionare il Database Manualmente."));
        return;
    }
    RunUpdate();
}

void TForm3::Button1Click() { RunUpdate(); }

void TForm3::SpeedButton1Click() {
    const QString folder = FolderPart(Edit1->text());
    if (const auto file = services_.openDialog.PickFile(this, folder, kOpenDialogFilter)) Edit1->setText(*file);
}

void TForm3::RunUpdate() {
    if (Edit1->text().isEmpty()) {
        ShowMessage(QStringLiteral("Specificare il database da aggiornare"));
        return;
    }
    refreshing_ = true;
    const auto refreshOver = qScopeGuard([this] {
        refreshing_ = false;
        if (std::exchange(releaseListAfterRefresh_, false)) ListaComuni.reset();
    });
    if (IBDatabaseConfig.Connected()) IBDatabaseConfig.Close();
    IBDatabaseConfig.SetDatabaseName(ToLocal(Edit1->text()));
    IBDatabaseConfig.Open();
    // All or nothing: the deletion and both passes commit together, so the
    // applications never read a table that is empty or half written.
    try {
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
    ProgressBar1->setValue(0);
    ShowMessage(QStringLiteral("Aggiornamento Completato"));
    close();
}

void TForm3::ClearMunicipalitiesTable() {
    db::Statement statement(IBDatabaseConfig, IBTransactionConfig);
    if (!IBTransactionConfig.Active()) IBTransactionConfig.Start();
    statement.SetSql("Delete from Comuni");
    statement.ExecQuery();
}

void TForm3::AdvanceProgress(int rows) {
    const int before = ProgressBar1->value();
    ProgressBar1->setValue(std::min(before + rows, ProgressBar1->maximum()));
    // Painted now, every hundred rows or so, without handling input: the user
    // can't act during the refresh.
    if (before / 100 != ProgressBar1->value() / 100) ProgressBar1->repaint();
}

bool TForm3::WriteBatch(db::BatchInsert& batch, const std::vector<db::BatchInsert::Row>& rows) {
    if (batch.BatchRows() < 2) return false;
    try {
        batch.Write(rows);
    } catch (const db::DatabaseError& error) {
        if (error.DatabaseUnusable()) throw;
        return false;  // the block wrote nothing: its rows go again one by one
    } catch (const db::Error&) {
        return false;
    }
    AdvanceProgress(static_cast<int>(rows.size()));
    return true;
}

void TForm3::PostRow(const db::BatchInsert::Row& row) {
    IBDataSetcomuni.Append();
    for (const auto& [column, text] : row) IBDataSetcomuni.SetValue(column, text);
    IBDataSetcomuni.Post();
    AdvanceProgress(1);
}

void TForm3::InsertMunicipality(const TComune& record) {
    try {
        PostRow(MunicipalityRow(record));
    } catch (const db::DatabaseError& error) {
        // A lost connection or a full disk is no fault of this row: every later row would fail too.
        if (error.DatabaseUnusable()) throw;
        RowRefused(record);
    } catch (const db::Error&) {
        RowRefused(record);
    }
}

void TForm3::RowRefused(const TComune& record) {
    IBDataSetcomuni.Cancel();
    ShowMessage(QString::fromStdString(Windows1252ToUtf8(record.Comune)));
}

db::BatchInsert::Row TForm3::MunicipalityRow(const TComune& record) {
    return {{"CODICE", record.CodFisc}, {"PROVINCIA", record.provincia}, {"COMUNE", record.Comune}, {"CAP", record.Cap}};
}

db::BatchInsert::Row TForm3::ForeignStateRow(const ForeignState& state) {
    return {{"CODICE", state.code}, {"COMUNE", state.name}, {"PROVINCIA", "EE"}};
}

void TForm3::InsertMunicipalities() {
    const size_t records = ListaComuni ? ListaComuni->size() : 0;
    ProgressBar1->setMinimum(0);
    ProgressBar1->setMaximum(static_cast<int>(records + kForeignStateCount));
    IBDataSetcomuni.Open();
    db::BatchInsert batch(IBDataSetcomuni);
    // From the last record to the first, a batch at a time.
    for (size_t done = 0; done < records;) {
        const size_t count = std::min(batch.BatchRows(), records - done);
        std::vector<const TComune*> chunk;
        std::vector<db::BatchInsert::Row> rows;
        for (size_t k = 0; k < count; ++k) {
            chunk.push_back(&(*ListaComuni)[records - 1 - done - k]);
            rows.push_back(MunicipalityRow(*chunk.back()));
        }
        if (!WriteBatch(batch, rows)) {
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
        if (!WriteBatch(batch, rows)) {
            for (const auto& row : rows) PostRow(row);  // a refused foreign state ends the refresh
        }
        done += count;
    }
    IBDataSetcomuni.Close();
}
