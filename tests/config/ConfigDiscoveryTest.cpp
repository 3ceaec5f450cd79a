#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "config/ConfigDiscovery.h"
#include "support/CaseName.h"
#include "support/FakePlatform.h"

// Failure messages name the source instead of dumping its bytes.
void PrintTo(ConfigSource source, std::ostream* out) {
    // Indexed by the enumerator's number, so the ten names must stand in the order of the
    // enumerators. A value above 9 would read past the array, so a new source needs its name here
    // at the matching position.
    static const char* const kNames[] = {
        "None",     "CurrentDirectoryOrvanto", "CurrentDirectory",  "ZorvOrvanto",      "ProgrammiOrvanto",
        "Morvessa", "Quandrel",                "OrvantoUninstall",  "MorvessaUninstall", "QuandrelUninstall",
    };
    *out << kNames[static_cast<int>(source)];
}

// Failure messages name the place and the reason instead of dumping bytes.
void PrintTo(const PassedOverSource& place, std::ostream* out) {
    static const char* const kReasons[] = {"FileMissing",     "OrvantoThere",       "KeyMissing",
                                           "NoInstallLocation", "SettingsMissing", "SettingsUnreadable"};
    PrintTo(place.source, out);
    *out << " " << kReasons[static_cast<int>(place.because)] << " \"" << place.what << "\" \"" << place.why << "\"";
}

namespace {

using Lines = std::vector<std::string>;
using SetUp = std::function<void(FakePlatform&)>;

// Appears in the expected parameters when a settings file has no "pwd" key. An empty "pwd="
// doesn't bring it in: MorvessaEmptyPwdStaysEmpty expects "password=".
const std::string kDefaultPassword = "plinthova";
// Ends with a backslash so that a key name can be appended, and AppName cuts it off again by its
// length. Strings like these are built at start-up in the order written, so this one must stay
// above the keys joined from it, and all of them above the tables that copy them.
const std::string kUninstall = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
const std::string kOrvantoKey = kUninstall + "Orvanto_is1";
const std::string kMorvessaKey = kUninstall + "Morvessa_is1";
const std::string kQuandrelKey = kUninstall + "Quandrel_is1";

// The program folder's own file. The current-directory sources read this one even when the current
// directory is another folder with its own config.ini.
const std::string kLocalConfig = "C:\\Prog\\config.ini";
const std::string kZorvConfig = "C:\\Zorv\\Orvanto\\config.ini";
const std::string kProgrammiConfig = "C:\\Programmi\\Zorv\\Orvanto\\config.ini";
const std::string kMorvessaConfig = "C:\\Morvessa\\config.ini";
const std::string kQuandrelConfig = "C:\\Quandrel\\config.ini";
// Expected for both the Morvessa and the Quandrel folder when the settings file has no "File".
// "Database" has a capital here, while a name built from a "File" value gets "database"; the
// comparison is exact, so the difference matters.
const std::string kQuandrelFallback = "localhost:C:\\Quandrel\\Database\\config.fdb";

// The two lists differ in the case of the user name alone. As strings are compared exactly,
// "SYSDBA" or "sysdba" shows which of the two readings produced the parameters.
const Lines kOrvantoDefaultParams = {"user_name=SYSDBA", "password=plinthova"};
const Lines kMorvessaDefaultParams = {"user_name=sysdba", "password=plinthova"};

// A POSIX system: program in /opt/prog/, started from there, no Windows folder.
void PlayPosix(FakePlatform& p) {
    p.pathDelimiter = '/';
    p.programFolder = "/opt/prog/";
    // Has no closing slash, unlike the program folder above, although both mean the same folder.
    // The rows that use this set-up therefore also cover joining "config.ini" to a folder without
    // a delimiter.
    p.currentDirectory = "/opt/prog";
    p.windowsFolder.clear();
}

// One row of the table: how to prepare the platform and what must come out. For ConfigSource::None
// the name is empty and both lists are empty too.
struct DiscoveryCase {
    const char* name;
    SetUp setUp;  // applied to a FakePlatform playing Windows 6 that runs C:\Prog\AggiornaComuni.exe
    ConfigSource source;
    std::string databaseName;
    Lines params;
    // The exact list of paths opened, in order. A path counts even if no such file exists: an
    // uninstall entry's config.ini is listed although OrvantoEntryWithoutSettingsFileGivesDefaults
    // creates none.
    Lines settingsOpened;
};

// Failure messages name the row instead of dumping its bytes.
void PrintTo(const DiscoveryCase& row, std::ostream* out) { *out << row.name; }

class FindConfigDatabaseTest : public ::testing::TestWithParam<DiscoveryCase> {
protected:
    // GoogleTest builds a new fixture object for each row, so files, keys and the record of opened
    // settings don't carry over from one row to the next.
    FakePlatform platform_;
};

TEST_P(FindConfigDatabaseTest, ConfiguresFromTheFirstSourcePresent) {
    const DiscoveryCase& row = GetParam();
    // Must run before the search, which looks at the platform as it stands at the call.
    row.setUp(platform_);
    const FoundInstallation found = FindConfigDatabase(platform_, kDefaultPassword);
    EXPECT_EQ(found.source, row.source);
    EXPECT_EQ(found.connection.databaseName, row.databaseName);
    EXPECT_EQ(found.connection.params, row.params);
    EXPECT_EQ(platform_.openedSettings, row.settingsOpened);
    // The log names the file read, which is the one opened.
    EXPECT_EQ(found.settingsFile, row.settingsOpened.empty() ? "" : row.settingsOpened.front());
}

// Set-ups for the rows.
SetUp Settings(const std::string& path, const std::string& text) {
    // Captures copies, as the tables are built before the tests run: a reference to a temporary
    // string from a row would be dangling by the time the function is called.
    return [=](FakePlatform& p) { p.AddSettingsFile(path, text); };
}
// The general form, for values that aren't plain text. RegistryText{} gives a key that opens but
// has no "InstallLocation", which still counts as a source.
SetUp Key(const std::string& keyPath, const RegistryText& value) {
    return [=](FakePlatform& p) { p.AddInstallKey(keyPath, value); };
}
// Shorthand for the common case of a text value. An empty string passes through here as text, so
// EmptyInstallLocationLikeMissing tests something other than RegistryText{}, with the same
// expected result.
SetUp Key(const std::string& keyPath, const std::string& installLocation) {
    return Key(keyPath, RegistryText{RegistryText::Kind::Text, installLocation});
}
// Chains set-ups into one and runs them in the order listed, so where two steps set the same field
// the later one stands.
SetUp All(const std::vector<SetUp>& steps) {
    return [=](FakePlatform& p) {
        for (const SetUp& step : steps) step(p);
    };
}
SetUp CurrentDirectory(const std::string& folder) {
    return [=](FakePlatform& p) { p.currentDirectory = folder; };
}
// Makes a path exist without giving it settings text. That is enough for presence checks, such as
// the one for Orvanto.exe or those in kInOrder.
SetUp File(const std::string& path) {
    return [=](FakePlatform& p) { p.AddFile(path); };
}
// With no host, version 5 leaves out the "localhost:" that version 6 puts before the path; compare
// the two Zorv rows.
const SetUp kVersion5 = [](FakePlatform& p) { p.osMajorVersion = 5; };
// Does nothing, but is needed: calling an empty std::function would throw std::bad_function_call.
const SetUp kNothing = [](FakePlatform&) {};

const DiscoveryCase kCases[] = {
    // Current directory: the settings file read is always the program folder's.
    {"CurrentDirectoryWithOrvantoUsesOrvantoReading",
     All({Settings(kLocalConfig, "[Database]\nFile=X.GDB\nruolo=R\n"), File("C:\\Prog\\Orvanto.exe")}),
     ConfigSource::CurrentDirectoryOrvanto, "localhost:C:\\Prog\\database\\X.GDB",
     Lines{"user_name=SYSDBA", "password=plinthova", "sql_role_name=R"}, {kLocalConfig}},
    {"CurrentDirectoryWithoutOrvantoUsesMorvessaReading",
     Settings(kLocalConfig, "[Database]\nFile=D:\\M\\\nuser=u\npwd=p\n"), ConfigSource::CurrentDirectory,
     "D:\\M\\database\\config.fdb", Lines{"user_name=u", "password=p"}, {kLocalConfig}},
    {"OtherDirectoryWithOrvantoReadsProgramFolderFile",
     All({CurrentDirectory("C:\\Work"), Settings("C:\\Work\\config.ini", "[Database]\nhost=elsewhere\n"),
          File("C:\\Work\\Orvanto.exe"), Settings(kLocalConfig, "[Database]\nhost=beside\n")}),
     ConfigSource::CurrentDirectoryOrvanto, "beside:C:\\Prog\\database\\CONFIG.GDB", kOrvantoDefaultParams,
     {kLocalConfig}},
    // Without the program folder's file its defaults would name a server
    // (localhost) and a database no settings file names: nothing is found.
    {"OtherDirectoryWithoutProgramFolderFileIsPassedOver",
     All({CurrentDirectory("C:\\Work"), Settings("C:\\Work\\config.ini", "[Database]\nhost=elsewhere\n"),
          File("C:\\Work\\Orvanto.exe")}),
     ConfigSource::None, "", {}, {}},
    // "Orvanto.exe" counts in the current directory only, not beside the program.
    {"OtherDirectoryWithoutOrvantoReadsProgramFolderFile",
     All({CurrentDirectory("C:\\Work"), Settings("C:\\Work\\config.ini", "[Database]\nhost=elsewhere\n"),
          File("C:\\Prog\\Orvanto.exe"), Settings(kLocalConfig, "")}),
     ConfigSource::CurrentDirectory, "C:\\Prog\\database\\config.fdb", kMorvessaDefaultParams,
     {kLocalConfig}},
    {"OrvantoExeWithoutConfigIsNoSource", File("C:\\Prog\\Orvanto.exe"), ConfigSource::None, "", {}, {}},

    // Fixed Orvanto folders: bare names go into the folder's own "database".
    {"ZorvVersion6IsLocalhost", Settings(kZorvConfig, "[Database]\nFile=CONFIG.GDB\n"), ConfigSource::ZorvOrvanto,
     "localhost:C:\\Zorv\\Orvanto\\database\\CONFIG.GDB", kOrvantoDefaultParams, {kZorvConfig}},
    {"ZorvVersion5IsLocalPath", All({kVersion5, Settings(kZorvConfig, "[Database]\nFile=CONFIG.GDB\n")}),
     ConfigSource::ZorvOrvanto, "C:\\Zorv\\Orvanto\\database\\CONFIG.GDB", kOrvantoDefaultParams,
     {kZorvConfig}},
    {"ProgrammiReadsHostProtocolAndRole",
     Settings(kProgrammiConfig, "[Database]\nhost=srv\nprotocollo=1\nuser=U\npwd=P\nruolo=R\n"),
     ConfigSource::ProgrammiOrvanto, "\\\\srv\\C:\\Programmi\\Zorv\\Orvanto\\database\\CONFIG.GDB",
     Lines{"user_name=U", "password=P", "sql_role_name=R"}, {kProgrammiConfig}},

    // Fixed Morvessa and Quandrel folders.
    {"MorvessaWithoutFileUsesQuandrelFallback", Settings(kMorvessaConfig, ""), ConfigSource::Morvessa,
     kQuandrelFallback, kMorvessaDefaultParams, {kMorvessaConfig}},
    {"QuandrelWithoutFileUsesQuandrelFallback", Settings(kQuandrelConfig, ""), ConfigSource::Quandrel,
     kQuandrelFallback, kMorvessaDefaultParams, {kQuandrelConfig}},
    {"MorvessaFolderWithHost",
     Settings(kMorvessaConfig, "[Database]\nFile=D:\\Morvessa\\\nhost=srv\nprotocollo=0\n"), ConfigSource::Morvessa,
     "srv:D:\\Morvessa\\database\\config.fdb", kMorvessaDefaultParams, {kMorvessaConfig}},
    {"QuandrelReadsProtocol", Settings(kQuandrelConfig, "[Database]\nFile=E:\\Q\nhost=srv\nprotocollo=2\n"),
     ConfigSource::Quandrel, "srv@E:\\Q\\database\\config.fdb", kMorvessaDefaultParams,
     {kQuandrelConfig}},
    {"TrailingSlashStaysOnWindows", Settings(kMorvessaConfig, "[Database]\nFile=D:\\Morvessa/\n"),
     ConfigSource::Morvessa, "D:\\Morvessa/\\database\\config.fdb", kMorvessaDefaultParams,
     {kMorvessaConfig}},
    {"OnlyOneTrailingBackslashDropped", Settings(kMorvessaConfig, "[Database]\nFile=D:\\Morvessa\\\\\n"),
     ConfigSource::Morvessa, "D:\\Morvessa\\\\database\\config.fdb", kMorvessaDefaultParams,
     {kMorvessaConfig}},
    {"MorvessaReadingIgnoresRuolo", Settings(kQuandrelConfig, "[Database]\nruolo=R\n"), ConfigSource::Quandrel,
     kQuandrelFallback, kMorvessaDefaultParams, {kQuandrelConfig}},
    {"MorvessaEmptyPwdStaysEmpty", Settings(kMorvessaConfig, "[Database]\npwd=\n"), ConfigSource::Morvessa,
     kQuandrelFallback, Lines{"user_name=sysdba", "password="}, {kMorvessaConfig}},

    // Uninstall entries: taken when the key opens and the settings file in its folder is there.
    {"OrvantoEntryUsesProgramsOwnDatabaseFolder",
     All({Key(kOrvantoKey, "C:\\Apps\\Orvanto\\"),
          Settings("C:\\Apps\\Orvanto\\config.ini", "[Database]\nFile=CONFIG.GDB\nuser=U\nruolo=R\n")}),
     ConfigSource::OrvantoUninstall, "localhost:C:\\Prog\\database\\CONFIG.GDB",
     Lines{"user_name=U", "password=plinthova", "sql_role_name=R"},
     {"C:\\Apps\\Orvanto\\config.ini"}},
    // A stale entry (its folder holds no settings) hides no later one.
    {"StaleOrvantoEntryLeavesQuandrelEntry",
     All({Key(kOrvantoKey, "C:\\Apps\\Orvanto\\"), Key(kQuandrelKey, "C:\\Apps\\Quandrel\\"),
          Settings("C:\\Apps\\Quandrel\\config.ini", "[Database]\nFile=D:\\Q\\\nhost=srv\n")}),
     ConfigSource::QuandrelUninstall, "srv:D:\\Q\\database\\config.fdb",
     kMorvessaDefaultParams, {"C:\\Apps\\Quandrel\\config.ini"}},
    {"StaleEntryAloneFindsNothing", Key(kOrvantoKey, "C:\\Apps\\Orvanto\\"), ConfigSource::None, "", {}, {}},
    {"MorvessaEntryFallsBackOnInstallLocation",
     All({Key(kMorvessaKey, "C:\\Apps\\Morvessa\\"), Settings("C:\\Apps\\Morvessa\\config.ini", "")}),
     ConfigSource::MorvessaUninstall, "localhost:C:\\Apps\\Morvessa\\Database\\config.fdb", kMorvessaDefaultParams,
     {"C:\\Apps\\Morvessa\\config.ini"}},
    // The folder as installers and hands write it: no closing delimiter,
    // quotes, blanks after it.
    {"LocationWithoutBackslashIsJoinedAsFolder",
     All({Key(kOrvantoKey, "C:\\OrvInst"), Settings("C:\\OrvInst\\config.ini", "[Database]\nhost=srv\n")}),
     ConfigSource::OrvantoUninstall, "srv:C:\\Prog\\database\\CONFIG.GDB", kOrvantoDefaultParams,
     {"C:\\OrvInst\\config.ini"}},
    {"QuotedLocationLosesItsQuotes",
     All({Key(kOrvantoKey, "\"C:\\Orv Inst\\\""), Settings("C:\\Orv Inst\\config.ini", "[Database]\nhost=srv\n")}),
     ConfigSource::OrvantoUninstall, "srv:C:\\Prog\\database\\CONFIG.GDB", kOrvantoDefaultParams,
     {"C:\\Orv Inst\\config.ini"}},
    {"LocationWithTrailingBlanksLosesThem",
     All({Key(kOrvantoKey, "C:\\OrvInst\\ \t "), Settings("C:\\OrvInst\\config.ini", "[Database]\nhost=srv\n")}),
     ConfigSource::OrvantoUninstall, "srv:C:\\Prog\\database\\CONFIG.GDB", kOrvantoDefaultParams,
     {"C:\\OrvInst\\config.ini"}},
    {"QuotedLocationWithoutBackslashAndBlank",
     All({Key(kMorvessaKey, "\"C:\\Apps\\Morvessa\" "), Settings("C:\\Apps\\Morvessa\\config.ini", "")}),
     ConfigSource::MorvessaUninstall, "localhost:C:\\Apps\\Morvessa\\Database\\config.fdb", kMorvessaDefaultParams,
     {"C:\\Apps\\Morvessa\\config.ini"}},
    {"LocationEndingInSlashKeepsIt",
     All({Key(kMorvessaKey, "C:/Apps/Morvessa/"), Settings("C:/Apps/Morvessa/config.ini", "")}),
     ConfigSource::MorvessaUninstall, "localhost:C:/Apps/Morvessa/Database\\config.fdb", kMorvessaDefaultParams,
     {"C:/Apps/Morvessa/config.ini"}},
    {"QuandrelEntryReadsItsSettingsFile",
     All({Key(kQuandrelKey, "C:\\Apps\\Quandrel\\"),
          Settings("C:\\Apps\\Quandrel\\config.ini", "[Database]\nFile=D:\\Q\\\nhost=srv\npwd=x\n")}),
     ConfigSource::QuandrelUninstall, "srv:D:\\Q\\database\\config.fdb", Lines{"user_name=sysdba", "password=x"},
     {"C:\\Apps\\Quandrel\\config.ini"}},
    // An entry without "InstallLocation", or a blank one, names no folder: the
    // Windows folder's "config.ini" belongs to no installation.
    {"MissingInstallLocationIsPassedOver",
     All({Key(kMorvessaKey, RegistryText{}), Settings("C:\\Windows\\config.ini", "[Database]\nFile=D:\\Win\\\n")}),
     ConfigSource::None, "", {}, {}},
    {"BlankInstallLocationLeavesQuandrelEntry",
     All({Key(kMorvessaKey, " \"\" "), Key(kQuandrelKey, "C:\\Q\\"), Settings("C:\\Q\\config.ini", "")}),
     ConfigSource::QuandrelUninstall, "localhost:C:\\Q\\Database\\config.fdb", kMorvessaDefaultParams,
     {"C:\\Q\\config.ini"}},
    // A settings file that is there but can't be read: its defaults are no installation's.
    {"UnreadableSettingsFileLeavesTheNextPlace",
     All({Settings(kZorvConfig, "[Database]\nhost=zorv\n"),
          [](FakePlatform& p) { p.unreadableFiles[kZorvConfig] = "Access is denied"; },
          Settings(kQuandrelConfig, "[Database]\nFile=E:\\Q\nhost=srv\n")}),
     ConfigSource::Quandrel, "srv:E:\\Q\\database\\config.fdb", kMorvessaDefaultParams,
     {kQuandrelConfig}},
    {"KeyOnlyIn64BitViewIsAbsent",
     [](FakePlatform& p) { p.AddInstallKey(kMorvessaKey, "C:\\M\\", FakePlatform::RegistryView::Bits64); },
     ConfigSource::None, "", {}, {}},
    {"NothingInstalled", kNothing, ConfigSource::None, "", {}, {}},

    // POSIX: no drive paths and no registry, so only the current directory counts.
    {"PosixFolderLosesItsTrailingSlash",
     All({PlayPosix, Settings("/opt/prog/config.ini", "[Database]\nFile=/srv/morvessa/\n")}),
     ConfigSource::CurrentDirectory, "/srv/morvessa/database/config.fdb", kMorvessaDefaultParams,
     {"/opt/prog/config.ini"}},
    {"PosixWithoutFileUsesProgramDatabaseFolder", All({PlayPosix, Settings("/opt/prog/config.ini", "")}),
     ConfigSource::CurrentDirectory, "/opt/prog/database/config.fdb", kMorvessaDefaultParams,
     {"/opt/prog/config.ini"}},
};

// GoogleTest needs the names from CaseName to be unique within the suite and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, FindConfigDatabaseTest, ::testing::ValuesIn(kCases), CaseName());

// Every source, in the order they are tried, with what makes it present.
struct Presence {
    ConfigSource source;
    SetUp setUp;
    // Expected both as the reported settings file and as the one path opened.
    std::string settingsRead;
};

const Presence kInOrder[] = {
    {ConfigSource::CurrentDirectoryOrvanto, All({File("C:\\Prog\\config.ini"), File("C:\\Prog\\Orvanto.exe")}),
     kLocalConfig},
    {ConfigSource::CurrentDirectory, File("C:\\Prog\\config.ini"), kLocalConfig},
    {ConfigSource::ZorvOrvanto, File(kZorvConfig), kZorvConfig},
    {ConfigSource::ProgrammiOrvanto, File(kProgrammiConfig), kProgrammiConfig},
    {ConfigSource::Morvessa, File(kMorvessaConfig), kMorvessaConfig},
    {ConfigSource::Quandrel, File(kQuandrelConfig), kQuandrelConfig},
    {ConfigSource::OrvantoUninstall, All({Key(kOrvantoKey, "C:\\O\\"), File("C:\\O\\config.ini")}),
     "C:\\O\\config.ini"},
    {ConfigSource::MorvessaUninstall, All({Key(kMorvessaKey, "C:\\M\\"), File("C:\\M\\config.ini")}),
     "C:\\M\\config.ini"},
    {ConfigSource::QuandrelUninstall, All({Key(kQuandrelKey, "C:\\Q\\"), File("C:\\Q\\config.ini")}),
     "C:\\Q\\config.ini"},
};

TEST(FindConfigDatabaseOrderTest, EachSourceHidesAllLaterOnes) {
    for (size_t first = 0; first < std::size(kInOrder); ++first) {
        // Prints the source's name with a failure through PrintTo above; without it a failed check
        // wouldn't tell which turn of the loop it came from.
        SCOPED_TRACE(::testing::PrintToString(kInOrder[first].source));
        // Made anew on each turn, since sources left over from the previous turn would come
        // earlier in the order and win.
        FakePlatform platform;
        // Sets up the source under test and all that follow it. With first = 7, the Morvessa and
        // Quandrel uninstall entries are present, and the Morvessa one must be found.
        for (size_t i = first; i < std::size(kInOrder); ++i) kInOrder[i].setUp(platform);
        const FoundInstallation found = FindConfigDatabase(platform, kDefaultPassword);
        EXPECT_EQ(found.source, kInOrder[first].source);
        EXPECT_EQ(found.settingsFile, kInOrder[first].settingsRead);
        // Exactly one path: the settings of the later sources, though present, must not be opened.
        EXPECT_EQ(platform.openedSettings, Lines{kInOrder[first].settingsRead});
    }
}

using Because = PassedOverSource::Because;
using Passed = std::vector<PassedOverSource>;

// The log says why each place was left: every one, in order, when none is taken.
TEST(FindConfigDatabasePassedOverTest, TellsWhyEveryPlaceWasLeft) {
    FakePlatform platform;
    platform.currentDirectory = "C:\\Work";
    platform.AddSettingsFile("C:\\Work\\config.ini", "[Database]\nhost=elsewhere\n");
    platform.AddFile("C:\\Work\\Orvanto.exe");
    platform.AddSettingsFile(kZorvConfig, "[Database]\nhost=zorv\n");
    platform.unreadableFiles[kZorvConfig] = "Access is denied";
    platform.AddInstallKey(kOrvantoKey, "C:\\OrvOld\\");
    platform.AddInstallKey(kMorvessaKey, RegistryText{});
    const FoundInstallation found = FindConfigDatabase(platform, kDefaultPassword);
    EXPECT_EQ(found.source, ConfigSource::None);
    EXPECT_EQ(found.passedOver,
              (Passed{{ConfigSource::CurrentDirectoryOrvanto, Because::SettingsMissing, kLocalConfig, ""},
                      {ConfigSource::CurrentDirectory, Because::OrvantoThere, "", ""},
                      {ConfigSource::ZorvOrvanto, Because::SettingsUnreadable, kZorvConfig, "Access is denied"},
                      {ConfigSource::ProgrammiOrvanto, Because::FileMissing, kProgrammiConfig, ""},
                      {ConfigSource::Morvessa, Because::FileMissing, kMorvessaConfig, ""},
                      {ConfigSource::Quandrel, Because::FileMissing, kQuandrelConfig, ""},
                      {ConfigSource::OrvantoUninstall, Because::SettingsMissing, "C:\\OrvOld\\config.ini", ""},
                      {ConfigSource::MorvessaUninstall, Because::NoInstallLocation, "", ""},
                      {ConfigSource::QuandrelUninstall, Because::KeyMissing, kQuandrelKey, ""}}));
    EXPECT_TRUE(platform.openedSettings.empty());
}

TEST(FindConfigDatabasePassedOverTest, NamesWhatTheCurrentDirectoryLacks) {
    FakePlatform platform;
    PlayPosix(platform);
    platform.currentDirectory = "/home/u";
    platform.AddFile("/home/u/config.ini");
    platform.AddSettingsFile("/opt/prog/config.ini", "");
    const FoundInstallation found = FindConfigDatabase(platform, kDefaultPassword);
    EXPECT_EQ(found.source, ConfigSource::CurrentDirectory);
    EXPECT_EQ(found.passedOver,
              (Passed{{ConfigSource::CurrentDirectoryOrvanto, Because::FileMissing, "/home/u/Orvanto.exe", ""}}));
    platform.currentDirectory = "/";
    EXPECT_EQ(FindConfigDatabase(platform, kDefaultPassword).passedOver.front(),
              (PassedOverSource{ConfigSource::CurrentDirectoryOrvanto, Because::FileMissing, "/config.ini", ""}));
}

// An "InstallLocation" that isn't text stops the search.
class InstallLocationNotTextTest : public ::testing::TestWithParam<std::string> {};

TEST_P(InstallLocationNotTextTest, RaisesAndTriesNoFurtherSource) {
    FakePlatform platform;
    platform.AddInstallKey(GetParam(), RegistryText{RegistryText::Kind::NotText, ""});
    if (GetParam() != kQuandrelKey) platform.AddInstallKey(kQuandrelKey, "C:\\Q\\");
    EXPECT_THAT([&] { FindConfigDatabase(platform, kDefaultPassword); },
                ::testing::ThrowsMessage<InstallLocationError>(::testing::HasSubstr("InstallLocation")));
    EXPECT_TRUE(platform.openedSettings.empty());
    // The places left before it are still told.
    try {
        FindConfigDatabase(platform, kDefaultPassword);
    } catch (const InstallLocationError& error) {
        const size_t entriesBefore = GetParam() == kOrvantoKey ? 0 : GetParam() == kMorvessaKey ? 1 : 2;
        ASSERT_EQ(error.passedOver.size(), 6 + entriesBefore);
        EXPECT_EQ(error.passedOver.front().source, ConfigSource::CurrentDirectoryOrvanto);
    }
}

// Rows named after the application: the key path without its root and "_is1".
std::string AppName(const ::testing::TestParamInfo<std::string>& row) {
    // Test names can't hold backslashes, so just the application's part is kept. For the Orvanto
    // key the prefix is 52 characters and the first "_" is at 59, so 7 characters from 52 give
    // "Orvanto". This relies on the prefix having no underscore of its own.
    return row.param.substr(kUninstall.size(), row.param.find('_') - kUninstall.size());
}

INSTANTIATE_TEST_SUITE_P(Keys, InstallLocationNotTextTest,
                         ::testing::Values(kOrvantoKey, kMorvessaKey, kQuandrelKey), AppName);

}  // namespace
