#include "app/run/QuotedArgument.h"

#include <gtest/gtest.h>

#include "support/CaseName.h"

namespace {

// What the log's "Riga di comando:" shows of a command line.
struct LoggedCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string shown;
};

const LoggedCase kLoggedCases[] = {
    {"SwitchesStayAsTyped", {"/VERYSILENT", "/DATABASE=srv:C:\\pwd\\Config.GDB", "/USER=parola"},
     "/VERYSILENT /DATABASE=srv:C:\\pwd\\Config.GDB /USER=parola"},
    {"AnArgumentWithABlankIsQuoted", {"--log=/tmp/a b.log"}, "\"--log=/tmp/a b.log\""},
    {"APasswordsValueIsStarred", {"--verysilent", "-PASSWORD=Sekr3t"}, "--verysilent -PASSWORD=***"},
    {"AfterAColonToo", {"/Pwd:Sekr3t"}, "/Pwd:***"},
    {"AfterABlankInsideTheArgument", {"/PASSWORD Sekr3t"}, "\"/PASSWORD ***\""},
    {"APasswordNameWithoutAValueStays", {"\xE2\x80\x93password"}, "\xE2\x80\x93password"},
};

class LoggedCommandLineTest : public testing::TestWithParam<LoggedCase> {};

TEST_P(LoggedCommandLineTest, ShowsNoPassword) {
    EXPECT_EQ(LoggedCommandLine(GetParam().arguments), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Cases, LoggedCommandLineTest, testing::ValuesIn(kLoggedCases), CaseName());

// Names that only look like a password's, and a password word after the
// name, leave an argument quoted whole.
TEST(QuotedArgumentTest, OtherArgumentsAreQuotedWhole) {
    for (const char* argument : {"Passaggi\\Config.gdb", "--passo=3", "/compasso", "C:\\Password\\x.gdb", "/user=pwd"}) {
        SCOPED_TRACE(argument);
        EXPECT_FALSE(NamesPassword(argument));
        EXPECT_EQ(QuotedArgument(argument), argument);
    }
    EXPECT_EQ(QuotedArgument("x\ny"), "x\\ny");
}

}  // namespace
