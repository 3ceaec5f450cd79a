/*
 * Checks how command lines are parsed, in the Windows and the Posix style of switches. Two tables
 * drive the tests: kParseCases holds lines that parse, with the options they give, and kErrorCases
 * holds lines that are refused, with a part of the message. ParseCommandLine returns a variant, so
 * each test first asks which alternative it holds. The last test checks that the usage text agrees
 * with the switches.
 */
#include "app/CommandLine.h"

#include <functional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/CaseName.h"

using testing::HasSubstr;
using Display = RunOptions::Display;

namespace {

constexpr SwitchStyle kWindows = SwitchStyle::Windows;
constexpr SwitchStyle kPosix = SwitchStyle::Posix;

// What a command line that parses must give.
struct Expected {
    // The defaults are those of an empty command line, so a case states only what its switches
    // change.
    Display display = Display::Window;
    bool check = false;
    bool help = false;
    std::optional<std::string> database;
    std::optional<std::string> user;
    bool log = false;
    std::string logFile;
    // What follows from the switches: no person, a window, a log block.
    bool unattended = false;
    // Not the opposite of unattended: /SILENT runs with no person yet still shows the window.
    bool window = true;
    bool keepsLog = false;
};

// The arguments don't include the program's name: an empty list means no switches were given.
struct ParseCase {
    const char* name;
    SwitchStyle style;
    std::vector<std::string> arguments;
    Expected expected;
};

// Shared by the cases that must come out alike whatever the spelling or order of the switches.
Expected VerySilent() {
    Expected e;
    e.display = Display::VerySilent;
    e.unattended = true;
    e.window = false;
    e.keepsLog = true;
    return e;
}

Expected Silent() {
    Expected e;
    e.display = Display::Silent;
    e.unattended = true;
    e.keepsLog = true;
    return e;
}

// Changes its own copy and returns it, so that a table entry can be written as one expression.
Expected With(Expected e, const std::function<void(Expected&)>& change) {
    change(e);
    return e;
}

// Two rules for repeated switches meet here. The same switch given twice counts as given last:
// "--log=a.log" then "--log=b.log" leaves "b.log". Between /SILENT and /VERYSILENT order doesn't
// matter, and the quieter one wins. A value starts after the first "=", so "--database=srv:/d
// b/x=y.fdb" keeps its second "=".
const ParseCase kParseCases[] = {
    {"NoSwitchesKeepsThePlainWindowWithoutALog", kWindows, {}, Expected{}},
    {"VerySilent", kWindows, {"/VERYSILENT"}, VerySilent()},
    {"WindowsSwitchesIgnoreCase", kWindows, {"/verySilent"}, VerySilent()},
    {"WindowsTakesTheDoubleDashFormInAnyCase", kWindows, {"--VERYSILENT"}, VerySilent()},
    {"PosixDoubleDashForm", kPosix, {"--verysilent"}, VerySilent()},
    {"SilentShowsTheWindow", kWindows, {"/SILENT"}, Silent()},
    {"VerySilentWinsOverSilentAfterIt", kWindows, {"/VERYSILENT", "/SILENT"}, VerySilent()},
    {"VerySilentWinsOverSilentBeforeIt", kWindows, {"/SILENT", "/VERYSILENT"}, VerySilent()},
    {"CheckShowsNoWindow", kPosix, {"--check"},
     With(Expected{}, [](Expected& e) { e.check = true, e.unattended = true, e.window = false, e.keepsLog = true; })},
    {"DatabaseAndUserKeepTheirTextAsWritten", kWindows, {"/DATABASE=srv:C:\\Dati\\Config.GDB", "/user=orvanto"},
     With(Expected{}, [](Expected& e) { e.database = "srv:C:\\Dati\\Config.GDB", e.user = "orvanto"; })},
    {"DatabaseValueMayHoldEqualsAndBlanks", kPosix, {"--database=srv:/d b/x=y.fdb"},
     With(Expected{}, [](Expected& e) { e.database = "srv:/d b/x=y.fdb"; })},
    {"LogAloneGoesToTheDefaultPlace", kWindows, {"/LOG"},
     With(Expected{}, [](Expected& e) { e.log = true, e.keepsLog = true; })},
    {"LogWithAFileKeepsAWindowedRunsLog", kWindows, {"/LOG=C:\\Log Dir\\run.log"},
     With(Expected{}, [](Expected& e) { e.log = true, e.logFile = "C:\\Log Dir\\run.log", e.keepsLog = true; })},
    {"ASwitchGivenTwiceCountsAsGivenLast", kPosix, {"--log=a.log", "--log=b.log"},
     With(Expected{}, [](Expected& e) { e.log = true, e.logFile = "b.log", e.keepsLog = true; })},
    {"QuestionMark", kWindows, {"/?"}, With(Expected{}, [](Expected& e) { e.help = true; })},
    {"Help", kWindows, {"/Help"}, With(Expected{}, [](Expected& e) { e.help = true; })},
    {"PosixHelp", kPosix, {"--help"}, With(Expected{}, [](Expected& e) { e.help = true; })},
};

class ParseTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseTest, GivesTheOptions) {
    const ParseCase& c = GetParam();
    const auto parsed = ParseCommandLine(c.arguments, c.style);
    const auto* options = std::get_if<RunOptions>(&parsed);
    // The streamed message is evaluated only when the assertion fails, and then the variant does
    // hold the error; on success std::get would throw.
    ASSERT_NE(options, nullptr) << std::get<CommandLineError>(parsed).message;
    const Expected& e = c.expected;
    EXPECT_EQ(options->display, e.display);
    EXPECT_EQ(options->check, e.check);
    EXPECT_EQ(options->help, e.help);
    EXPECT_EQ(options->database, e.database);
    EXPECT_EQ(options->user, e.user);
    EXPECT_EQ(options->log, e.log);
    EXPECT_EQ(options->logFile, e.logFile);
    // These three are worked out from the switches, so they are checked beside the plain fields.
    EXPECT_EQ(options->Unattended(), e.unattended);
    EXPECT_EQ(options->ShowsWindow(), e.window);
    EXPECT_EQ(options->KeepsLog(), e.keepsLog);
}

// The last argument names the tests; gtest needs those names to be unique and free of blanks and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, ParseTest, testing::ValuesIn(kParseCases), CaseName());

struct ErrorCase {
    const char* name;
    SwitchStyle style;
    std::vector<std::string> arguments;
    // Only a part of the message, so the rest of its wording can change without touching the
    // table.
    const char* messageHolds;
    // True when a valid /SILENT, /VERYSILENT or /CHECK stands on the line, even though another
    // argument is wrong.
    bool quiet;
};

// Messages repeat a switch as the user wrote it, "/DATABASE" or "--database". A quiet switch that
// is itself wrong doesn't count: "/VERYSILENT=1" gives quiet false, while "/VERYSILENT" followed
// by an unknown switch gives true.
const ErrorCase kErrorCases[] = {
    {"UnknownSwitch", kWindows, {"/VERYSILENT", "/NONESISTE"}, "Opzione sconosciuta: /NONESISTE", true},
    {"UnknownSwitchWithoutQuietOnesMayBeShown", kWindows, {"/NONESISTE"}, "/NONESISTE", false},
    {"APlainWordIsNoSwitch", kWindows, {"VERYSILENT"}, "Argomento non previsto: VERYSILENT", false},
    {"PosixTakesNoSlashForm", kPosix, {"/VERYSILENT"}, "Argomento non previsto: /VERYSILENT", false},
    {"PosixSwitchesAreLowerCase", kPosix, {"--VERYSILENT"}, "Opzione sconosciuta: --VERYSILENT", false},
    {"PosixHasNoQuestionMark", kPosix, {"--?"}, "Opzione sconosciuta: --?", false},
    {"ASingleDashIsNoSwitch", kPosix, {"-verysilent"}, "Argomento non previsto", false},
    {"DatabaseWithoutAValue", kWindows, {"/DATABASE"}, "/DATABASE vuole un valore", false},
    {"DatabaseWithAnEmptyValue", kPosix, {"--silent", "--database="}, "--database vuole un valore", true},
    {"LogWithAnEmptyValue", kWindows, {"/LOG="}, "/LOG vuole un valore", false},
    {"CheckTakesNoValue", kWindows, {"/CHECK=1"}, "/CHECK non prende un valore", false},
    {"AQuietSwitchWithAValueIsntQuiet", kWindows, {"/VERYSILENT=1"}, "/VERYSILENT non prende un valore", false},
    {"UserOnlyWithDatabase", kWindows, {"/USER=ORVANTO"}, "/USER vale solo insieme a /DATABASE", false},
    {"NoPasswordSwitch", kWindows, {"/CHECK", "/PASSWORD=segreta"}, "DefaultDatabasePassword", true},
    {"NoPwdSwitchEither", kPosix, {"--pwd=segreta"}, "non si scrive sulla riga di comando", false},
};

class ParseErrorTest : public testing::TestWithParam<ErrorCase> {};

TEST_P(ParseErrorTest, IsABadCommandLine) {
    const ErrorCase& c = GetParam();
    const auto parsed = ParseCommandLine(c.arguments, c.style);
    const auto* error = std::get_if<CommandLineError>(&parsed);
    ASSERT_NE(error, nullptr);
    EXPECT_THAT(error->message, HasSubstr(c.messageHolds));
    // The closing hint must name the help switch that works in the same style.
    EXPECT_THAT(error->message, HasSubstr(c.style == kWindows ? "Usare /? per" : "Usare --help per"));
    EXPECT_EQ(error->quiet, c.quiet);
    // The password the line held is never repeated.
    EXPECT_THAT(error->message, testing::Not(HasSubstr("segreta")));
}

INSTANTIATE_TEST_SUITE_P(Cases, ParseErrorTest, testing::ValuesIn(kErrorCases), CaseName());

TEST(UsageTextTest, NamesEverySwitchInItsStyleAndWhereThePasswordComesFrom) {
    for (const SwitchStyle style : {kWindows, kPosix}) {
        SCOPED_TRACE(style == kWindows ? "Windows" : "Posix");
        const std::string text = UsageText(style);
        for (const char* name : {"verysilent", "silent", "database", "user", "log", "check", "help"}) {
            std::string written = style == kWindows ? "/" : "--";
            // Shifts a lower-case ASCII letter to upper case, 'v' (118) to 'V' (86), so "log" is
            // looked for as "/LOG" or "--log". The names above must therefore hold nothing but
            // lower-case letters. The prefix keeps "--silent" from being found inside
            // "--verysilent".
            for (const char* c = name; *c; ++c) written += style == kWindows ? static_cast<char>(*c - 'a' + 'A') : *c;
            EXPECT_THAT(text, HasSubstr(written));
        }
        EXPECT_THAT(text, HasSubstr("DefaultDatabasePassword"));
        // The blanks are part of the search: they keep the code 1 or 0 from being found inside "
        // 10  ".
        for (const char* code : {"   0  ", "   1  ", "   2  ", "   3  ", "   4  ", "   5  ", "  10  "}) {
            EXPECT_THAT(text, HasSubstr(code));
        }
    }
    EXPECT_THAT(UsageText(kWindows), HasSubstr("%LOCALAPPDATA%\\AggiornaComuni\\AggiornaComuni.log"));
    EXPECT_THAT(UsageText(kPosix), HasSubstr("~/.local/state/aggiornacomuni/aggiornacomuni.log"));
}

}  // namespace
