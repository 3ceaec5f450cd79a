#pragma once

#include <cstddef>
#include <string>

#include "app/refresh/ComuniChanges.h"
#include "app/run/RunReport.h"

// How every block of the log begins, and so how the log's own file begins:
// the log is written only into a file that is empty or begins so.
inline constexpr const char* kRunLogMark = "==== AggiornaComuni ";

// At most this many codes are listed per kind (added, removed, changed, and
// the municipalities the database refused); the counts are always whole.
inline constexpr std::size_t kListedCodesPerKind = kListedChanges;

// What one run appends to the log, besides the report itself.
struct RunLogHeading {
    std::string version;      // the program's version ("1.0")
    std::string commandLine;  // the switches as given (the command line holds no password)
    std::string started;      // local times, as LocalTimeText gives them
    std::string ended;
    std::string municipalityList;  // the list the program carries: "ISTAT, giugno 2024, 7896"
};

// The run's block of the log: plain Italian text, one fact a line, the
// changes against the old table counted (municipalities and foreign states
// apart) and listed code by code, up to kListedCodesPerKind a kind. Text from
// outside (the command line, paths, server messages, names in the table) is
// quoted with its control characters escaped, so it never makes a line of
// its own; a server's message keeps its lines, each under the first. Never
// holds a password.
std::string FormatRunLog(const RunLogHeading& heading, const RunReport& report);

// The local time now, "2025-01-31 08:15:02".
std::string LocalTimeText();
