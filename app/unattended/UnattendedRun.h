#pragma once

#include "app/refresh/RefreshObserver.h"
#include "app/run/RunReport.h"
#include "app/run/RunServices.h"
#include "data/TComune.h"
#include "db/Database.h"
#include "db/Transaction.h"

// The run with no window (/VERYSILENT, /CHECK): finds the database, tests
// the connection, then refreshes or checks COMUNI (app/refresh/), as the
// window does by itself, with nobody to answer: every box the window would
// have shown goes into the report instead. Needs no display; everything on
// the calling thread.
class UnattendedRun : private RefreshObserver {
public:
    explicit UnattendedRun(RunServices services);
    UnattendedRun(const UnattendedRun&) = delete;
    UnattendedRun& operator=(const UnattendedRun&) = delete;

    // Runs to the outcome, which the report holds (RunServices::report).
    void Run();

    // The connection the run works through: a test limits what the server
    // may do on it (db::Database::LimitCapabilities) before Run.
    db::Database& Connection() { return connection_; }

private:
    void RunSteps();
    void StopIfInterrupted() const;
    void Box(bool error, const std::string& text);

    void WritingRows(std::size_t) override {}
    void RowsWritten(std::size_t) override {}
    void MunicipalityRefused(const TComune&, const RefusedMunicipality&) override {}
    void Ended(const RefreshFacts& facts) override;

    RunServices services_;
    RunReport unkeptReport_;
    RunReport& report_;
    db::Database connection_;
    db::Transaction transaction_{connection_};
    TListaComuni list_;
    RunReport::Stage connectedStage_ = RunReport::Stage::Refresh;
};
