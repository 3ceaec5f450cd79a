/*
 * Turns the stage a run had reached into its outcome, and the outcome into an exit code. The front
 * end moves `stage` along as it works, so Failed can tell from it alone what an error ended. An
 * outcome of None means still undecided, which is what lets an interruption claim it.
 */
#include "app/run/RunReport.h"

#include "app/run/ExitCodes.h"

int ExitCodeOf(const RunReport& report) {
    switch (report.outcome) {
    case RunReport::Outcome::Refreshed:
        return report.facts.refused.empty() ? ExitCode::kRefreshed : ExitCode::kMunicipalitiesRefused;
    case RunReport::Outcome::Checked:
        // Without `changes`, or with empty ones, a check exits with the same code as a refresh
        // that had no refusals.
        return report.facts.changes && !report.facts.changes->Empty() ? ExitCode::kTableDiffers : ExitCode::kRefreshed;
    case RunReport::Outcome::NoInstallation: return ExitCode::kNoInstallation;
    case RunReport::Outcome::Interrupted: return ExitCode::kInterrupted;
    case RunReport::Outcome::NoWindow: return ExitCode::kNoWindow;
    case RunReport::Outcome::ConnectionFailed: return ExitCode::kConnectionFailed;
    case RunReport::Outcome::RefreshFailed:
    case RunReport::Outcome::CheckFailed:
    case RunReport::Outcome::None: break;
    }
    // Nothing was written: the table keeps its rows.
    return ExitCode::kRefreshFailed;
}

void RunReport::Opening(const std::string& database, const std::string& loginUser) {
    stage = Stage::Opening;
    outcome = Outcome::None;
    databaseName = database;
    user = loginUser;
    facts = {};
    failure.clear();
}

void RunReport::Failed() {
    switch (stage) {
    case Stage::Search: outcome = Outcome::NoInstallation; break;
    case Stage::ConnectionTest:
    case Stage::Opening: outcome = Outcome::ConnectionFailed; break;
    case Stage::Check: outcome = Outcome::CheckFailed; break;
    case Stage::Start:
    case Stage::Refresh: outcome = Outcome::RefreshFailed; break;
    }
}

void RunReport::Interrupted(const std::string& what) {
    // The first interruption wins: after "segnale SIGTERM", a later call changes neither the text
    // nor the outcome.
    if (!interruption.empty()) return;
    interruption = what;
    if (outcome == Outcome::None) outcome = Outcome::Interrupted;
}
