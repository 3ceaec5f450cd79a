// The Windows platform against the real system: files, folders, the current
// directory, the system version, profile files and the registry. Cross-built
// and run under Wine by windows/test-under-wine.sh, or built on Windows.
#include "platform/WindowsPlatform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>

#include "platform/WindowsScratchSystem.h"
#include "support/CaseName.h"

using windows_test::Narrow;
using windows_test::RegistryTextBytes;
using windows_test::RegistryView;

// For this file only: rows compare whole values, and failures show them.
static void PrintTo(const RegistryText& value, std::ostream* out) {
    // The array is indexed by the number behind value.kind, so the names must stand in the order
    // in which RegistryText::Kind declares its values. A kind added there needs a name here too,
    // or the index runs past the end.
    static const char* const kKinds[] = {"Missing", "Text", "NotText"};
    *out << kKinds[static_cast<int>(value.kind)] << " \"" << value.text << "\"";
}

// EXPECT_EQ on two std::optional<RegistryText> reaches this operator only when both hold a value.
// It stands outside the unnamed namespace so that argument-dependent lookup finds it from inside
// the templates of the standard library and GoogleTest.
static bool operator==(const RegistryText& a, const RegistryText& b) { return a.kind == b.kind && a.text == b.text; }

namespace {

// Symbolic links need a privilege or Developer Mode on Windows 10 and later.
#ifndef SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
#define SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE 0x2
#endif

// The path is taken by value, so the caller's string keeps its backslashes: "c:\\a\\b" comes back
// as "c:/a/b".
std::string ForwardSlashes(std::string path) {
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    return path;
}

// A fresh temporary folder per test, removed with what the test put in it.
class WindowsPlatformTest : public ::testing::Test {
protected:
    // Names are appended to folder_ with no separator, here and in the tests, so it must end in a
    // backslash.
    void SetUp() override { folder_ = files_.MakeTemporaryFolder(); }

    // A file in the test's folder; its full path in the program's 8-bit text.
    std::string Write(const std::wstring& name, const std::string& bytes) {
        files_.WriteFile(folder_ + name, bytes);
        return Narrow(folder_ + name);
    }

    // The returned path has no backslash at its end, so it reads just like a file's path and only
    // the system can tell that it is a folder.
    std::string Folder(const std::wstring& name) {
        files_.MakeFolder(folder_ + name);
        return Narrow(folder_ + name);
    }

    // GoogleTest builds a new fixture object for each test, so no test sees the files or the
    // folder of another.
    windows_test::ScratchFiles files_;
    std::wstring folder_;
    WindowsPlatform platform_;
};

TEST_F(WindowsPlatformTest, ProgramFolderAndFileNameNameTheRunningProgram) {
    const std::string folder = platform_.ProgramFolder();
    // Three characters are the least a folder can have, as in "C:\\". The check ends the test
    // early because substr(1, 2) and back() need those characters.
    ASSERT_GE(folder.size(), 3u);
    EXPECT_EQ(folder.substr(1, 2), ":\\") << folder;
    EXPECT_EQ(folder.back(), '\\');
    EXPECT_NE(platform_.ProgramFileName().find(".exe"), std::string::npos) << platform_.ProgramFileName();
    // The two parts are joined as they are, which holds only if the folder brings its own
    // backslash and the name brings no folder.
    EXPECT_TRUE(platform_.FileExists(folder + platform_.ProgramFileName()));
}

TEST_F(WindowsPlatformTest, RelativeNamesAreLookedUpInTheCurrentDirectoryNotTheProgramFolder) {
    Write(L"config.ini", "[Database]\r\n");
    Write(L"Orvanto.exe", "");
    // As a local, the scope ends before the fixture's files_ is destroyed. Order matters here:
    // Windows does not remove a folder that is still a process's current directory.
    windows_test::CurrentDirectoryScope inFolder(folder_);

    EXPECT_EQ(platform_.CurrentDirectory() + "\\", Narrow(folder_));
    // If the test's folder were also the program's, finding the two files below would not show
    // which of the two places was searched.
    EXPECT_NE(platform_.CurrentDirectory() + "\\", platform_.ProgramFolder());
    EXPECT_TRUE(platform_.FileExists("config.ini"));
    EXPECT_TRUE(platform_.FileExists("Orvanto.exe"));
}

TEST_F(WindowsPlatformTest, FileExistsTakesFilesOnly) {
    const std::string file = Write(L"config.ini", "x");
    windows_test::CurrentDirectoryScope inFolder(folder_);
    // The rows are built inside the test because they need its folder, and the call to Folder
    // creates "Orvanto.exe" as a folder while the table is filled. The lower-case row swaps the
    // first two characters of the path for "c:", so "C:\\T\\config.ini" is asked for as
    // "c:/T/config.ini"; the temporary folder must therefore be on drive C.
    struct Case {
        const char* name;
        std::string path;
        bool exists;
    } cases[] = {
        {"file", file, true},
        {"file named without a folder", "config.ini", true},
        {"file named with a lower-case drive and forward slashes", ForwardSlashes("c:" + file.substr(2)), true},
        {"folder with the file's name", Folder(L"Orvanto.exe"), false},
        {"missing file", Narrow(folder_) + "missing.ini", false},
        {"file inside a missing folder", Narrow(folder_) + "gone\\config.ini", false},
        {"empty path", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform_.FileExists(c.path), c.exists) << c.path;
    }
}

TEST_F(WindowsPlatformTest, EnvironmentVariablesAreReadAsSetAndUnsetIsNothing) {
    ASSERT_TRUE(SetEnvironmentVariableW(L"AC_TEST_VARIABLE", L"C:\\Users\\u\\AppData\\Local"));
    EXPECT_EQ(platform_.EnvironmentVariable("AC_TEST_VARIABLE"), "C:\\Users\\u\\AppData\\Local");
    // A null value deletes the variable, which is not the same as setting it to an empty text: the
    // answer must be nullopt, not "".
    ASSERT_TRUE(SetEnvironmentVariableW(L"AC_TEST_VARIABLE", nullptr));
    EXPECT_EQ(platform_.EnvironmentVariable("AC_TEST_VARIABLE"), std::nullopt);
    // Every session has it: where the log goes when the program's folder takes no files.
    EXPECT_NE(platform_.EnvironmentVariable("LOCALAPPDATA").value_or(""), "");
}

TEST_F(WindowsPlatformTest, CanCreateFilesInTriesAndLeavesNothingBehind) {
    const std::string folder = Narrow(folder_);
    EXPECT_TRUE(platform_.CanCreateFilesIn(folder));
    EXPECT_TRUE(platform_.CanCreateFilesIn(folder.substr(0, folder.size() - 1)));  // without its "\\"
    const std::string file = Write(L"file", "x");
    EXPECT_FALSE(platform_.CanCreateFilesIn(file));
    EXPECT_FALSE(platform_.CanCreateFilesIn(folder + "missing\\"));
    WIN32_FIND_DATAW found{};
    int entries = 0;
    // The folder is listed through the system itself, not through platform_, so a probe file left
    // by any of the four calls above would raise the count.
    HANDLE search = FindFirstFileW((folder_ + L"*").c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    // FindFirstFileW has already filled in the first entry, so the body runs before the search
    // moves on. Names with a leading dot are passed over because the listing includes "." and
    // "..".
    do {
        if (found.cFileName[0] != L'.') ++entries;
    } while (FindNextFileW(search, &found));
    FindClose(search);
    EXPECT_EQ(entries, 1);  // the file alone
}

TEST_F(WindowsPlatformTest, SymbolicLinksAreFollowed) {
    const std::wstring target = folder_ + L"target.ini";
    files_.WriteFile(target, "x");
    files_.MakeFolder(folder_ + L"folder");
    const std::wstring probe = folder_ + L"probe-link";
    // A successful call is not enough, so the probe's attributes must also show a reparse point.
    // The last test is needed because INVALID_FILE_ATTRIBUTES has all its bits set: a failed query
    // would pass the check of the single bit.
    if (!CreateSymbolicLinkW(probe.c_str(), target.c_str(), SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) ||
        (GetFileAttributesW(probe.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT) == 0 ||
        GetFileAttributesW(probe.c_str()) == INVALID_FILE_ATTRIBUTES) {
        GTEST_SKIP() << "this system makes no symbolic links here (Wine 8 only pretends to; Windows needs "
                        "Developer Mode or the privilege)";
    }
    struct Case {
        const char* name;
        const wchar_t* link;
        const wchar_t* target;
        DWORD flags;
        bool exists;
    } cases[] = {
        {"file link to a file", L"to-file", L"target.ini", 0, true},
        {"dangling file link", L"dangling", L"gone.ini", 0, false},
        // A file link may point at a folder; its own attributes don't say so.
        {"file link to a folder", L"file-link-to-folder", L"folder", 0, false},
        {"folder link to a folder", L"folder-link", L"folder", SYMBOLIC_LINK_FLAG_DIRECTORY, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring link = folder_ + c.link;
        // Windows creates a link whose target is missing, so this must succeed for the dangling
        // row too. The directory flag sets the kind of link, whatever the target is, which is how
        // a file link can point at a folder.
        ASSERT_TRUE(CreateSymbolicLinkW(link.c_str(), (folder_ + c.target).c_str(),
                                        c.flags | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE));
        EXPECT_EQ(platform_.FileExists(Narrow(link)), c.exists);
    }
}

TEST_F(WindowsPlatformTest, OsMajorVersionIsTheSystemsNotTheCompatibilityCap) {
    // GetVersionExW answers at most 6.2 (Windows 8) to a program without a
    // compatibility manifest; the version test needs the real number.
    OSVERSIONINFOW legacy{};
    // GetVersionExW fails unless the structure's size is filled in before the call.
    legacy.dwOSVersionInfoSize = sizeof(legacy);
    ASSERT_TRUE(GetVersionExW(&legacy));
    // The legacy answer is only a lower bound: on Windows 10 it may say 6 where the platform must
    // say 10.
    EXPECT_GE(platform_.OsMajorVersion(), static_cast<int>(legacy.dwMajorVersion));
    EXPECT_GE(platform_.OsMajorVersion(), 5);
    // The Wine leg runs once as Windows 10 and once as Windows XP, and says which.
    if (const char* expected = std::getenv("AC_EXPECT_OS_MAJOR")) {
        // The two bounds above would accept a capped 6 on Windows 10. With the variable set to
        // "10" only an exact 10 passes.
        EXPECT_EQ(platform_.OsMajorVersion(), std::atoi(expected))
            << "GetVersionExW says " << legacy.dwMajorVersion << "." << legacy.dwMinorVersion;
    }
}

TEST_F(WindowsPlatformTest, MissingSettingsGiveTheCallersFallbackExactly) {
    // The profile functions strip trailing blanks from a default they are given.
    const std::string fallback = " CONFIG.GDB \t ";
    // The file has the section but no "File" key, and "pwd" is there with nothing after the equals
    // sign. An empty value counts as present, so that row expects "" and not the fallback.
    const std::string file = Write(L"config.ini", "[Database]\r\nhost=srv\r\npwd=\r\n");
    struct Case {
        const char* name;
        std::string path;
        const char* section;
        const char* key;
        std::string value;
    } cases[] = {
        {"missing file", Narrow(folder_) + "missing.ini", "Database", "File", fallback},
        {"folder instead of a file", Folder(L"folder.ini"), "Database", "File", fallback},
        {"missing section", file, "Other", "host", fallback},
        {"missing key", file, "Database", "File", fallback},
        {"key present", file, "Database", "host", "srv"},
        {"key present with an empty value", file, "Database", "pwd", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The result is used at once, so OpenSettings must give an object even for a missing file
        // or a folder; the absence shows only when a key is read.
        EXPECT_EQ(platform_.OpenSettings(c.path)->ReadString(c.section, c.key, fallback), c.value);
    }
}

TEST_F(WindowsPlatformTest, SettingsNamedWithoutFolderAreReadFromTheWindowsFolder) {
    // The test writes config.ini into the real Windows folder, so the requirement comes before
    // anything is touched.
    AC_REQUIRE_DISPOSABLE_SYSTEM();
    const std::wstring windowsFolder = windows_test::WindowsFolder();
    EXPECT_EQ(platform_.WindowsFolder(), Narrow(windowsFolder));
    files_.WriteFile(windowsFolder + L"config.ini", "[Database]\r\nFile=in the Windows folder\r\n");
    Write(L"config.ini", "[Database]\r\nFile=in the current directory\r\n");
    // Both files hold the same key with different texts, so the value read tells which one was
    // opened. FileExists, given the same bare name, looks in the current directory instead.
    windows_test::CurrentDirectoryScope inFolder(folder_);

    EXPECT_EQ(platform_.OpenSettings("config.ini")->ReadString("Database", "File", ""), "in the Windows folder");
}

// One uninstall entry per row, under a name of the tests' own.
struct InstallLocationCase {
    // The name also becomes part of the registry key, so it must be unique among the rows and fit
    // for a key's name.
    const char* name;
    RegistryView view;
    std::optional<DWORD> type;  // nullopt: the key has no "InstallLocation"
    std::string bytes;
    // nullopt means that the key itself is not found, while Kind::Missing means that the key is
    // there without the value.
    std::optional<RegistryText> expected;
};

void PrintTo(const InstallLocationCase& row, std::ostream* out) { *out << row.name; }

using Kind = RegistryText::Kind;

// Bytes with zeros inside are given with an explicit length, since a plain literal would end at
// the first zero: 4 for the DWORD, and 6 for the multi-text, which counts C, colon, backslash, A,
// backslash and the inner null. The row for expandable text expects the system drive to be C. The
// last row has the same bytes as the first and differs only in its view.
const InstallLocationCase kInstallLocationCases[] = {
    {"Text", RegistryView::Bits32, REG_SZ, RegistryTextBytes(L"C:\\Apps\\Orvanto\\"),
     RegistryText{Kind::Text, "C:\\Apps\\Orvanto\\"}},
    // An installer that writes "%SystemDrive%\..." means the folder it names.
    {"ExpandableTextIsExpanded", RegistryView::Bits32, REG_EXPAND_SZ,
     RegistryTextBytes(L"%SystemDrive%\\Morvessa\\"), RegistryText{Kind::Text, "C:\\Morvessa\\"}},
    {"ExpandableTextNamingNoVariableStays", RegistryView::Bits32, REG_EXPAND_SZ,
     RegistryTextBytes(L"%AcTestNoSuchVariable%\\M\\"), RegistryText{Kind::Text, "%AcTestNoSuchVariable%\\M\\"}},
    {"PlainTextIsNotExpanded", RegistryView::Bits32, REG_SZ, RegistryTextBytes(L"%SystemDrive%\\M\\"),
     RegistryText{Kind::Text, "%SystemDrive%\\M\\"}},
    {"TextStoredWithoutTerminator", RegistryView::Bits32, REG_SZ, RegistryTextBytes(L"C:\\Q\\", false),
     RegistryText{Kind::Text, "C:\\Q\\"}},
    {"TextLongerThanAFirstRead", RegistryView::Bits32, REG_SZ, RegistryTextBytes(std::wstring(300, L'L')),
     RegistryText{Kind::Text, std::string(300, 'L')}},
    {"TextOutsideAsciiInTheAnsiCodePage", RegistryView::Bits32, REG_SZ, RegistryTextBytes(L"C:\\Citt\u00E0\\"),
     RegistryText{Kind::Text, Narrow(L"C:\\Citt\u00E0\\")}},
    {"EmptyText", RegistryView::Bits32, REG_SZ, RegistryTextBytes(L""), RegistryText{Kind::Text, ""}},
    {"NoValue", RegistryView::Bits32, std::nullopt, "", RegistryText{Kind::Missing, ""}},
    {"DwordIsNotText", RegistryView::Bits32, REG_DWORD, std::string("\x01\0\0\0", 4),
     RegistryText{Kind::NotText, ""}},
    {"MultiTextIsNotText", RegistryView::Bits32, REG_MULTI_SZ, RegistryTextBytes(std::wstring(L"C:\\A\\\0", 6)),
     RegistryText{Kind::NotText, ""}},
    {"BinaryIsNotText", RegistryView::Bits32, REG_BINARY, "C:\\", RegistryText{Kind::NotText, ""}},
    {"KeyOnlyInThe64BitViewIsAbsent", RegistryView::Bits64, REG_SZ, RegistryTextBytes(L"C:\\Apps\\Orvanto\\"),
     std::nullopt},
};

class ReadInstallLocationTest : public ::testing::TestWithParam<InstallLocationCase> {
protected:
    void SetUp() override { AC_REQUIRE_DISPOSABLE_SYSTEM(); }
    WindowsPlatform platform_;
};

TEST_P(ReadInstallLocationTest, ReadsTheValueInThe32BitView) {
    const InstallLocationCase& row = GetParam();
    // Where the system has a single view, a key made for the 64-bit one would be found by the
    // read, so that row means something only with two.
    if (row.view == RegistryView::Bits64) {
        AC_REQUIRE_TWO_REGISTRY_VIEWS();
    }
    const std::string name = std::string("AcTest_") + row.name + "_is1";
    // The key is a local that lives until after the read below. Without a type it stays without a
    // value, which is the NoValue row.
    windows_test::ScratchUninstallKey key(windows_test::Wide(name), row.view);
    if (row.type) key.SetInstallLocation(*row.type, row.bytes);

    EXPECT_EQ(platform_.ReadInstallLocation("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + name),
              row.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadInstallLocationTest, ::testing::ValuesIn(kInstallLocationCases), CaseName());

// Nothing is written here, so no disposable system is required. The key's name follows the pattern
// of the rows above, so no row may be called "NeverMade".
TEST(WindowsPlatformRegistryTest, MissingKeyIsAbsent) {
    EXPECT_EQ(WindowsPlatform().ReadInstallLocation(
                  "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\AcTest_NeverMade_is1"),
              std::nullopt);
}

}  // namespace
