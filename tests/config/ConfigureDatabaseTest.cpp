/*
 * Checks how ConfigureDatabase turns the program folder's config.ini into a database name and a
 * parameter list. Each test first changes the fake platform (its version, current directory or
 * files) and then calls Configure, which reads it at that moment. The single tests cover defaults
 * and the choice of file; the table covers how the file's text is parsed, and its fixture extends
 * the plain one to share the same platform and call.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "config/dbNameUtils.h"
#include "support/FakePlatform.h"
#include "support/CaseName.h"

namespace {

using Lines = std::vector<std::string>;

const std::string kDefaultPassword = "plinthova";
const std::string kLocalConfig = "C:\\Prog\\config.ini";
// No "File" means CONFIG.GDB, a bare name placed in the program folder's "database"; no host on
// version 6 means "localhost:" in front.
const std::string kDefaultName = "localhost:C:\\Prog\\database\\CONFIG.GDB";
const Lines kDefaultParams = {"user_name=SYSDBA", "password=plinthova"};

class ConfigureDatabaseTest : public ::testing::Test {
protected:
    // Hands over the platform as it is now, so a test must finish its changes before calling this.
    ConnectionSettings Configure() { return ConfigureDatabase(platform_, kDefaultPassword); }

    FakePlatform platform_;
};

TEST_F(ConfigureDatabaseTest, WithoutLocalConfigEveryValueIsDefault) {
    EXPECT_EQ(Configure(), (ConnectionSettings{kDefaultName, kDefaultParams}));
    // The path is recorded as opened although no such file was added.
    EXPECT_EQ(platform_.openedSettings, Lines{kLocalConfig});
}

TEST_F(ConfigureDatabaseTest, ReadsTheProgramFoldersFileNotTheCurrentDirectorys) {
    platform_.currentDirectory = "C:\\Work";
    // Had this file been read, its host would show up in the name in place of "localhost".
    platform_.AddSettingsFile("C:\\Work\\config.ini", "[Database]\nhost=elsewhere\n");
    EXPECT_EQ(Configure().databaseName, kDefaultName);
}

TEST_F(ConfigureDatabaseTest, UsesEveryKeyOfAFullFile) {
    platform_.AddSettingsFile(kLocalConfig,
                              "[Database]\nprotocollo=1\nFile=D:\\dati\\X.GDB\nhost=srv\n"
                              "user=ADMIN\npwd=secret\nruolo=RDB$ADMIN\n");
    EXPECT_EQ(Configure(), (ConnectionSettings{"\\\\srv\\D:\\dati\\X.GDB",
                                               {"user_name=ADMIN", "password=secret", "sql_role_name=RDB$ADMIN"}}));
}

TEST_F(ConfigureDatabaseTest, Version5WithoutHostIsALocalPath) {
    // Must come before Configure, as the version decides whether a missing host becomes
    // "localhost:".
    platform_.osMajorVersion = 5;
    EXPECT_EQ(Configure().databaseName, "C:\\Prog\\database\\CONFIG.GDB");
}

// What a local config.ini's text makes of the connection.
struct FileCase {
    const char* name;
    // The file's raw bytes. It is a std::string because the UTF-16 rows contain zero bytes, at
    // which a C string would end.
    std::string text;
    std::string expectedName;
    Lines expectedParams;
};

// Failure messages name the row instead of dumping its bytes.
void PrintTo(const FileCase& row, std::ostream* out) { *out << row.name; }

// Takes WithParamInterface rather than TestWithParam, since ConfigureDatabaseTest already derives
// from ::testing::Test and a second Test base would make the fixture ambiguous.
class LocalConfigFileTest : public ConfigureDatabaseTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(LocalConfigFileTest, SetsNameAndParams) {
    platform_.AddSettingsFile(kLocalConfig, GetParam().text);
    EXPECT_EQ(Configure(), (ConnectionSettings{GetParam().expectedName, GetParam().expectedParams}));
}

// Encodes ASCII text as UTF-16 with a byte order mark by pairing each character with a zero byte.
// "[" (5B) becomes FF FE 5B 00 in little-endian and FE FF 00 5B in big-endian. Characters beyond
// ASCII would come out wrong.
std::string Utf16(const std::string& ascii, bool bigEndian) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char c : ascii) {
        bytes += bigEndian ? '\0' : c;
        bytes += bigEndian ? c : '\0';
    }
    return bytes;
}

// The default file without its server part, to which rows add "srv:", "srv@" or "srv". It must be
// defined above the table, which joins strings from it at start-up.
const std::string kSrvDefaultFile = "C:\\Prog\\database\\CONFIG.GDB";

// "0x2", "$2" and "x2" all read as 2 and give "srv@"; text that isn't a number gives 0, hence
// "srv:". The quotes around "2 " keep a blank that would otherwise be trimmed. In
// FirstOfDuplicatesWins the second [database] section still supplies the host, so sections of the
// same name add up and just the repeated "user" is ignored.
const FileCase kFileCases[] = {
    {"EmptyPwdIsEmptyPassword", "[Database]\npwd=\n", kDefaultName, {"user_name=SYSDBA", "password="}},
    {"EmptyRuoloAddsNoRole", "[Database]\nruolo=\n", kDefaultName, kDefaultParams},
    {"ProtocolZeroXHex", "[Database]\nhost=srv\nprotocollo=0x2\n", "srv@" + kSrvDefaultFile, kDefaultParams},
    {"ProtocolDollarHex", "[Database]\nhost=srv\nprotocollo=$2\n", "srv@" + kSrvDefaultFile, kDefaultParams},
    {"ProtocolXHex", "[Database]\nhost=srv\nprotocollo=x2\n", "srv@" + kSrvDefaultFile, kDefaultParams},
    {"ProtocolNotNumericIsZero", "[Database]\nhost=srv\nprotocollo=abc\n", "srv:" + kSrvDefaultFile,
     kDefaultParams},
    {"ProtocolMinusOneHostAlone", "[Database]\nhost=srv\nprotocollo=-1\n", "srv" + kSrvDefaultFile,
     kDefaultParams},
    {"ProtocolWithTrailingBlankIsZero", "[Database]\nhost=srv\nprotocollo=\"2 \"\n", "srv:" + kSrvDefaultFile,
     kDefaultParams},
    {"NamesIgnoreCase", "[DATABASE]\nFILE=other.gdb\nUSER=u\n", "localhost:C:\\Prog\\database\\other.gdb",
     {"user_name=u", "password=plinthova"}},
    {"LongPasswordCutTo2047", "[Database]\npwd=" + std::string(3000, 'k') + "\n", kDefaultName,
     {"user_name=SYSDBA", "password=" + std::string(2047, 'k')}},
    {"Utf16LittleEndian", Utf16("[Database]\r\nhost=srv\r\nruolo=R\r\n", false), "srv:" + kSrvDefaultFile,
     {"user_name=SYSDBA", "password=plinthova", "sql_role_name=R"}},
    {"Utf16BigEndian", Utf16("[Database]\r\nhost=srv\r\nruolo=R\r\n", true), "srv:" + kSrvDefaultFile,
     {"user_name=SYSDBA", "password=plinthova", "sql_role_name=R"}},
    {"QuotesRemoved", "[Database]\nFile=\"D:\\My Data\\x.gdb\"\npwd='a b'\n", "localhost:D:\\My Data\\x.gdb",
     {"user_name=SYSDBA", "password=a b"}},
    {"BlanksAndTabsIgnored", " [ Database ]\n\thost \t=\t srv \t\n  user = u \n", "srv:" + kSrvDefaultFile,
     {"user_name=u", "password=plinthova"}},
    {"CommentedKeysIgnored", "[Database]\n;host=srv\n ; pwd=x\n", kDefaultName, kDefaultParams},
    {"FirstOfDuplicatesWins", "[Database]\nuser=first\n[Other]\nuser=other\n[database]\nuser=second\nhost=srv\n",
     "srv:" + kSrvDefaultFile, {"user_name=first", "password=plinthova"}},
    {"LineWithoutEqualsIgnored", "[Database]\nhost srv\nuser=u\n", kDefaultName,
     {"user_name=u", "password=plinthova"}},
    {"KeysOfOtherSectionsIgnored", "[Server]\nhost=srv\npwd=x\n", kDefaultName, kDefaultParams},
};

// Runs the parameterised test once per row; the plain tests of the base fixture aren't repeated
// for this suite.
INSTANTIATE_TEST_SUITE_P(Cases, LocalConfigFileTest, ::testing::ValuesIn(kFileCases), CaseName());

}  // namespace
