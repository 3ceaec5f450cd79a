#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

// The program's switches, after Inno Setup's: "/VERYSILENT", "/SILENT",
// "/DATABASE=name", "/USER=name", "/LOG[=file]", "/CHECK", "/NOCOMPRESSIONE",
// "/?" and "/HELP".
// Windows takes them with "/" or "--" in any case ("/verysilent",
// "--VERYSILENT"); Linux only the "--" forms as written ("--verysilent").
// There is no switch for the password, which any user could read in the list
// of processes: it comes from the settings only.
enum class SwitchStyle { Windows, Posix };

struct RunOptions {
    enum class Display { Window, Silent, VerySilent };

    Display display = Display::Window;
    bool check = false;
    bool help = false;
    // A connection string, used instead of the search for an installation.
    std::optional<std::string> database;
    // The login for `database` (only given with it).
    std::optional<std::string> user;
    bool log = false;
    // Where the log goes; empty: its default place.
    std::string logFile;
    // /NOCOMPRESSIONE: the connections don't ask for a compressed wire.
    bool noWireCompression = false;

    // No person answers: /SILENT, /VERYSILENT or /CHECK. Each box's text
    // goes to the log, and the window (if any) closes when the run ends.
    bool Unattended() const { return display != Display::Window || check; }
    // The window shows: not with /VERYSILENT nor with /CHECK.
    bool ShowsWindow() const { return display != Display::VerySilent && !check; }
    // A block is appended to the log: every unattended run, and any run given /LOG.
    bool KeepsLog() const { return Unattended() || log; }
};

struct CommandLineError {
    // Italian, one or two lines, naming the switch.
    std::string message;
    // The line asked for a run without boxes (/SILENT, /VERYSILENT or
    // /CHECK): the message must not wait in a box either.
    bool quiet = false;
};

// Reads the arguments after the program's name. Anything that isn't a switch
// of `style`, a switch that wants a value and has none (or has one it doesn't
// take), a switch with a value given twice (/DATABASE, /USER, /LOG: which
// one counts would be left to chance), /USER without /DATABASE, and any
// argument that names a password (NamesPassword: "/PASSWORD=...",
// "-pwd:...", "parola=...") are errors. An error's message quotes arguments
// as QuotedArgument does, so a password-named one by its name alone, and
// names an unknown switch without what follows its "=", ":" or blank.
std::variant<RunOptions, CommandLineError> ParseCommandLine(const std::vector<std::string>& arguments,
                                                             SwitchStyle style);

// What /? or /HELP prints, in Italian (UTF-8), with the switches in `style`
// and the municipality list the program carries.
std::string UsageText(SwitchStyle style);
