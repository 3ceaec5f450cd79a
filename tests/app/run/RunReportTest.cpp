/*
 * Checks how the state of a finished RunReport becomes the process's exit code, and that the codes
 * can be told apart. One table pairs an outcome, a refusal, the changes found and an interruption
 * with the code expected; a parameterized test builds a report from each row and passes it to
 * ExitCodeOf. A second test compares the constants themselves, so two rows of the table share a
 * code only where the mapping means them to. No database or window is needed.
 */
#include "app/run/RunReport.h"

#include <gtest/gtest.h>

#include "app/run/ExitCodes.h"
#include "support/CaseName.h"

namespace {

// The smallest set of changes that isn't empty: a single added row is enough to turn a check's
// exit code from kRefreshed into kTableDiffers.
ComuniChanges OneAdded() {
    ComuniChanges changes;
    changes.added.push_back({"A001", "PD", "ABANO TERME", "35031", ""});
    return changes;
}

// Every way a run can end, and the exit code a script reads of it.
struct OutcomeCase {
    const char* name;
    RunReport::Outcome outcome;
    bool refused;                       // the database refused a municipality
    std::optional<ComuniChanges> changes;
    const char* interruption;           // what interrupted the run, or ""
    int exitCode;
};

// The changes are nullopt where no comparison was made, which isn't the same as an empty
// ComuniChanges, a comparison that found nothing. Several failures share kRefreshFailed on
// purpose: a failed check, and a run that recorded no outcome, must not read as success.
const OutcomeCase kOutcomeCases[] = {
    {"Refreshed", RunReport::Outcome::Refreshed, false, ComuniChanges{}, "", ExitCode::kRefreshed},
    {"RefreshedWithRefusals", RunReport::Outcome::Refreshed, true, ComuniChanges{}, "",
     ExitCode::kMunicipalitiesRefused},
    {"CheckedCurrent", RunReport::Outcome::Checked, false, ComuniChanges{}, "", ExitCode::kRefreshed},
    {"CheckedDiffering", RunReport::Outcome::Checked, false, OneAdded(), "", ExitCode::kTableDiffers},
    {"NoInstallation", RunReport::Outcome::NoInstallation, false, std::nullopt, "", ExitCode::kNoInstallation},
    {"ConnectionFailed", RunReport::Outcome::ConnectionFailed, false, std::nullopt, "", ExitCode::kConnectionFailed},
    {"RefreshFailed", RunReport::Outcome::RefreshFailed, false, std::nullopt, "", ExitCode::kRefreshFailed},
    {"CheckFailed", RunReport::Outcome::CheckFailed, false, std::nullopt, "", ExitCode::kRefreshFailed},
    {"NoOutcomeRecorded", RunReport::Outcome::None, false, std::nullopt, "", ExitCode::kRefreshFailed},
    {"NoWindow", RunReport::Outcome::NoWindow, false, std::nullopt, "", ExitCode::kNoWindow},
    {"InterruptedBeforeAnOutcome", RunReport::Outcome::None, false, std::nullopt, "segnale SIGTERM",
     ExitCode::kInterrupted},
    // The refresh was committed before the signal came: it stays refreshed.
    {"InterruptedAfterTheRefresh", RunReport::Outcome::Refreshed, false, ComuniChanges{}, "segnale SIGTERM",
     ExitCode::kRefreshed},
    {"InterruptedAfterAFailure", RunReport::Outcome::RefreshFailed, false, std::nullopt,
     "fine della sessione di Windows", ExitCode::kRefreshFailed},
};

class ExitCodeOfTest : public testing::TestWithParam<OutcomeCase> {};

TEST_P(ExitCodeOfTest, TellsTheOutcome) {
    const OutcomeCase& c = GetParam();
    RunReport report;
    report.outcome = c.outcome;
    if (c.refused) report.facts.refused.push_back({"A074", "AGLIE'", "riga rifiutata"});
    report.facts.changes = c.changes;
    // An empty string means no interruption, so Interrupted isn't called at all. The outcome is
    // already set by now, because the same signal gives kInterrupted after None but leaves
    // kRefreshed after Refreshed.
    if (*c.interruption) report.Interrupted(c.interruption);
    EXPECT_EQ(ExitCodeOf(report), c.exitCode);
    // The cause is kept even where the exit code doesn't show it, as after a committed refresh.
    EXPECT_EQ(report.interruption, c.interruption);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, ExitCodeOfTest, testing::ValuesIn(kOutcomeCases), CaseName());

// The codes scripts test: each outcome its own, none of them reused.
TEST(ExitCodesTest, AreDistinct) {
    const int codes[] = {ExitCode::kRefreshed,       ExitCode::kMunicipalitiesRefused, ExitCode::kNoInstallation,
                         ExitCode::kConnectionFailed, ExitCode::kRefreshFailed,         ExitCode::kBadCommandLine,
                         ExitCode::kInterrupted,      ExitCode::kNoWindow,              ExitCode::kTableDiffers};
    // Starting j after i compares each pair once and no code with itself: nine codes make 36
    // comparisons.
    for (size_t i = 0; i < std::size(codes); ++i) {
        for (size_t j = i + 1; j < std::size(codes); ++j) EXPECT_NE(codes[i], codes[j]);
    }
}

}  // namespace
