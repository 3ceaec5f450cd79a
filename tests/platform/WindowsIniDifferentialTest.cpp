// One corpus of settings files read twice: by the reader the program uses
// where there are no profile functions (IniDocument through IniSettingsReader)
// and by the Windows profile functions (WindowsPlatform::OpenSettings, i.e.
// GetPrivateProfileStringW). Both must give the value the settings rules give.
// Where Wine's profile functions part from the rules, the row says so and why;
// the rules then hold for the portable reader, and the row records what Wine
// gives, so a change on either side shows up here.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/IniDocument.h"
#include "platform/IniSettingsReader.h"
#include "platform/WindowsPlatform.h"
#include "platform/WindowsScratchSystem.h"
#include "support/CaseName.h"

namespace {

using windows_test::Narrow;
using windows_test::Wide;

// Tells the test how to decode what the portable reader returns and when to skip a row. The
// readers aren't given it; they have only the file's bytes to go by.
enum class Encoding { Ansi, Utf8WithMark, Utf16LE, Utf16BE };

// One file and one key to look up in it. A row that stops after the value expects the same from
// both readers; the last two fields are for rows where Wine differs.
struct Row {
    const char* name;
    std::string bytes;  // the whole file
    Encoding encoding;
    const char* section;
    const char* key;
    // An empty string and nullptr are different results: "pwd=" must give an empty value, while a
    // missing key gives the fallback. The pointer isn't owned, so it must point to a literal or to
    // one of the constants below.
    const wchar_t* value;  // by the rules; nullptr: absent, the caller's fallback
    // Set where Wine gives something else: why, and what it gives
    // (nullptr: the fallback).
    const char* wineDiffers = nullptr;
    // Read only when wineDiffers is set.
    const wchar_t* wineValue = nullptr;
};

// GoogleTest finds this by its argument type and prints the row's name in place of its bytes,
// which can run to thousands.
void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

// Puts the byte-order mark first and then two bytes for each unit; wchar_t is 16 bits on Windows,
// so each one is a UTF-16 unit. U+00E0 becomes E0 00 in little-endian order and 00 E0 in
// big-endian order.
std::string Utf16(const std::wstring& text, bool bigEndian) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (wchar_t unit : text) {
        char low = static_cast<char>(unit & 0xFF);
        char high = static_cast<char>((unit >> 8) & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

// Has to stay longer than IniDocument::kMaxValueLength, or the rows that use it would no longer
// test the cut.
const std::wstring kLong(3000, L'x');
// Follows the reader's own limit. It lives at namespace scope because rows keep a pointer to its
// characters for as long as the tests run.
const std::wstring kCut(IniDocument::kMaxValueLength, L'x');
// A letter that takes two bytes in UTF-8, so the row shows that the limit counts letters: a cut at
// the same number of bytes would leave about half of them.
const std::wstring kLongAccented(3000, L'\u00E9');
const std::wstring kCutAccented(IniDocument::kMaxValueLength, L'\u00E9');

// Several rows read the same file with a different key, to show both what is found and what a
// stray line leaves intact. In a new row, mind that a \x escape swallows every hexadecimal digit
// after it; split the literal where such a letter follows.
std::vector<Row> Corpus() {
    const Encoding ansi = Encoding::Ansi;
    return {
        // The rules as the program relies on them.
        {"PlainValue", "[Database]\r\nFile=CONFIG.GDB\r\n", ansi, "Database", "File", L"CONFIG.GDB"},
        {"SectionAndKeyInAnyCase", "[DATABASE]\r\nFILE=x.gdb\r\n", ansi, "Database", "File", L"x.gdb"},
        {"BlanksAndTabsAroundNamesAndValues", "[ Database ]\r\n \t File \t = \t D:\\a b.gdb \t \r\n", ansi,
         "Database", "File", L"D:\\a b.gdb"},
        {"DoubleQuotesAreRemoved", "[Database]\r\nFile=\"C:\\Db\\x.gdb\"\r\n", ansi, "Database", "File",
         L"C:\\Db\\x.gdb"},
        {"SingleQuotesAreRemoved", "[Database]\r\npwd='secret'\r\n", ansi, "Database", "pwd", L"secret"},
        {"BlanksInsideQuotesStay", "[Database]\r\npwd=\" in \"\r\n", ansi, "Database", "pwd", L" in "},
        {"OnlyTheOuterPairOfQuotesGoes", "[Database]\r\npwd=\"a\"b\"\r\n", ansi, "Database", "pwd", L"a\"b"},
        {"MismatchedQuotesStay", "[Database]\r\npwd=\"mixed'\r\n", ansi, "Database", "pwd", L"\"mixed'"},
        {"LoneQuoteStays", "[Database]\r\npwd=\"\r\n", ansi, "Database", "pwd", L"\""},
        {"EmptyQuotesAreEmpty", "[Database]\r\npwd=\"\"\r\n", ansi, "Database", "pwd", L""},
        {"EmptyValueIsEmptyNotTheFallback", "[Database]\r\npwd=\r\n", ansi, "Database", "pwd", L""},
        {"BlankValueIsEmpty", "[Database]\r\nhost= \t \r\n", ansi, "Database", "host", L""},
        {"EqualsSignInTheValueStays", "[Database]\r\npwd=a=b\r\n", ansi, "Database", "pwd", L"a=b"},
        {"MissingKey", "[Database]\r\nhost=srv\r\n", ansi, "Database", "File", nullptr},
        {"MissingSection", "[Other]\r\nFile=x\r\n", ansi, "Database", "File", nullptr},
        {"EmptyFile", "", ansi, "Database", "File", nullptr},
        {"SectionNameMustMatchWhole", "[Database2]\r\nFile=x\r\n", ansi, "Database", "File", nullptr},
        {"KeyNameMustMatchWhole", "[Database]\r\nFileName=x\r\n", ansi, "Database", "File", nullptr},
        {"KeyOfAnotherSectionDoesNotCount", "[Other]\r\nFile=o\r\n[Database]\r\nhost=h\r\n[Third]\r\nFile=t\r\n",
         ansi, "Database", "File", nullptr},
        {"TextAfterTheClosingBracketIsIgnored", "[Database] old settings\r\nFile=x\r\n", ansi, "Database", "File",
         L"x"},
        {"AnsiTextOutsideAscii", "[Database]\r\nFile=C:\\Citt\xE0\\x.gdb\r\n", ansi, "Database", "File",
         L"C:\\Citt\u00E0\\x.gdb"},
        {"ValueOfTheLimitStaysWhole", "[Database]\r\npwd=" + std::string(kCut.size(), 'x') + "\r\n", ansi,
         "Database", "pwd", kCut.c_str()},
        {"LongValueIsCutTo2047", "[Database]\r\npwd=" + std::string(kLong.size(), 'x') + "\r\nFile=after\r\n", ansi,
         "Database", "pwd", kCut.c_str()},
        {"KeyAfterALongValueIsRead", "[Database]\r\npwd=" + std::string(kLong.size(), 'x') + "\r\nFile=after\r\n",
         ansi, "Database", "File", L"after"},

        // Comments, repeats and stray lines.
        {"CommentLineIsNoKey", "[Database]\r\n;File=commented\r\n", ansi, "Database", "File", nullptr},
        {"IndentedCommentLineIsNoKey", "[Database]\r\n  ;File=commented\r\n", ansi, "Database", "File", nullptr},
        {"HashLineIsAnotherKeyNotACommentedOne", "[Database]\r\n#File=commented\r\n", ansi, "Database", "File", nullptr},
        {"SemicolonAfterAValueStaysInIt", "[Database]\r\nuser=u ; the user\r\n", ansi, "Database", "user",
         L"u ; the user"},
        {"CommentedSectionHidesNothing", "[Database]\r\nhost=h\r\n;[Other]\r\nFile=x\r\n", ansi, "Database", "File",
         L"x"},
        {"LineWithoutEqualsIsNoKey", "[Database]\r\nhost\r\nFile=f\r\n", ansi, "Database", "host", nullptr},
        {"LineWithoutEqualsDoesNotEndTheSection", "[Database]\r\nhost\r\nFile=f\r\n", ansi, "Database", "File",
         L"f"},
        {"FirstOfRepeatedKeysCounts", "[Database]\r\nFile=first\r\nFILE=second\r\n", ansi, "Database", "File",
         L"first"},
        {"FirstSectionsKeyBeatsARepeatedSections",
         "[Database]\r\nFile=first\r\n[Other]\r\nx=1\r\n[database]\r\nFile=second\r\n", ansi, "Database", "File",
         L"first"},
        {"RepeatedSectionAddsItsKeys", "[Database]\r\nFile=first\r\n[Other]\r\nx=1\r\n[database]\r\nhost=h\r\n",
         ansi, "Database", "host", L"h",
         "Wine reads only the first section of a name; keys of later ones are never found", nullptr},
        {"KeyBeforeAnySectionIsIgnored", "File=early\r\n[Database]\r\nhost=h\r\n", ansi, "Database", "File",
         nullptr},
        {"KeyBeforeAnySectionIsNotInTheNamelessSection", "File=early\r\n[Database]\r\nhost=h\r\n", ansi, "", "File",
         nullptr, "Wine files keys before the first section under a section named \"\" (the program never asks)",
         L"early"},
        {"KeyWithEmptyNameIsIgnored", "[Database]\r\n=v\r\n", ansi, "Database", "", nullptr,
         "Wine keeps a key with an empty name (the program never asks for one)", L"v"},
        {"SectionWithoutClosingBracketStillOpens", "[Database\r\nFile=x\r\n", ansi, "Database", "File", L"x",
         "Wine takes a line without the closing \"]\" for no section, so its keys stay outside", nullptr},

        // Line ends.
        {"LineFeedsOnly", "[Database]\nhost=h\nFile=lf\n", ansi, "Database", "File", L"lf"},
        {"CarriageReturnsOnly", "[Database]\rhost=h\rFile=cr\r", ansi, "Database", "File", L"cr"},
        {"NoLineEndAtTheEnd", "[Database]\r\nFile=last", ansi, "Database", "File", L"last"},

        // Byte-order marks.
        {"Utf16LittleEndian", Utf16(L"[Database]\r\nFile=C:\\Citt\u00E0\\x.gdb\r\n", false), Encoding::Utf16LE,
         "Database", "File", L"C:\\Citt\u00E0\\x.gdb"},
        {"Utf16LittleEndianWithTheRules", Utf16(L"; c\r\n[DATABASE]\r\n \tpwd = 'p w' \r\n", false),
         Encoding::Utf16LE, "Database", "pwd", L"p w"},
        {"Utf16BigEndian", Utf16(L"[Database]\r\nFile=C:\\Citt\u00E0\\x.gdb\r\n", true), Encoding::Utf16BE,
         "Database", "File", L"C:\\Citt\u00E0\\x.gdb"},
        {"Utf16LongValueIsCutTo2047", Utf16(L"[Database]\r\npwd=" + kLongAccented + L"\r\n", false),
         Encoding::Utf16LE, "Database", "pwd", kCutAccented.c_str()},
        {"Utf8MarkIsSkipped", "\xEF\xBB\xBF[Database]\r\nFile=C:\\Citt\xC3\xA0\\x.gdb\r\n", Encoding::Utf8WithMark,
         "Database", "File", L"C:\\Citt\u00E0\\x.gdb"},
    };
}

// What each reader gives, as UTF-16 for comparison: the system's reader gives
// the ANSI code page; the portable one gives the bytes of an 8-bit file as
// they are, and UTF-8 for a file with a Unicode byte-order mark.
const std::string kFallback = "<fallback>";

std::wstring SystemValue(const std::string& value) { return Wide(value); }

// The same letter arrives in different bytes: U+00E0 from an 8-bit file is the single byte E0, to
// be read in the ANSI code page, while from a file with a mark it is C3 A0 in UTF-8. Once decoded,
// both equal the row's value.
std::wstring PortableValue(const std::string& value, Encoding encoding) {
    return Wide(value, encoding == Encoding::Ansi ? CP_ACP : CP_UTF8);
}

class WindowsIniDifferentialTest : public ::testing::TestWithParam<Row> {
protected:
    // Skips rows this system's code page can't express, because the system's reader returns ANSI
    // text and would fail them for a reason that has nothing to do with the rules. A skip here
    // also keeps the test body from running.
    void SetUp() override {
        const Row& row = GetParam();
        const std::wstring expected = row.value ? row.value : Wide(kFallback);
        // Rows whose expected value is plain ASCII pass over the code page checks and run on any
        // system.
        bool outsideAscii = false;
        for (wchar_t c : expected) outsideAscii = outsideAscii || c > 127;
        if (outsideAscii) {
            BOOL lossy = FALSE;
            // With no output buffer the call only measures, but it still reports whether some
            // letter had no equivalent. Without WC_NO_BEST_FIT_CHARS a look-alike could stand in
            // for the letter and lossy would stay FALSE.
            WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, expected.data(), static_cast<int>(expected.size()),
                                nullptr, 0, nullptr, &lossy);
            if (lossy) GTEST_SKIP() << "the ANSI code page " << GetACP() << " can't hold the value";
            // Holding the letter isn't enough for an 8-bit file: its byte E0 means U+00E0 in code
            // page 1252 but may be another letter elsewhere. Files with a Unicode mark don't
            // depend on this.
            if (row.encoding == Encoding::Ansi && GetACP() != 1252) {
                GTEST_SKIP() << "the file's bytes are text of code page 1252, not " << GetACP();
            }
        }
        folder_ = files_.MakeTemporaryFolder();
    }

    windows_test::ScratchFiles files_;
    // Empty until SetUp gets past its skips. File names are appended as they are, so it has to end
    // with a separator.
    std::wstring folder_;
};

TEST_P(WindowsIniDifferentialTest, BothReadersFollowTheRules) {
    const Row& row = GetParam();
    const std::wstring expected = row.value ? row.value : Wide(kFallback);

    // The portable reader parses the bytes straight from memory; only the system's reader needs a
    // file.
    IniSettingsReader portable(IniDocument::Parse(row.bytes));
    EXPECT_EQ(PortableValue(portable.ReadString(row.section, row.key, kFallback), row.encoding), expected)
        << "portable reader";

    // The full path matters: given a bare name, the profile functions would look in the Windows
    // folder.
    files_.WriteFile(folder_ + L"config.ini", row.bytes);
    // The platform object is a temporary that is gone after this statement, while the reader is
    // used below.
    std::unique_ptr<SettingsReader> system = WindowsPlatform().OpenSettings(Narrow(folder_ + L"config.ini"));
    const std::wstring systemValue = SystemValue(system->ReadString(row.section, row.key, kFallback));
    // An unmarked row must follow the rules on Windows and on Wine alike. A marked one is held to
    // its recorded value under Wine, and on Windows its result is only noted.
    if (row.wineDiffers == nullptr) {
        EXPECT_EQ(systemValue, expected) << "Windows profile functions";
    } else if (windows_test::RunningUnderWine()) {
        // For RepeatedSectionAddsItsKeys the rules give "h", but wineValue is nullptr, so the
        // fallback text is what Wine must return.
        const std::wstring wineValue = row.wineValue ? row.wineValue : Wide(kFallback);
        EXPECT_EQ(systemValue, wineValue) << "expected difference (" << row.wineDiffers
                                          << ") no longer as recorded";
        // Catches a row whose recorded Wine value equals the one by the rules: its mark would then
        // be pointless.
        EXPECT_NE(wineValue, expected) << "a marked row must differ";
    } else {
        // Goes into GoogleTest's XML or JSON report and can't fail the test, so a marked row's
        // value on Windows has to be looked up there.
        RecordProperty("windows_value", Narrow(systemValue));
    }
}

// ValuesIn copies the rows out of the temporary vector. Their pointers stay good because they lead
// to literals and namespace constants, not into the vector.
INSTANTIATE_TEST_SUITE_P(Corpus, WindowsIniDifferentialTest, ::testing::ValuesIn(Corpus()), CaseName());

}  // namespace
