/*
 * Wraps one run of the program, from the command line's options to its exit code and log block.
 * The constructor fills the shared Heading and, when a log is kept, creates the report that
 * Services lends out by pointer; Finish or WindowUnavailable then appends it. LastWords may write
 * a block from another thread instead, and Heading's claimed flag lets just one of them do so.
 */
#include "app/CommandLineRun.h"

#include <atomic>

#include "app/ExitCodes.h"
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

struct CommandLineRun::Heading {
    std::string logPath;  // empty: no log kept
    std::string commandLine;
    std::string started;
    // Whoever writes the run's block first: the run's end, or the thread that
    // ends the process before it.
    std::atomic<bool> claimed{false};

    bool Append(const RunReport& report) {
        // exchange sets the flag and returns its old value in one step, so of two threads ending
        // the run together one writes and the other gets false. Without a path the flag stays
        // untouched.
        if (logPath.empty() || claimed.exchange(true)) return false;
        const RunLogHeading heading{AC_PROGRAM_VERSION, commandLine, started, LocalTimeText()};
        return RotatingLogFile(logPath).Append(FormatRunLog(heading, report));
    }
};

CommandLineRun::CommandLineRun(const RunOptions& options, const Platform& platform,
                               const std::vector<std::string>& arguments, std::function<std::string()> interruption)
    : options_(options),
      platform_(platform),
      interruption_(std::move(interruption)),
      heading_(std::make_shared<Heading>()) {
    heading_->commandLine = JoinArguments(arguments);
    heading_->started = LocalTimeText();
    if (options_.KeepsLog()) {
        report_.emplace();
        logPath_ = options_.logFile.empty() ? DefaultLogPath(platform_) : options_.logFile;
        heading_->logPath = logPath_;
    }
}

FormServices CommandLineRun::Services() {
    RunRequest request;
    request.database = options_.database;
    if (options_.user) request.user = *options_.user;
    request.check = options_.check;
    request.unattended = options_.Unattended();
    // The report is lent as a pointer into report_, so this object must outlive whoever uses the
    // services.
    return FormServices{platform_, DefaultDatabasePassword(platform_), request, report_ ? &*report_ : nullptr,
                        interruption_};
}

MessageBoxes* CommandLineRun::Boxes() { return options_.Unattended() ? &boxes_ : nullptr; }

int CommandLineRun::Finish(int frontEndExitCode) {
    const std::string interrupted = interruption_ ? interruption_() : std::string();
    // Without a report an interruption still overrides the front end's code.
    if (!report_) return interrupted.empty() ? frontEndExitCode : ExitCode::kInterrupted;
    // A signal the run never got to look for: it came after the run's end.
    if (!interrupted.empty()) report_->Interrupted(interrupted);
    logWritten_ = heading_->Append(*report_);
    return ExitCodeOf(*report_);
}

int CommandLineRun::WindowUnavailable(const std::string& reason) {
    if (!report_) return ExitCode::kNoWindow;
    report_->outcome = RunReport::Outcome::NoWindow;
    report_->failure = reason;
    logWritten_ = heading_->Append(*report_);
    return ExitCodeOf(*report_);
}

std::function<int()> CommandLineRun::LastWords() const {
    // Copies of the shared pointer and of the function are captured, not `this`, which keeps the
    // heading alive. The report is a fresh one, since the run's own may be changing in its thread.
    return [heading = heading_, interruption = interruption_] {
        RunReport report;
        report.chosenBy = RunReport::ChosenBy::Unrecorded;
        report.Interrupted((interruption ? interruption() : std::string("interruzione")) +
                           ", senza attendere l'operazione in corso: il server annulla l'aggiornamento non "
                           "ancora confermato");
        heading->Append(report);
        return ExitCodeOf(report);
    };
}
