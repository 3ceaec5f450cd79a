#include "platform/ProgramText.h"
#include "platform/Utf8Text.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "support/CaseName.h"

namespace {

struct Utf8Case {
    const char* name;
    std::string bytes;
    bool utf8BeyondAscii;
};

void PrintTo(const Utf8Case& row, std::ostream* out) { *out << row.name; }

class IsUtf8BeyondAsciiTest : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(IsUtf8BeyondAsciiTest, TellsUtf8FromACodePage) {
    EXPECT_EQ(IsUtf8BeyondAscii(GetParam().bytes), GetParam().utf8BeyondAscii);
}

const Utf8Case kUtf8Cases[] = {
    {"AsciiAloneIsNotBeyond", "No such file or directory", false},
    {"AccentedInUtf8", "Societ\xC3\xA0 Nuova/manca \xC3\xA8.fdb", true},
    {"AccentedInWindows1252", "Societ\xE0 Nuova/manca \xE8.fdb", false},
    {"ThreeAndFourByteForms", "\xE2\x82\xAC \xF0\x9F\x98\x80", true},
    {"CutShort", "Societ\xC3", false},
    {"OverlongSlash", "\xC0\xAF", false},
    {"Surrogate", "\xED\xA0\x80", false},
    {"PastTheLastCodePoint", "\xF4\x90\x80\x80", false},
    {"LoneContinuation", "\x80", false},
};

INSTANTIATE_TEST_SUITE_P(Cases, IsUtf8BeyondAsciiTest, ::testing::ValuesIn(kUtf8Cases), CaseName());

// What a Linux server in UTF-8 and a Windows server in Windows-1252 write
// into the client's message: the same letters in the program's text.
TEST(ProgramTextFromServerTextTest, ReadsEitherServersEncoding) {
    const std::string utf8 = "I/O error during \"open\" operation for file \"Societ\xC3\xA0 Nuova/manca \xC3\xA8.fdb\"";
    const std::string windows1252 = "I/O error during \"open\" operation for file \"Societ\xE0 Nuova/manca \xE8.fdb\"";
    const std::string program = ProgramTextFromWindows1252(windows1252);
    EXPECT_EQ(ProgramTextFromServerText(utf8), program);
    EXPECT_EQ(ProgramTextFromServerText(windows1252), program);
    EXPECT_EQ(ProgramTextFromServerText("-Error while trying to open file"), "-Error while trying to open file");
}

// The program's own words are written in UTF-8: on Windows its text is the code page's.
TEST(ProgramTextFromUtf8Test, GivesTheProgramsOwnWordsInItsText) {
    EXPECT_EQ(ProgramTextFromUtf8("il file non c'\xC3\xA8"), ProgramTextFromWindows1252("il file non c'\xE8"));
}

#ifdef _WIN32
// A letter the code page lacks becomes its default character, never a look-alike.
TEST(ProgramTextFromServerTextTest, ALetterOutsideTheCodePageIsNoLookAlike) {
    EXPECT_EQ(ProgramTextFromServerText("\xC5\x81\xC3\xB3""d\xC5\xBA.fdb"), "?\xF3" "d?.fdb");
}
#endif

}  // namespace
