/*
 * Chooses the default log file from the platform's path style, the program's folder and the
 * environment, returning an empty string when no base folder is known.
 */
#include "app/run/LogLocation.h"

#include "platform/Platform.h"

namespace {

// A variable's value, empty when unset.
std::string Variable(const Platform& platform, const char* name) {
    return platform.EnvironmentVariable(name).value_or(std::string());
}

}  // namespace

std::string DefaultLogPath(const Platform& platform) {
    if (platform.PathDelimiter() == '\\') {
        const std::string programFolder = platform.ProgramFolder();
        // The name is joined on directly, so ProgramFolder has to end in a separator.
        if (platform.CanCreateFilesIn(programFolder)) return programFolder + "AggiornaComuni.log";
        std::string local = Variable(platform, "LOCALAPPDATA");
        if (local.empty()) return std::string();
        if (local.back() != '\\') local += '\\';
        return local + "AggiornaComuni\\AggiornaComuni.log";
    }
    std::string state = Variable(platform, "XDG_STATE_HOME");
    // A relative path is invalid there, and is ignored.
    if (state.empty() || state[0] != '/') {
        const std::string home = Variable(platform, "HOME");
        if (home.empty()) return std::string();
        // HOME "/home/u" gives "/home/u/.local/state", and the result is
        // "/home/u/.local/state/aggiornacomuni/aggiornacomuni.log".
        state = home + (home.back() == '/' ? "" : "/") + ".local/state";
    }
    if (state.back() != '/') state += '/';
    return state + "aggiornacomuni/aggiornacomuni.log";
}
