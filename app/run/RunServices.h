#pragma once

#include <functional>
#include <string>

#include "app/run/RunRequest.h"

class Platform;
struct RunReport;

// What a front end's run needs from outside: the system, the password used
// where a settings file gives none, what the command line asks for, the
// report to fill for the run's log (none: no log is kept, and nothing is
// spent on one), and what asks the run to end.
struct RunServices {
    const Platform& platform;
    std::string defaultDatabasePassword;
    RunRequest request = {};
    RunReport* report = nullptr;
    // What asked the run to end ("segnale SIGTERM"), asked at the refresh's
    // safe points from the thread that runs it; empty while nothing has.
    // None: nothing ever does.
    std::function<std::string()> interruption = {};
};
