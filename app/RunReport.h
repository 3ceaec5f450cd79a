#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/ComuniChanges.h"
#include "config/ConfigDiscovery.h"

// What the command line asks of the window; a start without switches asks
// for nothing and leaves every field as it is here.
struct RunRequest {
    // A connection string used instead of the search for an installation,
    // logged in as `user` with the program's default password.
    std::optional<std::string> database;
    std::string user = "SYSDBA";
    // Compare table COMUNI with what a refresh would write, and write nothing.
    bool check = false;
    // Nobody answers: the window closes (the run ends) whatever the outcome.
    bool unattended = false;
};

// What one run did, as its log tells it. TForm3 fills it as the run goes, and
// spends the round trips only the log needs (the old rows, the rows after)
// only when it is given one to keep (FormServices::report). Texts from the table
// and the municipality list (ComuniRow, Refused) are Windows-1252 bytes;
// the others are the program's text. Never holds a password.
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

    struct Refused {
        std::string code;
        std::string name;
        std::string reason;  // the server's text
    };
    struct Box {
        bool error;
        std::string text;
    };

    ChosenBy chosenBy = ChosenBy::Nobody;
    ConfigSource source = ConfigSource::None;  // with ChosenBy::Search
    std::string databaseName;
    std::string user;
    std::string serverVersion;
    // Whether the rows went in blocks (EXECUTE BLOCK) or one at a time.
    std::optional<bool> inBlocks;
    std::optional<long> rowsBefore;
    std::optional<long> rowsAfter;
    std::vector<Refused> refused;
    // Every box the run showed (or, with nobody to answer, would have), in
    // order, except the names of refused municipalities, which `refused` holds.
    std::vector<Box> boxes;
    // Against the old table: what the refresh changed, or what it would (/CHECK).
    std::optional<ComuniChanges> changes;
    // Why the old rows couldn't be read, when they couldn't: the refresh went
    // on all the same, and the log lists no changes.
    std::string oldTableUnread;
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
};

// The exit code (app/ExitCodes.h) that tells the report's outcome.
int ExitCodeOf(const RunReport& report);
