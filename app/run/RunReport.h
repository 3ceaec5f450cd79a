#pragma once

#include <string>
#include <vector>

#include "app/refresh/RefreshFacts.h"
#include "config/ConfigDiscovery.h"

// What one run did, as its log tells it: filled as the run goes by its front
// end (the window's TForm3, or the run with no window), with what the
// refresh learned (`facts`). Kept only when a log is (a refresh then spends
// the round trips only the log needs). Texts from the table and the
// municipality list are Windows-1252 bytes; the others are the program's
// text. Never holds a password.
struct RunReport {
    // Who gave the database.
    // Unrecorded: the run ended before it could tell (LastWords).
    enum class ChosenBy { Nobody, Search, CommandLine, Hand, Unrecorded };
    // Where the run is: an error ends it with this stage's outcome.
    enum class Stage { Start, Search, ConnectionTest, Opening, Refresh, Check };
    enum class Outcome {
        None,
        NoInstallation,
        ConnectionFailed,
        Refreshed,
        RefreshFailed,
        Checked,
        CheckFailed,
        Interrupted,  // before the run ended; `interruption` says by what
        NoWindow,     // the window can't be shown; `failure` says why
    };

    struct Box {
        bool error;
        std::string text;
    };

    ChosenBy chosenBy = ChosenBy::Nobody;
    ConfigSource source = ConfigSource::None;  // with ChosenBy::Search
    // With ChosenBy::Search: the settings file read, as the search opened it
    // (for the current-directory sources, the program folder's).
    std::string settingsFile;
    // The places the search tried and passed over, in order, and why (with
    // ChosenBy::Search, before the one it took; with ChosenBy::Nobody, all).
    std::vector<PassedOverSource> passedOver;
    // The database and login the run tried, from before its connection test on.
    std::string databaseName;
    std::string user;
    // Why the program's own settings file couldn't be read, when it couldn't
    // (ProgramSettingsProblem): the default password is then a guess.
    std::string settingsProblem;
    // What the refresh or the check learned of the server and the table.
    RefreshFacts facts;
    // Every box the run showed (or, with nobody to answer, would have), in
    // order, except the names of refused municipalities, which `facts` holds.
    std::vector<Box> boxes;
    Stage stage = Stage::Start;
    Outcome outcome = Outcome::None;
    // Why the connection test failed, which its box doesn't say (an error
    // that ends a run is the text of its error box), or why the window can't
    // be shown.
    std::string failure;
    // What interrupted the run ("segnale SIGTERM", "fine della sessione di
    // Windows"); empty when nothing did.
    std::string interruption;

    // The run is interrupted by `what`: its outcome, unless it already had one
    // (a refresh committed before the interruption stays refreshed).
    void Interrupted(const std::string& what);

    // The run opens `database`, logging in as `loginUser`: what an earlier
    // attempt of the same window found and how it ended (a refresh by hand
    // after a failed one) is forgotten.
    void Opening(const std::string& database, const std::string& loginUser);
    // An error ended the run: the outcome of the stage it was in.
    void Failed();
};

// The exit code (app/run/ExitCodes.h) that tells the report's outcome.
int ExitCodeOf(const RunReport& report);
