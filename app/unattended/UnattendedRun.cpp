/*
 * Carries a run from the municipality list through the search and the connection test to a refresh
 * or a check, over one connection. RunSteps either sets the outcome itself or throws, and Run
 * turns what was thrown into an outcome. For an error the report's stage decides which one, and
 * Ended moves that stage on once the refresh has connected.
 */
#include "app/unattended/UnattendedRun.h"

#include <optional>
#include <utility>

#include "app/refresh/ComuniRefresh.h"
#include "app/refresh/RefreshErrors.h"
#include "app/run/RunMessages.h"
#include "app/run/RunTarget.h"
#include "data/EmbeddedComuni.h"
#include "data/MunicipalityList.h"

// `report_` falls back to the object's own report, so the steps write to it without asking;
// whether a log is kept is still told by `services_.report`.
UnattendedRun::UnattendedRun(RunServices services)
    : services_(std::move(services)), report_(services_.report ? *services_.report : unkeptReport_) {
    connection_.SetWireCompression(services_.request.wireCompression);
}

void UnattendedRun::Run() {
    try {
        RunSteps();
    } catch (const RefreshInterrupted& interrupted) {
        report_.Interrupted(interrupted.what());
    } catch (const std::exception& error) {
        Box(true, ErrorBoxText(error.what()));
        report_.Failed();
    }
    connection_.Close();
}

void UnattendedRun::RunSteps() {
    list_ = ReadMunicipalityList(EmbeddedComuni());
    const std::optional<RefreshTarget> target = FindRunTarget(services_, report_);
    if (!target) {
        report_.outcome = RunReport::Outcome::NoInstallation;
        return;
    }
    StopIfInterrupted();
    // Named before the test, so a run that can't connect tells what it tried.
    report_.Opening(target->databaseName, target->login.user);
    report_.stage = RunReport::Stage::ConnectionTest;
    connection_.SetDatabaseName(target->databaseName);
    connection_.SetLogin(target->login);
    // Handled here rather than in Run, so the box shows the fixed message and the error's own text
    // goes to `failure`.
    try {
        connection_.Open();
    } catch (const std::exception& error) {
        Box(false, kConnectionTestFailedMessage);
        report_.outcome = RunReport::Outcome::ConnectionFailed;
        report_.failure = error.what();
        return;
    }
    // What comes next goes on over the connection the test opened.
    report_.stage = RunReport::Stage::Opening;
    ComuniRefresh refresh(list_, transaction_, *this, {services_.report != nullptr, services_.interruption});
    if (services_.request.check) {
        // Set before the call, since Ended copies it into the report's stage.
        connectedStage_ = RunReport::Stage::Check;
        refresh.Check(*target);
        report_.outcome = RunReport::Outcome::Checked;
    } else {
        connectedStage_ = RunReport::Stage::Refresh;
        refresh.Refresh(*target);
        Box(false, kRefreshCompletedMessage);
        report_.outcome = RunReport::Outcome::Refreshed;
    }
}

void UnattendedRun::StopIfInterrupted() const {
    if (!services_.interruption) return;
    const std::string what = services_.interruption();
    if (!what.empty()) throw RefreshInterrupted(what);
}

void UnattendedRun::Box(bool error, const std::string& text) { report_.boxes.push_back({error, text}); }

void UnattendedRun::Ended(const RefreshFacts& facts) {
    report_.facts = facts;
    // Without a connection the stage stays Opening, so Failed gives ConnectionFailed; with one, an
    // error in a check gives CheckFailed.
    if (facts.connected) report_.stage = connectedStage_;
}
