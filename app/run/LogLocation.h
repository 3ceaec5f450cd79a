#pragma once

#include <string>

class Platform;

// Where a run's log goes when /LOG names no file. On Windows (a platform
// whose paths use "\"): "AggiornaComuni.log" beside the program when its
// folder takes new files, otherwise %LOCALAPPDATA%\AggiornaComuni\AggiornaComuni.log.
// On Linux: $XDG_STATE_HOME/aggiornacomuni/aggiornacomuni.log, with
// $HOME/.local/state in place of an unset, empty or relative XDG_STATE_HOME.
// Empty when there is no such place (no LOCALAPPDATA, no HOME).
std::string DefaultLogPath(const Platform& platform);
