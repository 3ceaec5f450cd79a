#include "app/CommandLineRun.h"

#include "app/LogLocation.h"
#include "app/RunLog.h"
#include "config/ProgramSettings.h"
#include "platform/Platform.h"
#include "platform/RotatingLogFile.h"

namespace {

std::string JoinArguments(const std::vector<std::string>& arguments) {
    std::string line;
    for (const std::string& argument : arguments) {
        if (!line.empty()) line += ' ';
        line += argument.find_first_of(" \t") == std::string::npos ? argument : "\"" + argument + "\"";
    }
    return line;
}

}  // namespace

CommandLineRun::CommandLineRun(const RunOptions& options, const Platform& platform,
                               const std::vector<std::string>& arguments)
    : options_(options), platform_(platform), commandLine_(JoinArguments(arguments)), started_(LocalTimeText()) {
    if (options_.KeepsLog()) {
        report_.emplace();
        logPath_ = options_.logFile.empty() ? DefaultLogPath(platform_) : options_.logFile;
    }
}

FormServices CommandLineRun::Services() {
    RunRequest request;
    request.database = options_.database;
    if (options_.user) request.user = *options_.user;
    request.check = options_.check;
    request.unattended = options_.Unattended();
    return FormServices{platform_, DefaultDatabasePassword(platform_), request, report_ ? &*report_ : nullptr};
}

MessageBoxes* CommandLineRun::Boxes() { return options_.Unattended() ? &boxes_ : nullptr; }

int CommandLineRun::Finish(int frontEndExitCode) {
    if (!report_) return frontEndExitCode;
    if (!logPath_.empty()) {
        const RunLogHeading heading{AC_PROGRAM_VERSION, commandLine_, started_, LocalTimeText()};
        logWritten_ = RotatingLogFile(logPath_).Append(FormatRunLog(heading, *report_));
    }
    return ExitCodeOf(*report_);
}
