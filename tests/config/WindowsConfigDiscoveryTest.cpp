// FindConfigDatabase through the real Windows platform, with the installations'
// own file places and uninstall entries made on the system for each row. Runs
// only on a disposable system (the Wine leg's private prefix): it writes to
// C:\, to the Windows folder and to HKEY_LOCAL_MACHINE.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "config/ConfigDiscovery.h"
#include "platform/WindowsPlatform.h"
#include "platform/WindowsScratchSystem.h"
#include "support/CaseName.h"

namespace {

using windows_test::RegistryTextBytes;
using windows_test::RegistryView;

// Needed for the call, but these rows compare just the source and the database name, not the
// parameters.
const std::string kDefaultPassword = "plinthova";

// A file or folder to create before the search. The path is wide text for the Windows calls, while
// the contents are bytes.
struct FileSpec {
    const wchar_t* path;  // environment references such as %WINDIR% are expanded
    const char* bytes;    // nullptr: a folder of that name
};

// An uninstall entry to create before the search. Its value is given as a type and raw bytes, so
// that a row can also store something that isn't text.
struct KeySpec {
    const wchar_t* name;  // under ...\CurrentVersion\Uninstall
    RegistryView view;
    std::optional<DWORD> type;  // nullopt: no "InstallLocation"
    std::string bytes;
};

// What to put on the system and what the search must then report. When raises is set, the test
// ends after checking the exception, so source and the two names aren't looked at.
struct DiscoveryRow {
    const char* name;
    std::vector<FileSpec> files;
    std::vector<KeySpec> keys;
    ConfigSource source;
    std::optional<std::string> databaseName;          // nullopt: none found
    // Filled in where the name depends on the "localhost:" that version 5 leaves out; nullopt
    // means the same name is expected on all versions.
    std::optional<std::string> databaseNameOnVersion5;  // where Windows XP gives another name
    bool raises = false;                                // InstallLocationError
};

void PrintTo(const DiscoveryRow& row, std::ostream* out) { *out << row.name; }

// Builds an entry with a text value. The 32-bit view is the default because an entry in the 64-bit
// view alone isn't found, as the last row shows.
KeySpec Location(const wchar_t* name, DWORD type, const std::wstring& text,
                 RegistryView view = RegistryView::Bits32) {
    return KeySpec{name, view, type, RegistryTextBytes(text)};
}

const char kZorvSettings[] = "[Database]\r\nFile=CONFIG.GDB\r\n";
const char kInstSettings[] = "[Database]\r\nhost=srv\r\nFile=D:\\Db\\INST.GDB\r\n";

const DiscoveryRow kRows[] = {
    {"ZorvOrvantoSettingsOnDriveC",
     {{L"C:\\Zorv\\Orvanto\\config.ini", kZorvSettings}},
     {},
     ConfigSource::ZorvOrvanto,
     "localhost:C:\\Zorv\\Orvanto\\database\\CONFIG.GDB",
     "C:\\Zorv\\Orvanto\\database\\CONFIG.GDB"},
    {"SettingsFileBeatsUninstallEntry",
     {{L"C:\\Zorv\\Orvanto\\config.ini", kZorvSettings}},
     {Location(L"Orvanto_is1", REG_SZ, L"C:\\Apps\\Orvanto\\")},
     ConfigSource::ZorvOrvanto,
     "localhost:C:\\Zorv\\Orvanto\\database\\CONFIG.GDB",
     "C:\\Zorv\\Orvanto\\database\\CONFIG.GDB"},
    {"FolderNamedLikeTheSettingsFileIsPassedOver",
     {{L"C:\\Zorv\\Orvanto\\config.ini", nullptr},
      {L"C:\\Quandrel\\config.ini", "[Database]\r\nFile=D:\\Quandrel\\\r\nhost=srv\r\n"}},
     {},
     ConfigSource::Quandrel,
     "srv:D:\\Quandrel\\database\\config.fdb",
     std::nullopt},
    {"OrvantoEntryReadsTheSettingsInItsInstallLocation",
     {{L"C:\\Apps\\Orvanto\\config.ini", "[Database]\r\nhost=srv\r\nFile=D:\\Db\\CONFIG.GDB\r\n"}},
     {Location(L"Orvanto_is1", REG_SZ, L"C:\\Apps\\Orvanto\\")},
     ConfigSource::OrvantoUninstall,
     "srv:D:\\Db\\CONFIG.GDB",
     std::nullopt},
    // The folder as installers and hands write it: without its closing
    // backslash, in quotes, with a blank after it, or expandable.
    {"LocationWithoutBackslashIsJoinedAsFolder",
     {{L"C:\\OrvInst\\config.ini", kInstSettings}},
     {Location(L"Orvanto_is1", REG_SZ, L"C:\\OrvInst")},
     ConfigSource::OrvantoUninstall,
     "srv:D:\\Db\\INST.GDB",
     std::nullopt},
    {"QuotedLocationWithABlankLosesThem",
     {{L"C:\\OrvInst\\config.ini", kInstSettings}},
     {Location(L"Orvanto_is1", REG_SZ, L"\"C:\\OrvInst\" ")},
     ConfigSource::OrvantoUninstall,
     "srv:D:\\Db\\INST.GDB",
     std::nullopt},
    {"ExpandableLocationIsExpanded",
     {{L"C:\\OrvInst\\config.ini", kInstSettings}},
     {Location(L"Orvanto_is1", REG_EXPAND_SZ, L"%SystemDrive%\\OrvInst\\")},
     ConfigSource::OrvantoUninstall,
     "srv:D:\\Db\\INST.GDB",
     std::nullopt},
    {"MorvessaExpandableLocationGivesTheFallback",
     {{L"C:\\Apps\\Morvessa\\config.ini", ""}},
     {Location(L"Morvessa_is1", REG_EXPAND_SZ, L"%SystemDrive%\\Apps\\Morvessa")},
     ConfigSource::MorvessaUninstall,
     "localhost:C:\\Apps\\Morvessa\\Database\\config.fdb",
     std::nullopt},
    // An entry whose folder holds no settings (an installation removed by
    // hand) hides no later one.
    {"StaleEntryLeavesTheNextOne",
     {{L"C:\\Apps\\Quandrel\\config.ini", "[Database]\r\nFile=D:\\Quandrel\\\r\nhost=srv\r\n"}},
     {Location(L"Orvanto_is1", REG_SZ, L"C:\\OrvOld\\"), Location(L"Quandrel_is1", REG_SZ, L"C:\\Apps\\Quandrel")},
     ConfigSource::QuandrelUninstall,
     "srv:D:\\Quandrel\\database\\config.fdb",
     std::nullopt},
    // Without "InstallLocation" an entry names no folder: the Windows
    // folder's config.ini is no installation's.
    {"QuandrelEntryWithoutLocationIsPassedOver",
     {{L"%WINDIR%\\config.ini", "[Database]\r\nFile=E:\\Quandrel\\\r\n"}},
     {KeySpec{L"Quandrel_is1", RegistryView::Bits32, std::nullopt, ""}},
     ConfigSource::None,
     std::nullopt,
     std::nullopt},
    {"OrvantoLocationThatIsNoTextRaises",
     {},
     {KeySpec{L"Orvanto_is1", RegistryView::Bits32, REG_DWORD, std::string("\x01\0\0\0", 4)}},
     ConfigSource::None,
     std::nullopt,
     std::nullopt,
     true},
    {"EntryOnlyInThe64BitViewIsNoSource",
     {},
     {Location(L"Orvanto_is1", REG_SZ, L"C:\\Apps\\Orvanto\\", RegistryView::Bits64)},
     ConfigSource::None,
     std::nullopt,
     std::nullopt},
};

std::wstring Expanded(const wchar_t* path) {
    wchar_t buffer[MAX_PATH];
    DWORD length = ExpandEnvironmentStringsW(path, buffer, MAX_PATH);
    // The returned length includes the closing null. Zero means failure and more than MAX_PATH
    // means the buffer was too small; in both cases the path is returned as written.
    return length > 0 && length <= MAX_PATH ? std::wstring(buffer) : std::wstring(path);
}

class WindowsConfigDiscoveryTest : public ::testing::TestWithParam<DiscoveryRow> {
protected:
    void SetUp() override {
        // Must stay first, before a folder is made here or the test body writes files and registry
        // keys.
        AC_REQUIRE_DISPOSABLE_SYSTEM();
        // Started from an empty folder, so the current-directory sources stay out.
        directory_.emplace(files_.MakeTemporaryFolder());
        // A file already in one of these places could be found in place of the row's own, or be
        // overwritten by it. A fatal failure here keeps the test body from running.
        for (const char* place : {"C:\\Zorv\\Orvanto\\config.ini", "C:\\Programmi\\Zorv\\Orvanto\\config.ini",
                                  "C:\\Morvessa\\config.ini", "C:\\Quandrel\\config.ini"}) {
            ASSERT_FALSE(platform_.FileExists(place)) << place << " exists already";
        }
        // Likewise for the registry: a leftover entry would break the rows that expect no source.
        for (const char* entry : {"Orvanto_is1", "Morvessa_is1", "Quandrel_is1"}) {
            ASSERT_FALSE(platform_.ReadInstallLocation(
                std::string("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") + entry))
                << entry << " exists already";
        }
    }

    // Members are destroyed in reverse order, so directory_ goes before files_, which made the
    // folder it refers to. Keep that order: Windows won't remove a folder that is still a
    // process's current directory.
    windows_test::ScratchFiles files_;
    // Optional because it needs the temporary folder, which SetUp makes after its first check.
    std::optional<windows_test::CurrentDirectoryScope> directory_;
    // Holds the keys until the test ends, since the search must find them. Growing the vector
    // moves the pointers, not the key objects.
    std::vector<std::unique_ptr<windows_test::ScratchUninstallKey>> keys_;
    WindowsPlatform platform_;
};

TEST_P(WindowsConfigDiscoveryTest, FindsTheInstallationOnTheSystem) {
    const DiscoveryRow& row = GetParam();
    // Looks through the keys before creating anything, so the requirement is checked while the row
    // has left no trace on the system.
    for (const KeySpec& key : row.keys) {
        if (key.view == RegistryView::Bits64) {
            AC_REQUIRE_TWO_REGISTRY_VIEWS();
        }
    }
    for (const FileSpec& file : row.files) {
        // A null pointer asks for a folder with the file's name; an empty string would still mean
        // a file.
        if (file.bytes == nullptr) {
            files_.MakeFolder(Expanded(file.path));
        } else {
            files_.WriteFile(Expanded(file.path), file.bytes);
        }
    }
    for (const KeySpec& key : row.keys) {
        keys_.push_back(std::make_unique<windows_test::ScratchUninstallKey>(key.name, key.view));
        // Without a type, the key is left with no "InstallLocation" at all, which isn't the same
        // as an empty one.
        if (key.type) keys_.back()->SetInstallLocation(*key.type, key.bytes);
    }

    // A search that throws returns nothing to compare, so the row ends here.
    if (row.raises) {
        EXPECT_THROW(FindConfigDatabase(platform_, kDefaultPassword), InstallLocationError);
        return;
    }
    const FoundInstallation found = FindConfigDatabase(platform_, kDefaultPassword);
    // Compared as numbers, as this file defines no PrintTo for ConfigSource.
    EXPECT_EQ(static_cast<int>(found.source), static_cast<int>(row.source));
    // True just when the system is version 5 or older and the row has a second name. On version 5
    // the first row expects C:\Zorv\Orvanto\database\CONFIG.GDB, without "localhost:", while a row
    // with host "srv" keeps its one name.
    const bool version5 = platform_.OsMajorVersion() <= 5 && row.databaseNameOnVersion5;
    // A row without a name expects an empty string, which is what the search gives when it finds
    // no source.
    EXPECT_EQ(found.connection.databaseName,
              (version5 ? row.databaseNameOnVersion5 : row.databaseName).value_or(std::string()));
}

INSTANTIATE_TEST_SUITE_P(Rows, WindowsConfigDiscoveryTest, ::testing::ValuesIn(kRows), CaseName());

}  // namespace
