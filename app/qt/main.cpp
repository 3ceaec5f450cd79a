#include <QApplication>

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <variant>

#include "app/run/CommandLine.h"
#include "app/run/CommandLineRun.h"
#include "app/run/ExitCodes.h"
#include "app/qt/QtForm3Window.h"
#include "app/unattended/UnattendedRun.h"
#include "app/window/UnansweredBoxes.h"
#include "platform/Platform.h"
#include "platform/TerminationSignals.h"

namespace {

// What asked the run to end: a termination signal.
std::string SignalInterruption() {
    const std::string signal = TerminationSignals::Received();
    return signal.empty() ? signal : "segnale " + signal;
}

// The run whose window Qt is about to show, for the message handler.
CommandLineRun* showingRun = nullptr;
QtMessageHandler qtHandler = nullptr;

// Qt ends the process (abort, a core file) when it can't reach a display.
// The run ends instead with its own exit code, its log block and a line that
// says why.
[[noreturn]] void EndWithoutWindow(const std::string& reason) {
    std::cerr << "AggiornaComuni: la finestra non si può mostrare: " << reason << '\n'
              << "Per un'esecuzione senza finestra usare --verysilent.\n";
    std::cerr.flush();
    std::_Exit(showingRun ? showingRun->WindowUnavailable(reason) : ExitCode::kNoWindow);
}

void QtMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtFatalMsg && showingRun) EndWithoutWindow(message.toStdString());
    if (qtHandler) qtHandler(type, context, message);
}

bool DisplayNamed() {
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(variable);
        if (value && *value) return true;
    }
    return false;
}

}  // namespace

// The command line is read before Qt is touched: --help, a bad switch,
// --verysilent and --check run with no display (over SSH, from cron).
int main(int argc, char* argv[]) {
    // A script may give the program an output that closes early (`| head`):
    // a write there fails, and the run ends as it would have, with its code.
    std::signal(SIGPIPE, SIG_IGN);
    TerminationSignals::Take();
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
    CommandLineRun run(options, platform, arguments, SignalInterruption);
    TerminationSignals::SetLastWords(run.LastWords());
    int exitCode = 0;
    if (!run.ShowsWindow()) {
        UnattendedRun(run.Services()).Run();
    } else {
        showingRun = &run;
        if (!DisplayNamed()) EndWithoutWindow("nessun display (DISPLAY non impostata)");
        qtHandler = qInstallMessageHandler(QtMessages);
        QApplication application(argc, argv);
        showingRun = nullptr;
        // The window is the main window: it has the taskbar button, and closing it ends the program.
        UnansweredBoxes unanswered;
        QtForm3Window Form3(run.Services(), run.Unattended() ? &unanswered : nullptr);
        TerminationSignals::OnFirstSignal(
            [&Form3] { QMetaObject::invokeMethod(&Form3, [&Form3] { Form3.Interrupt(); }, Qt::QueuedConnection); });
        Form3.show();
        if (!SignalInterruption().empty()) Form3.Interrupt();  // taken before the window could be woken
        // A window closed from inside its own show is still on screen, and
        // the event loop would wait for it.
        if (!run.RunOver()) exitCode = application.exec();
        TerminationSignals::OnFirstSignal(nullptr);
    }
    exitCode = run.Finish(exitCode);
    if (!run.LogProblem().empty()) std::cerr << "AggiornaComuni: " << run.LogProblem() << '\n';
    return exitCode;
}
