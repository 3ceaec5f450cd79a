#pragma once

#include <optional>

#include "app/refresh/RefreshTarget.h"

// What the command line asks of a run; a start without switches asks for
// nothing and leaves every field as it is here.
struct RunRequest {
    // The database to refresh instead of the one the search for an
    // installation finds, with its login.
    std::optional<RefreshTarget> target;
    // Compare table COMUNI with what a refresh would write, and write nothing.
    bool check = false;
    // Nobody answers: the run ends (the window, if any, closes) whatever the outcome.
    bool unattended = false;
    // The connections ask for a compressed wire (db::Database::SetWireCompression).
    bool wireCompression = true;
};
