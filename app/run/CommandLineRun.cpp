/*
 * Carries one start of the program from its parsed options to its log block and exit code. The
 * constructor fixes the heading and, when a log is kept, creates the report that Services hands to
 * the front end by pointer; Finish or WindowUnavailable then appends the block and turns the
 * report into the exit code. LastWords lets another thread write a shorter block instead. Both
 * sides write through one shared Heading, whose flag lets a single block through.
 */
#include "app/run/CommandLineRun.h"

#include <atomic>

#include "app/run/EscapedText.h"
#include "app/run/ExitCodes.h"
#include "app/run/LogLocation.h"
#include "app/run/QuotedArgument.h"
#include "app/run/RunLog.h"
#include "config/ProgramSettings.h"
#include "data/EmbeddedComuni.h"
#include "platform/Platform.h"
#include "platform/RotatingLogFile.h"

struct CommandLineRun::Heading {
    std::string logPath;  // empty: no log kept, or no place for it
    std::string commandLine;
    std::string started;
    // Whoever writes the run's block first: the run's end, or the thread that
    // ends the process before it.
    std::atomic<bool> claimed{false};

    LogWrite Append(const RunReport& report) {
        // exchange returns the earlier value, so of two threads arriving together exactly one sees
        // false and goes on to write. The flag is never cleared: a second Append comes back
        // unwritten, with this text as its reason.
        if (claimed.exchange(true)) return {false, "scritto da chi ha terminato il programma"};
        const RunLogHeading heading{AC_PROGRAM_VERSION, commandLine, started, LocalTimeText(),
                                    std::string(EmbeddedComuniOriginText())};
        return RotatingLogFile(logPath, kRunLogMark).Append(FormatRunLog(heading, report));
    }
};

CommandLineRun::CommandLineRun(const RunOptions& options, const Platform& platform,
                               const std::vector<std::string>& arguments, std::function<std::string()> interruption)
    : options_(options),
      platform_(platform),
      interruption_(std::move(interruption)),
      heading_(std::make_shared<Heading>()) {
    heading_->commandLine = LoggedCommandLine(arguments);
    heading_->started = LocalTimeText();
    if (options_.KeepsLog()) {
        // An empty report_ is how the other methods know that no log is kept.
        report_.emplace();
        report_->settingsProblem = ProgramSettingsProblem(platform_);
        logPath_ = options_.logFile.empty() ? DefaultLogPath(platform_) : options_.logFile;
        heading_->logPath = logPath_;
    }
}

RunServices CommandLineRun::Services() {
    const std::string password = DefaultDatabasePassword(platform_);
    RunRequest request;
    // The command line's database logs in as its user (SYSDBA when it names
    // none) with the program's default password.
    if (options_.database) request.target = RefreshTarget{*options_.database, {options_.user.value_or("SYSDBA"), password, {}}};
    request.check = options_.check;
    request.unattended = options_.Unattended();
    request.wireCompression = !options_.noWireCompression && WireCompressionSetting(platform_);
    // The pointer leads into report_ itself, so this object must outlive the run that uses these
    // services.
    return RunServices{platform_, password, request, report_ ? &*report_ : nullptr, interruption_};
}

void CommandLineRun::AppendToLog() {
    // Callers have already checked report_, so an empty path here means DefaultLogPath found no
    // place, not that no log was wanted.
    if (logPath_.empty()) {
        logProblem_ = "registro non scritto: nessun posto predefinito (" +
                      std::string(platform_.PathDelimiter() == '\\' ? "LOCALAPPDATA" : "HOME") + " non impostata)";
        return;
    }
    const LogWrite write = heading_->Append(*report_);
    logWritten_ = write.written;
    if (!write.written) {
        logProblem_ = std::string(write.partly ? "registro scritto solo in parte: " : "registro non scritto: ") +
                      EscapedLine(logPath_) + ": " + write.whyNot;
    }
}

int CommandLineRun::Finish(int frontEndExitCode) {
    const std::string interrupted = interruption_ ? interruption_() : std::string();
    if (!report_) return interrupted.empty() ? frontEndExitCode : ExitCode::kInterrupted;
    // A signal the run never got to look for: it came after the run's end.
    if (!interrupted.empty()) report_->Interrupted(interrupted);
    // Comes after the interruption is noted, so that the block and the exit code are both drawn
    // from the same final report.
    AppendToLog();
    return ExitCodeOf(*report_);
}

int CommandLineRun::WindowUnavailable(const std::string& reason) {
    if (!report_) return ExitCode::kNoWindow;
    report_->outcome = RunReport::Outcome::NoWindow;
    report_->failure = reason;
    AppendToLog();
    return ExitCodeOf(*report_);
}

std::function<int()> CommandLineRun::LastWords() const {
    // Captures copies and not `this`; the shared pointer keeps the heading and its flag alive for
    // the thread that calls this.
    return [heading = heading_, interruption = interruption_] {
        RunReport report;
        report.chosenBy = RunReport::ChosenBy::Unrecorded;
        report.Interrupted((interruption ? interruption() : std::string("interruzione")) +
                           ", senza attendere l'operazione in corso: il server annulla l'aggiornamento non "
                           "ancora confermato");
        // The result is ignored: if the run has claimed the block first, this thread still returns
        // its own exit code.
        if (!heading->logPath.empty()) heading->Append(report);
        return ExitCodeOf(report);
    };
}
