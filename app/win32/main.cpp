#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <commctrl.h>

#include <cstdlib>
#include <exception>
#include <string>
#include <variant>
#include <vector>

#include "app/window/ApplicationTitle.h"
#include "app/run/CommandLine.h"
#include "app/run/ExitCodes.h"
#include "app/run/CommandLineRun.h"
#include "app/unattended/UnattendedRun.h"
#include "app/window/UnansweredBoxes.h"
#include "app/win32/StarterText.h"
#include "app/win32/Win32Form3Window.h"
#include "platform/Platform.h"
#include "platform/TextOutsideCodePage.h"
#include "platform/Utf16Text.h"

namespace {

// The command line after the program's name, as the C runtime splits it
// (quotes removed: /LOG="C:\a b.log" gives /LOG=C:\a b.log). `exact`: raises
// TextOutsideCodePage for letters the program's text can't hold, which in a
// path of /DATABASE or /LOG would name another file; otherwise each of them
// is "?".
std::vector<std::string> Arguments(bool exact) {
    std::vector<std::string> arguments;
    for (int i = 1; i < __argc; ++i) {
        arguments.push_back(exact ? ExactProgramTextFromUtf16(__wargv[i]) : ProgramTextFromUtf16(__wargv[i]));
    }
    return arguments;
}

// The window, as without switches: returns the exit code when it has closed.
int RunWindow(HINSTANCE instance, int showCommand, CommandLineRun& run) {
    INITCOMMONCONTROLSEX classes{sizeof classes, ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&classes);
    try {
        // The window is the main window: it has the taskbar button, and closing it ends the program.
        UnansweredBoxes unanswered;
        Win32Form3Window Form3(instance, run.Services(), run.Unattended() ? &unanswered : nullptr);
        Form3.OnSessionEnd([&run] { return run.Finish(ExitCode::kInterrupted); });
        Form3.Show(showCommand);
        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0) {
            if (Form3.Handle() && IsDialogMessageW(Form3.Handle(), &message)) continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        return run.Finish(static_cast<int>(message.wParam));
    } catch (const std::exception& error) {
        // No window, no desktop to draw it on: the run ends with its own code.
        if (!run.Unattended()) {
            MessageBoxW(nullptr, Utf16FromProgramText(error.what()).c_str(), L"AggiornaComuni", MB_OK | MB_ICONERROR);
        }
        return run.WindowUnavailable(error.what());
    }
}

}  // namespace

// The manifest makes the program aware of the screen's density and selects
// the Common Controls 6 (themed controls).
int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    const Platform& platform = SystemPlatform();
    const std::string title = ApplicationTitle(platform.ProgramFileName());
    // The line is judged first, each letter the program's text lacks read as
    // "?": so an argument that names a password is refused by the parser,
    // whose message names it alone, before any message could quote it whole.
    std::vector<std::string> arguments = Arguments(false);
    const auto parsed = ParseCommandLine(arguments, SwitchStyle::Windows);
    if (const auto* error = std::get_if<CommandLineError>(&parsed)) {
        // The message quotes the arguments in their own encoding, beside
        // Italian written in UTF-8: the same line read in UTF-8 gives the
        // same error told in UTF-8 throughout ("città", not "citt?").
        const auto told = ParseCommandLine(Utf8Arguments(), SwitchStyle::Windows);
        const auto* utf8 = std::get_if<CommandLineError>(&told);
        TellStarter((utf8 ? utf8->message : error->message) + "\n", title, true, error->quiet);
        return ExitCode::kBadCommandLine;
    }
    const RunOptions& options = std::get<RunOptions>(parsed);
    // A good line whose paths must name the files as typed (every argument
    // is then as read above).
    try {
        arguments = Arguments(true);
    } catch (const TextOutsideCodePage& error) {
        TellStarter(Utf8FromProgramText(error.what()) + "\n", title, true, options.Unattended());
        return ExitCode::kBadCommandLine;
    }
    if (options.help) {
        TellStarter(UsageText(SwitchStyle::Windows), title, false, false);
        return ExitCode::kRefreshed;
    }

    CommandLineRun run(options, platform, arguments);
    int exitCode = 0;
    if (!run.ShowsWindow()) {
        UnattendedRun(run.Services()).Run();
        exitCode = run.Finish();
    } else {
        exitCode = RunWindow(instance, showCommand, run);
    }
    // Where the starter reads it, never in a box: the run is over.
    if (!run.LogProblem().empty()) TellStarter("AggiornaComuni: " + run.LogProblem() + "\n", title, true, true);
    return exitCode;
}
