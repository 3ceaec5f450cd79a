#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/run/CommandLine.h"
#include "app/run/RunReport.h"
#include "app/run/RunServices.h"

class Platform;

// A start of the program as its command line asks, around whichever front end
// runs it: the services the front end's run gets and, when a log is kept
// (RunOptions::KeepsLog), the run's report and its block appended to the log
// at the end. Each program's main makes one after reading its command line,
// runs the front end, then returns Finish().
class CommandLineRun {
public:
    // `arguments`: the command line after the program's name, for the log.
    // `interruption`: what asked the run to end, empty while nothing has
    // (RunServices::interruption); none where nothing can.
    CommandLineRun(const RunOptions& options, const Platform& platform, const std::vector<std::string>& arguments,
                   std::function<std::string()> interruption = {});

    bool ShowsWindow() const { return options_.ShowsWindow(); }
    // Nobody answers (/SILENT, /VERYSILENT, /CHECK): a window's boxes neither
    // show nor wait.
    bool Unattended() const { return options_.Unattended(); }
    // For the front end: the default password from the program's settings,
    // the command line's request (its database with its login), the report
    // when one is kept, and what asks the run to end.
    RunServices Services();

    // A run nobody answers has come to its outcome (it may do so while its
    // window is still being shown: nothing found to refresh).
    bool RunOver() const { return options_.Unattended() && report_ && report_->outcome != RunReport::Outcome::None; }

    // Appends the run's block to the log when one is kept, and returns the
    // exit code: the report's, or without one `frontEndExitCode` (a start
    // without switches ends as it always has) unless the run was interrupted.
    // An unwritten log changes nothing else, not even the exit code.
    int Finish(int frontEndExitCode = 0);
    // The window can't be shown, for `reason`: the run ends there, its block
    // in the log when one is kept. Returns the exit code.
    int WindowUnavailable(const std::string& reason);
    // For a thread that ends the process while the run is still under way (a
    // signal the run didn't get to in time): a block of what is known without
    // the run's report, unless the run is writing its own. Returns the exit
    // code. Safe from any thread, also after this object is gone.
    std::function<int()> LastWords() const;

    // Where the log went (empty without one), and whether its block was
    // written.
    const std::string& LogPath() const { return logPath_; }
    bool LogWritten() const { return logWritten_; }
    // After Finish or WindowUnavailable, when a log was kept but its block
    // not written whole: the line for standard error that says so and why
    // ("registro non scritto: /x: una cartella, non un file", "registro
    // scritto solo in parte: /x: ..."), in the program's text. Empty otherwise.
    const std::string& LogProblem() const { return logProblem_; }

private:
    // What the log's block is written from when the run can't finish it:
    // fixed once the run starts, and shared with whoever ends the process.
    struct Heading;
    // Appends the report's block when a log is kept; notes a problem.
    void AppendToLog();

    RunOptions options_;
    const Platform& platform_;
    std::function<std::string()> interruption_;
    std::shared_ptr<Heading> heading_;
    std::optional<RunReport> report_;
    std::string logPath_;
    bool logWritten_ = false;
    std::string logProblem_;
};
