/*
 * Runs PosixPlatform against a real file system: paths, links, environment variables, and settings
 * files that may be missing, blocked, huge or garbage. The fixture gives each test a fresh folder
 * and enters it; Write, Folder and Link fill that folder and return full paths, which the tests
 * hand to platform_. Settings go through OpenSettings and ReadString, where getting the fallback
 * back means the key was not found. The current directory and the environment belong to the whole
 * process, so these tests can't run side by side in threads.
 */
#include "platform/PosixPlatform.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

// Resolves links and drops a trailing slash, so two spellings of one folder compare equal; a path
// that can't be resolved gives an empty string.
std::string RealPath(const std::string& path) {
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : std::string();
}

// A fresh folder per test, made the current directory for the test's length,
// so relative names and literal "C:\..." names land inside it.
class PosixPlatformTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "ac_platform_XXXXXX";
        // mkdtemp writes the chosen name over the X's, so it needs the string's own writable
        // buffer, and pattern holds the real path afterwards.
        ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
        // The system reports the current directory without links, so the folder is resolved too;
        // otherwise a linked temporary folder would fail the comparison with CurrentDirectory().
        folder_ = RealPath(pattern) + "/";
        // Has to be read before chdir, or TearDown would "return" to the folder it is about to
        // delete.
        previousDirectory_ = platform_.CurrentDirectory();
        ASSERT_EQ(chdir(folder_.c_str()), 0);
    }

    // Leaves the folder before deleting it: a process whose current directory is gone can't ask
    // for its path, which the next SetUp does.
    void TearDown() override {
        ASSERT_EQ(chdir(previousDirectory_.c_str()), 0);
        std::string command = "rm -rf '" + folder_ + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }

    // The stream is a temporary that closes at the end of its statement, so the bytes are in the
    // file before the path is returned. The name is simply appended: backslashes and colons are
    // ordinary characters of one file name here.
    std::string Write(const std::string& name, const std::string& bytes) const {
        std::string path = folder_ + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    std::string Folder(const std::string& name) const {
        std::string path = folder_ + name;
        EXPECT_EQ(mkdir(path.c_str(), 0755), 0);
        return path;
    }

    // symlink doesn't look at its target, so the same helper makes dangling links.
    std::string Link(const std::string& name, const std::string& target) const {
        std::string path = folder_ + name;
        EXPECT_EQ(symlink(target.c_str(), path.c_str()), 0);
        return path;
    }

    // What a user gets from the settings at `path`.
    std::string ReadFile(const std::string& path, const std::string& key = "File") const {
        return platform_.OpenSettings(path)->ReadString("Database", key, "<default>");
    }

    PosixPlatform platform_;
    // Absolute, free of links and ending with "/", since names are appended to it directly.
    std::string folder_;
    std::string previousDirectory_;
};

TEST_F(PosixPlatformTest, ProgramFolderIsTheTestBinarysFolderEndingWithSlash) {
    std::string programFolder = platform_.ProgramFolder();
    ASSERT_FALSE(programFolder.empty());
    EXPECT_EQ(programFolder.back(), '/');
    EXPECT_EQ(RealPath(programFolder), RealPath(AC_TEST_BINARY_DIR));
    EXPECT_EQ(platform_.ProgramFileName(), "platform_tests");
    EXPECT_TRUE(platform_.FileExists(programFolder + platform_.ProgramFileName()));
}

TEST_F(PosixPlatformTest, StandsInForWindowsFacts) {
    EXPECT_GT(platform_.OsMajorVersion(), 5);
    EXPECT_EQ(platform_.WindowsFolder(), "");
    EXPECT_EQ(platform_.PathDelimiter(), '/');
    // Only the separators change; the letters keep their case.
    EXPECT_EQ(platform_.NativePath("Database\\Config.gdb"), "Database/Config.gdb");
    EXPECT_EQ(platform_.ReadInstallLocation("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Orvanto_is1"),
              std::nullopt);
    EXPECT_EQ(platform_.CurrentDirectory() + "/", folder_);
}

TEST_F(PosixPlatformTest, FileExistsFollowsLinksAndIgnoresFolders) {
    std::string file = Write("config.ini", "x");
    // Filling this table also creates the files, folders and links, so everything is in place
    // before the first check runs.
    struct Case {
        const char* name;
        std::string path;
        bool exists;
    } cases[] = {
        {"regular file", file, true},
        {"relative name in the current directory", "config.ini", true},
        {"folder", Folder("Orvanto.exe"), false},
        {"link to a file", Link("to-file", file), true},
        {"link to a folder", Link("to-folder", folder_ + "Orvanto.exe"), false},
        {"dangling link", Link("dangling", folder_ + "gone"), false},
        {"missing", folder_ + "missing.ini", false},
        {"empty path", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform_.FileExists(c.path), c.exists);
    }
}

TEST_F(PosixPlatformTest, DriveLetterPathsNeverExist) {
    // To POSIX these are plain relative names; a file by that name must not
    // pass for the Windows place.
    Write("C:\\Zorv\\Orvanto\\config.ini", "[Database]\nFile=x\n");
    // The form without a backslash after the colon: the letter and colon alone must be enough to
    // refuse the name.
    Write("c:config.ini", "[Database]\nFile=x\n");
    EXPECT_FALSE(platform_.FileExists("C:\\Zorv\\Orvanto\\config.ini"));
    EXPECT_FALSE(platform_.FileExists("c:config.ini"));
    EXPECT_EQ(ReadFile("C:\\Zorv\\Orvanto\\config.ini"), "<default>");
}

TEST_F(PosixPlatformTest, NameWithoutFolderMeansTheMissingWindowsFolder) {
    Write("config.ini", "[Database]\nFile=x\n");
    // Windows profile functions look for a bare name in the Windows folder, and WindowsFolder() is
    // empty here, so the file in the current directory must not be used. Any folder part, even
    // "./", makes it an ordinary path. FileExists differs: it does accept the bare name.
    EXPECT_EQ(ReadFile("config.ini"), "<default>");
    EXPECT_EQ(ReadFile("./config.ini"), "x");
}

TEST_F(PosixPlatformTest, ReadsSettingsFileWithTheIniRules) {
    // UTF-16 LE with its byte-order mark and CR LF line ends.
    static const char kBytes[] = "\xFF\xFE[\0D\0A\0T\0A\0B\0A\0S\0E\0]\0\r\0\n\0"
                                 "p\0r\0o\0t\0o\0c\0o\0l\0l\0o\0=\0$\0" "2\0";
    // The explicit length keeps the zero bytes, at which a plain C string would end; the -1 drops
    // only the literal's own terminator. The literal is split before "2" because "\02" would be
    // read as a single octal escape.
    std::string path = Write("config.ini", std::string(kBytes, sizeof(kBytes) - 1));
    auto settings = platform_.OpenSettings(path);
    // "$2" is hexadecimal for 2, and the section is found although the file spells it in capitals.
    EXPECT_EQ(settings->ReadInteger("Database", "protocollo", 0), 2);
    EXPECT_EQ(settings->ReadString("Database", "File", "CONFIG.GDB"), "CONFIG.GDB");
}

// Files a user might have instead of settings: each read must end, with the
// default or with what the file does hold.
TEST_F(PosixPlatformTest, UnusableFilesGiveDefaults) {
    Write("target.ini", "[Database]\nFile=x\n");
    // A plain open for reading waits until a writer comes, so a reader without a guard would hang
    // the test instead of failing it.
    ASSERT_EQ(mkfifo((folder_ + "pipe.ini").c_str(), 0644), 0);
    struct Case {
        const char* name;
        std::string path;
    } cases[] = {
        {"missing", folder_ + "missing.ini"},
        {"folder", Folder("folder.ini")},
        {"dangling link", Link("dangling.ini", folder_ + "gone.ini")},
        {"named pipe without writer", folder_ + "pipe.ini"},
        {"empty", Write("empty.ini", "")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadFile(c.path), "<default>");
    }
    EXPECT_EQ(ReadFile(Link("link.ini", folder_ + "target.ini")), "x");
}

TEST_F(PosixPlatformTest, UnreadableFileGivesDefaults) {
    // Mode 0 doesn't stop root, so the file would be read and the expectation would fail.
    if (geteuid() == 0) GTEST_SKIP() << "root reads files whatever their mode";
    std::string path = Write("locked.ini", "[Database]\nFile=x\n");
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    EXPECT_EQ(ReadFile(path), "<default>");
}

TEST_F(PosixPlatformTest, BinaryJunkGivesDefaultsOrWhatItHolds) {
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(20240501);
    std::string junk(1 << 20, '\0');
    for (char& byte : junk) byte = static_cast<char>(random() & 0xFF);
    EXPECT_EQ(ReadFile(Write("junk.ini", junk)), "<default>");
    // The newline closes whatever line the junk leaves open, so the section header starts a line
    // of its own.
    EXPECT_EQ(ReadFile(Write("junk-then-settings.ini", junk + "\n[Database]\nFile=x\n")), "x");
}

TEST_F(PosixPlatformTest, HundredMegabyteValueIsCutAndLaterKeysStillRead) {
    std::string path = folder_ + "huge.ini";
    {
        // The inner block closes the stream, so the whole file is written before it is opened for
        // reading.
        std::ofstream out(path, std::ios::binary);
        out << "[Database]\nhost=srv\npwd=";
        std::string chunk(1 << 20, 'p');
        for (int i = 0; i < 100; ++i) out << chunk;
        out << "\nFile=end.gdb\n";
    }
    auto settings = platform_.OpenSettings(path);
    EXPECT_EQ(settings->ReadString("Database", "host", ""), "srv");
    // The value of 100 x 1048576 letters is cut to 2047. The rest of its line must be skipped, not
    // taken for new lines, or the File key below would be lost.
    EXPECT_EQ(settings->ReadString("Database", "pwd", ""), std::string(2047, 'p'));
    EXPECT_EQ(settings->ReadString("Database", "File", ""), "end.gdb");
    EXPECT_EQ(settings->ReadString("Database", "user", "SYSDBA"), "SYSDBA");
}

TEST_F(PosixPlatformTest, MillionLineFileKeepsFirstOccurrenceRule) {
    std::string path = folder_ + "long.ini";
    {
        std::ofstream out(path, std::ios::binary);
        out << "[Database]\nhost=first\n";
        for (int i = 0; i < 1000000; ++i) out << "key" << i << "=value" << i << "\n";
        // Repeats host, which must not replace the first one, and opens [Database] a second time,
        // whose new key must still be found.
        out << "host=last\nFile=end.gdb\n[Database]\nruolo=R\n";
    }
    auto settings = platform_.OpenSettings(path);
    EXPECT_EQ(settings->ReadString("Database", "host", ""), "first");
    EXPECT_EQ(settings->ReadString("Database", "key999999", ""), "value999999");
    EXPECT_EQ(settings->ReadString("Database", "File", ""), "end.gdb");
    EXPECT_EQ(settings->ReadString("Database", "ruolo", ""), "R");
    EXPECT_EQ(settings->ReadString("Database", "pwd", "default"), "default");
}

TEST_F(PosixPlatformTest, EnvironmentVariablesAreReadAsSetAndUnsetIsNothing) {
    ASSERT_EQ(setenv("AC_TEST_VARIABLE", "/var/stato", 1), 0);
    EXPECT_EQ(platform_.EnvironmentVariable("AC_TEST_VARIABLE"), "/var/stato");
    // Set but empty is a value of its own, distinct from the nullopt of an unset variable.
    ASSERT_EQ(setenv("AC_TEST_VARIABLE", "", 1), 0);
    EXPECT_EQ(platform_.EnvironmentVariable("AC_TEST_VARIABLE"), "");
    ASSERT_EQ(unsetenv("AC_TEST_VARIABLE"), 0);
    EXPECT_EQ(platform_.EnvironmentVariable("AC_TEST_VARIABLE"), std::nullopt);
}

TEST_F(PosixPlatformTest, CanCreateFilesInTriesAndLeavesNothingBehind) {
    EXPECT_TRUE(platform_.CanCreateFilesIn(folder_));
    EXPECT_TRUE(platform_.CanCreateFilesIn(folder_.substr(0, folder_.size() - 1)));  // without its "/"
    // A file where the folder should be, and a folder that isn't there.
    const std::string file = Write("file", "x");
    EXPECT_FALSE(platform_.CanCreateFilesIn(file));
    EXPECT_FALSE(platform_.CanCreateFilesIn(folder_ + "missing/"));
    EXPECT_FALSE(platform_.CanCreateFilesIn(""));
    std::string listing;
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) listing += entry.path().filename().string() + " ";
    // The order of a directory listing is unspecified, but one entry is expected: the test's own
    // file. A leftover trial file, or a "missing" folder made on the way, would show up here.
    EXPECT_EQ(listing, "file ");
}

}  // namespace
