// The program's text (the ANSI code page) to UTF-16 and back, on the real
// system. Cross-built and run under Wine by windows/test-under-wine.sh, or
// built on Windows.
#include "platform/Utf16Text.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/TextOutsideCodePage.h"
#include "support/CaseName.h"

using testing::AnyOf;
using testing::Eq;
using testing::HasSubstr;

namespace {

// Rows for code page 1252, the code page of the systems the program serves.
struct ConversionCase {
    const char* name;
    std::wstring text;
    testing::Matcher<const std::string&> programText;  // what ProgramTextFromUtf16 gives
    // Empty when the text converts exactly; else the letters the error names
    // and the text as the error shows it, each such letter by its code point.
    std::string names;
    std::string marked;
};

const ConversionCase kConversionCases[] = {
    {"Empty", L"", Eq(""), "", ""},
    {"AsciiPath", L"C:\\Prog\\x.gdb", Eq("C:\\Prog\\x.gdb"), "", ""},
    {"LettersOfTheCodePage", L"C:\\Citt\u00E0\\\u20AC F\u00E9nis.gdb", Eq("C:\\Citt\xE0\\\x80 F\xE9nis.gdb"), "", ""},
    {"QuestionMarkIsOneOfItsLetters", L"C:\\?\\x.gdb", Eq("C:\\?\\x.gdb"), "", ""},
    {"LookAlikesAreNeverMade", L"Z:\\tmp\\\u0141\u00F3d\u017A \u03A9mega\\x.gdb", Eq("Z:\\tmp\\?\xF3" "d? ?mega\\x.gdb"),
     "U+0141, U+017A, U+03A9", "Z:\\tmp\\<U+0141>\xF3" "d<U+017A> <U+03A9>mega\\x.gdb"},
    {"ALetterTwiceIsNamedOnce", L"\u0141\u00F3d\u017A\\\u0141\u00F3d\u017A.gdb", Eq("?\xF3" "d?\\?\xF3" "d?.gdb"),
     "U+0141, U+017A", "<U+0141>\xF3" "d<U+017A>\\<U+0141>\xF3" "d<U+017A>.gdb"},
    {"BeyondTheBasicPlane", L"C:\\\U0001F600.gdb", AnyOf(Eq("C:\\?.gdb"), Eq("C:\\??.gdb")), "U+1F600",
     "C:\\<U+1F600>.gdb"},
    {"LoneSurrogate", std::wstring(L"C:\\") + wchar_t(0xD800) + L".gdb", Eq("C:\\?.gdb"), "U+D800", "C:\\<U+D800>.gdb"},
};

class Utf16TextTest : public testing::TestWithParam<ConversionCase> {
protected:
    void SetUp() override {
        if (GetACP() != 1252) GTEST_SKIP() << "the rows are for code page 1252, not " << GetACP();
    }
};

TEST_P(Utf16TextTest, NeverGivesALookAlikeAndNamesTheLettersTheCodePageLacks) {
    const ConversionCase& c = GetParam();
    const std::string programText = ProgramTextFromUtf16(c.text);
    EXPECT_THAT(programText, c.programText);
    if (c.names.empty()) {
        EXPECT_EQ(ExactProgramTextFromUtf16(c.text), programText);
        EXPECT_EQ(Utf16FromProgramText(programText), c.text);
        return;
    }
    try {
        const std::string exact = ExactProgramTextFromUtf16(c.text);
        ADD_FAILURE() << "no error; the text became \"" << exact << "\"";
    } catch (const TextOutsideCodePage& error) {
        EXPECT_THAT(error.what(), HasSubstr(": " + c.names + " (qui tra < >: " + c.marked + ")."));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Utf16TextTest, testing::ValuesIn(kConversionCases), CaseName());

// The box a person reads for the path of the report: the letters, where they
// stand, and why they can't be used.
TEST(Utf16TextErrorTest, SaysWhichLettersCantBeUsedAndWhy) {
    if (GetACP() != 1252) GTEST_SKIP() << "the text is for code page 1252, not " << GetACP();
    try {
        ExactProgramTextFromUtf16(L"Z:\\tmp\\\u0141\u00F3d\u017A \u03A9mega\\x.gdb");
        ADD_FAILURE() << "no error";
    } catch (const TextOutsideCodePage& error) {
        EXPECT_STREQ(error.what(),
                     "Il percorso contiene lettere non ammesse: U+0141, U+017A, U+03A9 (qui tra < >: "
                     "Z:\\tmp\\<U+0141>\xF3" "d<U+017A> <U+03A9>mega\\x.gdb). Il programma apre i database con percorsi "
                     "scritti nella code page del sistema (1252), che non ha queste lettere: rinominare la cartella "
                     "o il file, o sceglierne un altro");
    }
    try {
        ExactProgramTextFromUtf16(L"C:\\\u0141\\x.gdb");
        ADD_FAILURE() << "no error";
    } catch (const TextOutsideCodePage& error) {
        EXPECT_THAT(error.what(), HasSubstr("Il percorso contiene una lettera non ammessa: U+0141 "));
        EXPECT_THAT(error.what(), HasSubstr("che non ha questa lettera"));
    }
}

}  // namespace
