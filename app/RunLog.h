#pragma once

#include <string>

#include "app/RunReport.h"

// What one run appends to the log, besides the report itself.
struct RunLogHeading {
    std::string version;      // the program's version ("1.0")
    std::string commandLine;  // the switches as given (the command line holds no password)
    std::string started;      // local times, as LocalTimeText gives them
    std::string ended;
};

// The run's block of the log: plain Italian text, one fact a line, the
// changes against the old table counted (municipalities and foreign states
// apart) and listed code by code. Never holds a password.
std::string FormatRunLog(const RunLogHeading& heading, const RunReport& report);

// The local time now, "2025-01-31 08:15:02".
std::string LocalTimeText();
