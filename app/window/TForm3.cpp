#include "app/window/TForm3.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "app/refresh/ComuniRefresh.h"
#include "app/refresh/RefreshErrors.h"
#include "app/run/RunMessages.h"
#include "app/run/RunTarget.h"
#include "app/window/ApplicationTitle.h"
#include "app/window/Form3Layout.h"
#include "config/dbNameUtils.h"
#include "data/EmbeddedComuni.h"
#include "data/MunicipalityList.h"
#include "platform/Platform.h"
#include "platform/ProgramText.h"
#include "platform/TextOutsideCodePage.h"

namespace {

// The folder part of a path or connection string: up to and including its
// last path delimiter ("\" on Windows, "/" elsewhere) or ":"; empty when
// there is none.
std::string FolderPart(const std::string& text, char delimiter) {
    const size_t last = text.find_last_of(std::string{delimiter, ':'});
    return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

// Ends a refresh when the list is gone (the window was asked to close), so
// the table is never emptied for a list that isn't there.
class NoMunicipalityList : public std::runtime_error {
public:
    explicit NoMunicipalityList(const char* what) : std::runtime_error(what) {}
};

// Sets a flag for as long as it lives.
class Raised {
public:
    explicit Raised(bool& flag) : flag_(flag) { flag_ = true; }
    ~Raised() { flag_ = false; }
    Raised(const Raised&) = delete;
    Raised& operator=(const Raised&) = delete;

private:
    bool& flag_;
};

}  // namespace

TForm3::TForm3(FormControls controls, RunServices services)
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
    IBDatabaseConfig.SetParams(ConnectionParamLines("SYSDBA", services_.defaultDatabasePassword, std::string()));
    IBDatabaseConfig.SetWireCompression(services_.request.wireCompression);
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

template <typename Work>
void TForm3::Guarded(Work work) {
    // No exception crosses the front end's event loop: each handler ends in the error box.
    try {
        work();
    } catch (const RefreshInterrupted& interrupted) {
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
    if (!what.empty()) throw RefreshInterrupted(what);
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
    const std::optional<RefreshTarget> target = FindRunTarget(services_, report_);
    if (!target) {
        RunEnded(RunReport::Outcome::NoInstallation);
        return;
    }
    UseTarget(*target);
    ApplyConfiguration();
}

void TForm3::UseConnectionSettings(const ConnectionSettings& settings) {
    UseTarget({settings.databaseName, db::Login::FromParamLines(settings.params)});
}

void TForm3::UseTarget(const RefreshTarget& target) {
    if (IBDatabaseConfig.Connected()) {
        // Work done on the connection so far is kept: committed, then closed.
        if (IBTransactionConfig.Active()) IBTransactionConfig.Commit();
        IBDatabaseConfig.Close();
    }
    IBDatabaseConfig.SetDatabaseName(target.databaseName);
    IBDatabaseConfig.SetLogin(target.login);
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
    // Named before the test, so a run that can't connect tells what it tried.
    report_.Opening(IBDatabaseConfig.DatabaseName(), IBDatabaseConfig.GetLogin().user);
    report_.stage = RunReport::Stage::ConnectionTest;
    try {
        IBDatabaseConfig.Open();
    } catch (const std::exception& error) {
        SetControlsEnabled(true);
        ShowMessage(kConnectionTestFailedMessage);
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
    report_.settingsFile.clear();
    report_.passedOver.clear();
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

// ---- The refresh and the check ----

void TForm3::RunUpdate() {
    const std::string name = Edit1.Text();
    if (name.empty()) {
        ShowMessage(kNoDatabaseMessage);
        return;
    }
    RequireList("Elenco dei comuni non disponibile: aggiornamento annullato");
    {
        // Until its last box is answered: the window's own close goes ahead after it.
        const Raised refreshing(refreshing_);
        RunRefresh({name, IBDatabaseConfig.GetLogin()}, RunReport::Stage::Refresh);
        ProgressBar1.SetPosition(0);
        report_.outcome = RunReport::Outcome::Refreshed;
        ShowMessage(kRefreshCompletedMessage);
    }
    window_.Close();
}

void TForm3::CheckComuniTable() {
    RequireList("Elenco dei comuni non disponibile: controllo annullato");
    RunRefresh({Edit1.Text(), IBDatabaseConfig.GetLogin()}, RunReport::Stage::Check);
    RunEnded(RunReport::Outcome::Checked);
}

void TForm3::RequireList(const char* otherwise) {
    if (ListaComuni) return;
    IBDatabaseConfig.Close();
    throw NoMunicipalityList(otherwise);
}

void TForm3::RunRefresh(const RefreshTarget& target, RunReport::Stage stage) {
    report_.Opening(target.databaseName, target.login.user);
    connectedStage_ = stage;
    ComuniRefresh refresh(*ListaComuni, IBTransactionConfig, *this, {services_.report != nullptr, services_.interruption});
    if (stage == RunReport::Stage::Check) {
        refresh.Check(target);
    } else {
        refresh.Refresh(target);
    }
}

void TForm3::WritingRows(std::size_t rows) { ProgressBar1.SetRange(0, static_cast<int>(rows)); }

void TForm3::RowsWritten(std::size_t rows) {
    const int before = ProgressBar1.Position();
    ProgressBar1.SetPosition(std::min(before + static_cast<int>(rows), ProgressBar1.Max()));
    // Painted now, every hundred rows or so, without handling input: the user
    // can't act during the refresh.
    if (before / 100 != ProgressBar1.Position() / 100) ProgressBar1.Repaint();
}

void TForm3::MunicipalityRefused(const TComune& record, const RefusedMunicipality&) {
    // Its reason is in the report: the box isn't recorded twice.
    messages_.ShowMessage(title_, ProgramTextFromWindows1252(record.Comune));
}

void TForm3::Ended(const RefreshFacts& facts) {
    report_.facts = facts;
    if (facts.connected) report_.stage = connectedStage_;
}

// ---- The run's outcome ----

void TForm3::RunEnded(RunReport::Outcome outcome, const std::string& failure) {
    report_.outcome = outcome;
    report_.failure = failure;
    if (services_.request.unattended) window_.Close();
}

void TForm3::RunFailed() {
    report_.Failed();
    // Before the window is shown nothing has begun: the run goes on and ends later.
    if (services_.request.unattended && shown_) window_.Close();
}
