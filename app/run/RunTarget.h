#pragma once

#include <optional>

#include "app/refresh/RefreshTarget.h"

struct RunReport;
struct RunServices;

// The database a run works on: the one the command line names, else the one
// the search for an installation finds; nothing when there is neither. The
// report learns who chose it (and where the search found it, and which
// places it passed over). Raises InstallLocationError as the search does,
// the places passed over before it in the report.
std::optional<RefreshTarget> FindRunTarget(const RunServices& services, RunReport& report);
