#include <QApplication>

#include <iostream>
#include <variant>

#include "app/CommandLine.h"
#include "app/ExitCodes.h"
#include "app/qt/QtForm3Window.h"
#include "app/CommandLineRun.h"
#include "app/unattended/UnattendedFrontEnd.h"
#include "platform/Platform.h"
#include "platform/TerminationSignals.h"

// The command line is read before Qt is touched: --help, a bad switch,
// --verysilent and --check run with no display (over SSH, from cron).
int main(int argc, char* argv[]) {
    EndProgramOnTerminationSignals();
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const auto parsed = ParseCommandLine(arguments, SwitchStyle::Posix);
    if (const auto* error = std::get_if<CommandLineError>(&parsed)) {
        std::cerr << "AggiornaComuni: " << error->message << '\n';
        return ExitCode::kBadCommandLine;
    }
    const RunOptions& options = std::get<RunOptions>(parsed);
    if (options.help) {
        std::cout << UsageText(SwitchStyle::Posix);
        return ExitCode::kRefreshed;
    }

    const Platform& platform = SystemPlatform();
    CommandLineRun run(options, platform, arguments);
    int exitCode = 0;
    if (!run.ShowsWindow()) {
        UnattendedFrontEnd(run.Services()).Run();
    } else {
        QApplication application(argc, argv);
        // The window is the main window: it has the taskbar button, and closing it ends the program.
        QtForm3Window Form3(run.Services(), run.Boxes());
        Form3.show();
        // A window closed from inside its own show is still on screen, and
        // the event loop would wait for it.
        if (!run.RunOver()) exitCode = application.exec();
    }
    exitCode = run.Finish(exitCode);
    if (options.KeepsLog() && !run.LogWritten()) {
        std::cerr << "AggiornaComuni: registro non scritto: "
                  << (run.LogPath().empty() ? "nessun posto predefinito (HOME non impostata)" : run.LogPath()) << '\n';
    }
    return exitCode;
}
