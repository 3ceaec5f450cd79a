#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "config/dbNameUtils.h"
#include "support/CaseName.h"
#include "support/FakePlatform.h"

#ifndef _WIN32
#include "platform/PosixPlatform.h"
#endif

namespace {

// The rules the readings name databases by: Orvanto's (localhost for an empty
// host on newer systems), the installations' (never a host of its own), and
// that with the program folder in place of its "database" folder.
enum class Builder { Name, NameEx, NameExNoFolder };

struct NameCase {
    const char* name;
    Builder builder;
    // Applied by the Windows suite. The POSIX rows hold 0, as that suite leaves the real
    // platform's version alone.
    int osMajorVersion;
    std::string host;
    std::string file;
    // With host "srv", 0 gives "srv:", 1 gives "\\srv\", 2 gives "srv@", and another code,
    // negative ones included, gives "srv" with no separator.
    int32_t protocol;
    // In the POSIX rows it may hold the marker "<folder>", replaced before comparing.
    std::string expected;
};

// Failure messages name the row instead of dumping its bytes.
void PrintTo(const NameCase& row, std::ostream* out) { *out << row.name; }

std::string Build(const Platform& platform, const NameCase& c) {
    switch (c.builder) {
        case Builder::Name: return BuildDatabaseName(c.host, c.file, c.protocol, DatabaseNaming::Orvanto(platform));
        case Builder::NameEx:
            return BuildDatabaseName(c.host, c.file, c.protocol, DatabaseNaming::Installation(platform));
        case Builder::NameExNoFolder:
            return BuildDatabaseName(c.host, c.file, c.protocol, DatabaseNaming{platform.ProgramFolder(), false});
    }
    return std::string();
}

// Windows with the program in C:\Prog\.
class WindowsDatabaseNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(WindowsDatabaseNameTest, ComposesConnectionString) {
    FakePlatform platform;
    // Set before building, since the version decides what an empty host becomes.
    platform.osMajorVersion = GetParam().osMajorVersion;
    EXPECT_EQ(Build(platform, GetParam()), GetParam().expected);
}

// The two builders part ways on an empty host. BuildDatabaseName on version 6 takes "localhost"
// and also resets the protocol to 0, so code 7 still yields "localhost:" and not "localhost"
// alone; BuildDatabaseNameEx adds no server part, whatever the code. A file with a slash or
// backslash counts as a path and is kept as written, so "localhost:C:\X\config.fdb" with host
// "srv" ends up with both server parts.
const NameCase kWindowsCases[] = {
    // Server part by protocol code.
    {"TcpIp", Builder::Name, 6, "srv", "D:\\dati\\CONFIG.GDB", 0, "srv:D:\\dati\\CONFIG.GDB"},
    {"NamedPipes", Builder::Name, 6, "srv", "D:\\dati\\CONFIG.GDB", 1, "\\\\srv\\D:\\dati\\CONFIG.GDB"},
    {"Spx", Builder::Name, 6, "srv", "D:\\dati\\CONFIG.GDB", 2, "srv@D:\\dati\\CONFIG.GDB"},
    {"OtherCodeHostAlone", Builder::Name, 6, "srv", "CONFIG.GDB", 7, "srvC:\\Prog\\database\\CONFIG.GDB"},
    {"NegativeCodeHostAlone", Builder::Name, 6, "srv", "CONFIG.GDB", -1, "srvC:\\Prog\\database\\CONFIG.GDB"},
    {"ExNamedPipes", Builder::NameEx, 6, "srv", "x.fdb", 1, "\\\\srv\\C:\\Prog\\database\\x.fdb"},
    // An empty host: "localhost" by TCP/IP after version 5, in BuildDatabaseName only.
    {"EmptyHostVersion6IsLocalhost", Builder::Name, 6, "", "CONFIG.GDB", 0,
     "localhost:C:\\Prog\\database\\CONFIG.GDB"},
    {"EmptyHostLaterVersionIsLocalhost", Builder::Name, 10, "", "CONFIG.GDB", 0,
     "localhost:C:\\Prog\\database\\CONFIG.GDB"},
    {"EmptyHostVersion5IsLocalPath", Builder::Name, 5, "", "CONFIG.GDB", 1, "C:\\Prog\\database\\CONFIG.GDB"},
    {"LocalhostResetsNamedPipesToTcpIp", Builder::Name, 6, "", "CONFIG.GDB", 1,
     "localhost:C:\\Prog\\database\\CONFIG.GDB"},
    {"LocalhostResetsOtherCodeToTcpIp", Builder::Name, 6, "", "CONFIG.GDB", 7,
     "localhost:C:\\Prog\\database\\CONFIG.GDB"},
    {"ExEmptyHostVersion6IsLocalPath", Builder::NameEx, 6, "", "config.fdb", 0, "C:\\Prog\\database\\config.fdb"},
    {"ExEmptyHostVersion5IsLocalPath", Builder::NameEx, 5, "", "config.fdb", 0, "C:\\Prog\\database\\config.fdb"},
    {"ExEmptyHostIgnoresNamedPipes", Builder::NameEx, 6, "", "CONFIG.GDB", 1, "C:\\Prog\\database\\CONFIG.GDB"},
    // Paths and bare names.
    {"SlashPathUsedAsWritten", Builder::Name, 6, "srv", "/opt/db/config.fdb", 0, "srv:/opt/db/config.fdb"},
    {"RelativePathUsedAsWritten", Builder::Name, 5, "", "db\\CONFIG.GDB", 0, "db\\CONFIG.GDB"},
    {"FileWithServerPartCountsAsPath", Builder::Name, 6, "srv", "localhost:C:\\X\\config.fdb", 0,
     "srv:localhost:C:\\X\\config.fdb"},
    {"ExFileWithServerPartUnchanged", Builder::NameEx, 6, "", "localhost:C:\\X\\Database\\config.fdb", 0,
     "localhost:C:\\X\\Database\\config.fdb"},
    {"EmptyFileEndsWithDatabaseFolder", Builder::Name, 5, "", "", 0, "C:\\Prog\\database\\"},
    {"EmptyFileWithLocalhost", Builder::Name, 6, "", "", 0, "localhost:C:\\Prog\\database\\"},
    {"ExWithoutFolderUsesProgramFolder", Builder::NameExNoFolder, 6, "srv", "config.fdb", 0,
     "srv:C:\\Prog\\config.fdb"},
    {"ExWithoutFolderKeepsPath", Builder::NameExNoFolder, 6, "", "D:\\x.fdb", 0, "D:\\x.fdb"},
};

INSTANTIATE_TEST_SUITE_P(Cases, WindowsDatabaseNameTest, ::testing::ValuesIn(kWindowsCases), CaseName());

TEST(DatabaseNameInFolderTest, PlacesBareNamesInTheGivenFolderWithTheLocalhostRule) {
    FakePlatform platform;
    const std::string folder = "C:\\Zorv\\Orvanto\\database\\";
    EXPECT_EQ(BuildDatabaseName("", "CONFIG.GDB", 1, DatabaseNaming::Orvanto(platform, folder)),
              "localhost:C:\\Zorv\\Orvanto\\database\\CONFIG.GDB");
    EXPECT_EQ(BuildDatabaseName("srv", "D:\\x.gdb", 2, DatabaseNaming::Orvanto(platform, folder)), "srv@D:\\x.gdb");
    platform.osMajorVersion = 5;
    EXPECT_EQ(BuildDatabaseName("", "CONFIG.GDB", 0, DatabaseNaming::Orvanto(platform, folder)),
              "C:\\Zorv\\Orvanto\\database\\CONFIG.GDB");
}

#ifndef _WIN32
// The real POSIX platform: its program folder ends with "/" and the database
// folder is "database/".
class PosixDatabaseNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(PosixDatabaseNameTest, ComposesConnectionString) {
    PosixPlatform platform;
    // Depends on where the test program is, so the rows can't spell it out.
    std::string folder = platform.ProgramFolder();
    // Fatal checks, as the comparison below makes no sense without them:
    // "<folder>database/config.fdb" supplies no slash between the folder and the rest.
    ASSERT_EQ(folder.front(), '/');
    ASSERT_EQ(folder.back(), '/');
    // "<folder>" in the expected text stands for the program folder.
    std::string expected = GetParam().expected;
    size_t at = expected.find("<folder>");
    // The marker is 8 characters long. With the folder /opt/x/, "srv@<folder>config.fdb" becomes
    // "srv@/opt/x/config.fdb"; a row without the marker, such as HostWithAbsolutePath, is compared
    // unchanged.
    if (at != std::string::npos) expected.replace(at, 8, folder);
    EXPECT_EQ(Build(platform, GetParam()), expected);
}

// The first row shows the "localhost" rule at work on the real platform too, including the reset
// of code 1 to TCP/IP.
const NameCase kPosixCases[] = {
    {"EmptyHostIsLocalhost", Builder::Name, 0, "", "CONFIG.GDB", 1, "localhost:<folder>database/CONFIG.GDB"},
    {"HostWithAbsolutePath", Builder::Name, 0, "srv", "/var/db/config.fdb", 0, "srv:/var/db/config.fdb"},
    {"ExBareNameInDatabaseFolder", Builder::NameEx, 0, "", "config.fdb", 0, "<folder>database/config.fdb"},
    {"ExWithoutFolder", Builder::NameExNoFolder, 0, "srv", "config.fdb", 2, "srv@<folder>config.fdb"},
};

INSTANTIATE_TEST_SUITE_P(Cases, PosixDatabaseNameTest, ::testing::ValuesIn(kPosixCases), CaseName());
#endif

}  // namespace
