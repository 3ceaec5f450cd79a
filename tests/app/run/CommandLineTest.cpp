/*
 * Runs ParseCommandLine over tables of command lines, in the Windows and the Posix style, and
 * checks which alternative of its variant comes back: the options, or an error with a message and
 * a quiet flag. Three parameterised suites share one shape: a struct with input and expected
 * results, an array of rows, a TEST_P that compares them and an INSTANTIATE line that ties rows to
 * test. Adding a spelling or a refusal mostly means adding a row. The last test holds UsageText
 * against the switch names, exit codes, log paths and municipality list it must mention.
 */
#include "app/run/CommandLine.h"

#include <functional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "data/EmbeddedComuni.h"
#include "data/MunicipalityList.h"
#include "support/CaseName.h"

using testing::HasSubstr;
using Display = RunOptions::Display;

namespace {

constexpr SwitchStyle kWindows = SwitchStyle::Windows;
constexpr SwitchStyle kPosix = SwitchStyle::Posix;

// Starts from a default RunOptions and lets the caller change it, so a row spells out just the
// fields its switches should touch. A default that changes in RunOptions changes the expectation
// of those rows with it.
RunOptions Options(const std::function<void(RunOptions&)>& set) {
    RunOptions options;
    set(options);
    return options;
}

// These four must stay above the table: objects at namespace scope are initialised in the order
// they're defined in a file, and the rows copy them.
const RunOptions kWindow;
const RunOptions kVerySilent = Options([](RunOptions& o) { o.display = Display::VerySilent; });
const RunOptions kSilent = Options([](RunOptions& o) { o.display = Display::Silent; });
const RunOptions kHelp = Options([](RunOptions& o) { o.help = true; });

// One accepted command line. `arguments` holds the switches alone, without the program's name. The
// last three fields are expected answers of methods of RunOptions, not fields of it.
struct ParseCase {
    const char* name;
    SwitchStyle style;
    std::vector<std::string> arguments;
    RunOptions options;
    // What follows from them: nobody answers, the window shows, a log block is written.
    bool unattended;
    // Not the opposite of `unattended`: /SILENT runs with nobody answering and still shows its
    // window, while --check and /VERYSILENT show none.
    bool window;
    // In these rows a log is kept when the run is unattended or when /LOG asks for one. A plain
    // window with just a database given keeps none.
    bool keepsLog;
};

// The value begins after the first '=' and runs to the end of the argument: "--database=srv:/d
// b/x=y.fdb" gives "srv:/d b/x=y.fdb", with its blank and its second '='. Case is ignored in a
// Windows switch's name but kept in its value.
const ParseCase kParseCases[] = {
    {"NoSwitchesKeepsThePlainWindowWithoutALog", kWindows, {}, kWindow, false, true, false},
    {"VerySilent", kWindows, {"/VERYSILENT"}, kVerySilent, true, false, true},
    {"WindowsSwitchesIgnoreCase", kWindows, {"/verySilent"}, kVerySilent, true, false, true},
    {"WindowsTakesTheDoubleDashFormInAnyCase", kWindows, {"--VERYSILENT"}, kVerySilent, true, false, true},
    {"PosixDoubleDashForm", kPosix, {"--verysilent"}, kVerySilent, true, false, true},
    {"SilentShowsTheWindow", kWindows, {"/SILENT"}, kSilent, true, true, true},
    {"VerySilentWinsOverSilentAfterIt", kWindows, {"/VERYSILENT", "/SILENT"}, kVerySilent, true, false, true},
    {"VerySilentWinsOverSilentBeforeIt", kWindows, {"/SILENT", "/VERYSILENT"}, kVerySilent, true, false, true},
    {"CheckShowsNoWindow", kPosix, {"--check"}, Options([](RunOptions& o) { o.check = true; }), true, false, true},
    {"DatabaseAndUserKeepTheirTextAsWritten", kWindows, {"/DATABASE=srv:C:\\Dati\\Config.GDB", "/user=orvanto"},
     Options([](RunOptions& o) { o.database = "srv:C:\\Dati\\Config.GDB", o.user = "orvanto"; }), false, true, false},
    {"DatabaseValueMayHoldEqualsAndBlanks", kPosix, {"--database=srv:/d b/x=y.fdb"},
     Options([](RunOptions& o) { o.database = "srv:/d b/x=y.fdb"; }), false, true, false},
    {"LogAloneGoesToTheDefaultPlace", kWindows, {"/LOG"}, Options([](RunOptions& o) { o.log = true; }), false, true,
     true},
    {"LogWithAFileKeepsAWindowedRunsLog", kWindows, {"/LOG=C:\\Log Dir\\run.log"},
     Options([](RunOptions& o) { o.log = true, o.logFile = "C:\\Log Dir\\run.log"; }), false, true, true},
    {"AQuietSwitchGivenTwiceIsGivenOnce", kWindows, {"/VERYSILENT", "--verysilent"}, kVerySilent, true, false, true},
    // Only an argument's name can speak of a password, not what it names.
    {"AValueMayHoldAPasswordWord", kWindows,
     {"/DATABASE=srv:C:\\pwd\\Config.GDB", "/USER=parola", "/LOG=C:\\Password\\run.log"},
     Options([](RunOptions& o) {
         // /LOG=file must set both `log` and `logFile`, while a bare /LOG sets `log` and leaves
         // `logFile` at its default.
         o.database = "srv:C:\\pwd\\Config.GDB", o.user = "parola", o.log = true, o.logFile = "C:\\Password\\run.log";
     }),
     false, true, true},
    {"QuestionMark", kWindows, {"/?"}, kHelp, false, true, false},
    {"Help", kWindows, {"/Help"}, kHelp, false, true, false},
    {"PosixHelp", kPosix, {"--help"}, kHelp, false, true, false},
    {"NoCompressionGoesWithAnyRun", kWindows, {"/VerySilent", "/NOCOMPRESSIONE"},
     Options([](RunOptions& o) { o.display = Display::VerySilent, o.noWireCompression = true; }), true, false, true},
};

class ParseTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseTest, GivesTheOptions) {
    const ParseCase& c = GetParam();
    const auto parsed = ParseCommandLine(c.arguments, c.style);
    const auto* options = std::get_if<RunOptions>(&parsed);
    // The text after << is evaluated just when the assertion fails. That matters here: on a good
    // parse the variant holds no CommandLineError, and std::get would throw.
    ASSERT_NE(options, nullptr) << std::get<CommandLineError>(parsed).message;
    // Compared field by field, so that a failure names the field that differs. A field added to
    // RunOptions goes unchecked until it gets a line here.
    EXPECT_EQ(options->display, c.options.display);
    EXPECT_EQ(options->check, c.options.check);
    EXPECT_EQ(options->help, c.options.help);
    EXPECT_EQ(options->database, c.options.database);
    EXPECT_EQ(options->user, c.options.user);
    EXPECT_EQ(options->log, c.options.log);
    EXPECT_EQ(options->logFile, c.options.logFile);
    EXPECT_EQ(options->noWireCompression, c.options.noWireCompression);
    EXPECT_EQ(options->Unattended(), c.unattended);
    EXPECT_EQ(options->ShowsWindow(), c.window);
    EXPECT_EQ(options->KeepsLog(), c.keepsLog);
}

INSTANTIATE_TEST_SUITE_P(Cases, ParseTest, testing::ValuesIn(kParseCases), CaseName());

// One refused command line, with a part of the message it must give and whether the error is
// marked quiet.
struct ErrorCase {
    const char* name;
    SwitchStyle style;
    std::vector<std::string> arguments;
    // Sought as a substring. Where it ends in a newline, the newline is the point: it shows that
    // the message stops after the name and that no value follows.
    const char* messageHolds;
    // True when a well-formed quiet switch stands on the line beside the bad argument.
    // "/VERYSILENT=1" is itself the mistake, so it doesn't count and the error stays false here.
    bool quiet;
};

// Repeats are judged by switch, not by spelling: "/LOG" and "--log=b.log" are the same switch on
// Windows, and the message names it as /LOG. A second --password is reported as a password and not
// as a repeat, so that check has to win over the one for duplicates.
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
    {"NoCompressionTakesNoValue", kPosix, {"--nocompressione=0"}, "--nocompressione non prende un valore", false},
    {"AQuietSwitchWithAValueIsntQuiet", kWindows, {"/VERYSILENT=1"}, "/VERYSILENT non prende un valore", false},
    {"UserOnlyWithDatabase", kWindows, {"/USER=ORVANTO"}, "/USER vale solo insieme a /DATABASE", false},
    // Rollout tools keep what a program writes: an unknown switch's value may be a secret.
    {"AnUnknownSwitchIsNamedWithoutItsValue", kPosix, {"--verysilent", "--token=segreta"},
     "Opzione sconosciuta: --token\n", true},
    {"AWindowsSwitchWithAColonIsNamedWithoutItsValue", kWindows, {"/VERYSILENT", "/Chiave:segreta"},
     "Opzione sconosciuta: /Chiave\n", true},
    // A switch that names one thing, given twice: which one counts isn't left to chance.
    {"TwoDatabases", kWindows, {"/VERYSILENT", "/DATABASE=a.gdb", "/DATABASE=b.gdb"},
     "L'opzione /DATABASE compare più di una volta", true},
    {"TwoLogsOneOfThemInTheDefaultPlace", kWindows, {"/LOG", "--log=b.log"}, "L'opzione /LOG compare più di una volta",
     false},
    {"TwoUsers", kPosix, {"--database=a.fdb", "--user=uno", "--user=due"}, "L'opzione --user compare più di una volta",
     false},
    {"TwoPasswords", kPosix, {"--password=segreta", "--password=segreta"}, "Argomento non ammesso: --password\n",
     false},
    {"ANewlineInAPasswordNameIsShownEscaped", kPosix, {"--pass\nword=segreta"}, "Argomento non ammesso: --pass\\nword\n",
     false},
    {"ANewlineInAnArgumentIsShownEscaped", kPosix, {"x\nEsito: 0"}, "Argomento non previsto: x\\nEsito: 0\n", false},
};

class ParseErrorTest : public testing::TestWithParam<ErrorCase> {};

TEST_P(ParseErrorTest, IsABadCommandLine) {
    const ErrorCase& c = GetParam();
    const auto parsed = ParseCommandLine(c.arguments, c.style);
    const auto* error = std::get_if<CommandLineError>(&parsed);
    // ASSERT leaves the test at once, so the lines below don't dereference a null pointer when the
    // line was parsed as good.
    ASSERT_NE(error, nullptr);
    EXPECT_THAT(error->message, HasSubstr(c.messageHolds));
    // Each message also tells how to get help, in the spelling of the style in use: Posix refuses
    // "--?", so its users must be sent to --help.
    EXPECT_THAT(error->message, HasSubstr(c.style == kWindows ? "Usare /? per" : "Usare --help per"));
    EXPECT_EQ(error->quiet, c.quiet);
    // The password the line held is never repeated.
    EXPECT_THAT(error->message, testing::Not(HasSubstr("segreta")));
}

INSTANTIATE_TEST_SUITE_P(Cases, ParseErrorTest, testing::ValuesIn(kErrorCases), CaseName());

// Whatever its prefix (one a Windows user types, an en dash pasted from a
// document) and its case, an argument that names a password is refused by
// its name alone, and told where the password goes.
struct PasswordCase {
    const char* name;
    SwitchStyle style;
    std::string argument;
    const char* named;  // as the message names it
};

// The name ends at '=', ':' or a blank, whichever the row uses: "/PASSWORD segreta" is named as
// "/PASSWORD". A hex escape in a literal runs on for as long as hex digits follow. Here a P or p
// ends each one; a word beginning with a letter from A to F would need the literal split in two
// after the escape.
const PasswordCase kPasswordCases[] = {
    {"APasswordSwitch", kWindows, "/PASSWORD=segreta", "/PASSWORD"},
    {"APwdSwitch", kPosix, "--pwd=segreta", "--pwd"},
    {"ADoubleDashPasswordOnWindows", kWindows, "--PASSWORD=segreta", "--PASSWORD"},
    {"ASingleDashOnWindows", kWindows, "-PASSWORD=segreta", "-PASSWORD"},
    {"NoPrefixOnWindows", kWindows, "PASSWORD=segreta", "PASSWORD"},
    {"ABackslashOnWindows", kWindows, "\\PASSWORD=segreta", "\\PASSWORD"},
    {"AnEnDashInWindows1252", kWindows, "\x96PASSWORD=segreta", "\x96PASSWORD"},
    // An en dash typed in UTF-8 and read in code page 437 ("\xE2\x80\x93" as
    // U+0393 U+00C7 U+00F4), then in Windows-1252, which lacks the first.
    {"AnEnDashMisreadAsOtherLetters", kWindows, "?\xC7\xF4PASSWORD=segreta", "?\xC7\xF4PASSWORD"},
    {"ASingleDashOnLinux", kPosix, "-password=segreta", "-password"},
    {"NoPrefixOnLinux", kPosix, "password=segreta", "password"},
    {"AnEnDashInUtf8", kPosix, "\xE2\x80\x93password=segreta", "\xE2\x80\x93password"},
    {"AnEmDashInUtf8", kPosix, "\xE2\x80\x94Password=segreta", "\xE2\x80\x94Password"},
    {"Passwd", kPosix, "--passwd=segreta", "--passwd"},
    {"PwdWithAColon", kWindows, "/Pwd:segreta", "/Pwd"},
    {"TheItalianWord", kWindows, "/PAROLA=segreta", "/PAROLA"},
    {"InsideALongerName", kPosix, "--db_pass-word=segreta", "--db_pass-word"},
    {"ABlankBeforeTheValue", kWindows, "/PASSWORD segreta", "/PASSWORD"},
    {"PassAlone", kPosix, "--pass=segreta", "--pass"},
    {"NoValueAtAll", kWindows, "/PASSWORD", "/PASSWORD"},
};

class PasswordArgumentTest : public testing::TestWithParam<PasswordCase> {};

TEST_P(PasswordArgumentTest, IsNamedNeverQuoted) {
    // "/x" is wrong in both styles: an unknown switch on Windows, a plain word on Posix. It would
    // give a message of its own if the password didn't take precedence.
    const PasswordCase& c = GetParam();
    // After a good switch and before a bad one: the password's is the message.
    const auto parsed = ParseCommandLine({c.style == kWindows ? "/VERYSILENT" : "--verysilent", c.argument, "/x"}, c.style);
    const auto* error = std::get_if<CommandLineError>(&parsed);
    ASSERT_NE(error, nullptr);
    // The newline straight after the name rules out a value, or a part of one, trailing behind it.
    EXPECT_THAT(error->message, HasSubstr("Argomento non ammesso: " + std::string(c.named) + "\n"));
    EXPECT_THAT(error->message, HasSubstr("DefaultDatabasePassword"));
    EXPECT_THAT(error->message, testing::Not(HasSubstr("segreta")));
    // The quiet switch before the password still counts, although the line as a whole is refused.
    EXPECT_TRUE(error->quiet);
}

INSTANTIATE_TEST_SUITE_P(Spellings, PasswordArgumentTest, testing::ValuesIn(kPasswordCases), CaseName());

TEST(UsageTextTest, NamesEverySwitchInItsStyleAndWhereThePasswordComesFrom) {
    for (const SwitchStyle style : {kWindows, kPosix}) {
        SCOPED_TRACE(style == kWindows ? "Windows" : "Posix");
        const std::string text = UsageText(style);
        // The prefix added below keeps "silent" honest: "--silent" isn't found inside
        // "--verysilent", whereas the bare word would be.
        for (const char* name : {"verysilent", "silent", "database", "user", "log", "check", "nocompressione", "help"}) {
            std::string written = style == kWindows ? "/" : "--";
            // Upper case by arithmetic, good for the letters a to z that these names are made of:
            // 's' - 'a' + 'A' is 'S'. The sum is an int, hence the cast back to char.
            for (const char* c = name; *c; ++c) written += style == kWindows ? static_cast<char>(*c - 'a' + 'A') : *c;
            EXPECT_THAT(text, HasSubstr(written));
        }
        EXPECT_THAT(text, HasSubstr("DefaultDatabasePassword"));
        // The blanks belong to the check: a code is right-aligned in four columns with two blanks
        // after it, so "   1  " can't be satisfied by the line for 10.
        for (const char* code : {"   0  ", "   1  ", "   2  ", "   3  ", "   4  ", "   5  ", "  10  "}) {
            EXPECT_THAT(text, HasSubstr(code));
        }
    }
    EXPECT_THAT(UsageText(kWindows), HasSubstr("%LOCALAPPDATA%\\AggiornaComuni\\AggiornaComuni.log"));
    // The list the program carries, counted from the list itself.
    const std::string list = "Elenco comuni: " + std::string(EmbeddedComuniOrigin().source) + ", " +
                             std::string(EmbeddedComuniOrigin().date) + ", " +
                             std::to_string(ReadMunicipalityList(EmbeddedComuni()).size()) + "\n";
    // Both styles must show the same origin, date and count. Since the count is computed, a newer
    // embedded list needs no change here.
    EXPECT_THAT(UsageText(kWindows), HasSubstr(list));
    EXPECT_THAT(UsageText(kPosix), HasSubstr(list));
    EXPECT_THAT(UsageText(kPosix), HasSubstr("~/.local/state/aggiornacomuni/aggiornacomuni.log"));
}

}  // namespace
