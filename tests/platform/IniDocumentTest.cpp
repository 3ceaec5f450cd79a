/*
 * Pins down how IniDocument parses settings text and finds a value by section and key. A table of
 * cases drives one Parse and one Find over byte text, covering names, blanks, quotes, line ends,
 * comments and repeated entries. Separate tests check the length limit on values, and a second
 * parameterized suite runs UTF-16 text in both byte orders, with the byte-order mark in front. A
 * missing entry is an empty optional while an empty value is an empty string, and the comparisons
 * keep the two apart.
 */
#include "platform/IniDocument.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "support/CaseName.h"

namespace {

const std::optional<std::string> kAbsent;

struct LookupCase {
    const char* name;
    // A std::string and not a char pointer, because one row begins with a zero byte, which a
    // pointer would take for the end of the text.
    std::string text;
    const char* section;
    const char* key;
    std::optional<std::string> expected;
};

// Failure messages name the row instead of dumping its bytes.
void PrintTo(const LookupCase& row, std::ostream* out) { *out << row.name; }

class IniLookupTest : public ::testing::TestWithParam<LookupCase> {};

TEST_P(IniLookupTest, FindsWhatTheProfileFunctionsWould) {
    const LookupCase& c = GetParam();
    EXPECT_EQ(IniDocument::Parse(c.text).Find(c.section, c.key), c.expected);
}

// Some rows turn on a detail. LoneQuoteKept: a single quote character must not count as both the
// opening and the closing one. MixedLineEnds: the text between \r\n and the next \r is an empty
// line, and host after it still belongs to the section. BinaryJunkAroundSection: the explicit
// length 10 keeps the leading zero byte, and the junk line ]]== has an equals sign but stands
// before any section, so it adds nothing.
const LookupCase kLookups[] = {
    // Names.
    {"SectionAndKeyIgnoreCase", "[DATABASE]\nFILE=x.gdb\n", "Database", "File", "x.gdb"},
    {"LowerCaseNamesMatch", "[database]\nfile=x.gdb\n", "Database", "File", "x.gdb"},
    {"SectionIsNotAPrefixMatch", "[Database2]\nFile=x\n", "Database", "File", kAbsent},
    {"KeyIsNotAPrefixMatch", "[Database]\nFileName=x\n", "Database", "File", kAbsent},
    {"MissingKey", "[Database]\nhost=srv\n", "Database", "File", kAbsent},
    {"MissingSection", "[Other]\nFile=x\n", "Database", "File", kAbsent},
    {"KeyOfLaterSectionNotSeen", "[Database]\nhost=h\n[Other]\nFile=x\n", "Database", "File", kAbsent},
    {"KeyBeforeAnySectionIgnored", "File=x\n[Database]\n", "Database", "File", kAbsent},
    {"EmptyFile", "", "Database", "File", kAbsent},
    // Blanks.
    {"BlanksAroundEverythingIgnored", " \t[ \tDatabase\t ] \n \t File \t= \t a b \t\n", "Database", "File",
     "a b"},
    {"TextAfterClosingBracketIgnored", "[Database] ; main\nFile=x\n", "Database", "File", "x"},
    {"SectionWithoutClosingBracketRunsToLineEnd", "[Database\nFile=x\n", "Database", "File", "x"},
    // Values.
    {"EmptyValueIsEmptyNotMissing", "[Database]\npwd=\n", "Database", "pwd", ""},
    {"BlankValueIsEmpty", "[Database]\npwd= \t \n", "Database", "pwd", ""},
    {"EqualsInsideValueKept", "[Database]\npwd=a=b\n", "Database", "pwd", "a=b"},
    {"SemicolonInsideValueKept", "[Database]\npwd=a;b\n", "Database", "pwd", "a;b"},
    {"DoubleQuotesRemoved", "[Database]\nFile=\"C:\\My Db\\x.gdb\"\n", "Database", "File", "C:\\My Db\\x.gdb"},
    {"SingleQuotesRemoved", "[Database]\nFile='x'\n", "Database", "File", "x"},
    {"QuotesAfterBlanksRemoved", "[Database]\nFile = \"x\" \n", "Database", "File", "x"},
    {"BlanksInsideQuotesKept", "[Database]\nFile=\" x \"\n", "Database", "File", " x "},
    {"OnlyOnePairRemoved", "[Database]\nFile=\"\"x\"\"\n", "Database", "File", "\"x\""},
    {"MismatchedQuotesKept", "[Database]\nFile=\"x'\n", "Database", "File", "\"x'"},
    {"OpeningQuoteAloneKept", "[Database]\nFile=\"x\n", "Database", "File", "\"x"},
    {"LoneQuoteKept", "[Database]\nFile=\"\n", "Database", "File", "\""},
    {"EmptyQuotesGiveEmpty", "[Database]\nFile=\"\"\n", "Database", "File", ""},
    {"EightBitBytesKeptAsWritten", "[Database]\nhost=Citt\xE0\n", "Database", "host", "Citt\xE0"},
    // Line ends.
    {"CrLfLineEnds", "[Database]\r\nFile=x\r\nhost=h\r\n", "Database", "File", "x"},
    {"CrLineEnds", "[Database]\rFile=x\rhost=h\r", "Database", "host", "h"},
    {"CrLineEndsValueStopsAtCr", "[Database]\rFile=x\rhost=h", "Database", "File", "x"},
    {"MixedLineEnds", "[Database]\nFile=x\r\n\rhost=h", "Database", "host", "h"},
    {"LastLineWithoutEnd", "[Database]\nFile=x", "Database", "File", "x"},
    // Comments and other lines.
    {"CommentLineIgnored", "[Database]\n;File=a\nFile=b\n", "Database", "File", "b"},
    {"IndentedCommentIgnored", "[Database]\n \t;File=a\nFile=b\n", "Database", "File", "b"},
    {"CommentIsNotAKey", "[Database]\n;File=a\n", "Database", ";File", kAbsent},
    {"CommentedSectionIgnored", ";[Database]\nFile=a\n", "Database", "File", kAbsent},
    {"LineWithoutEqualsIgnored", "[Database]\nFile\njust words\nFile=b\n", "Database", "File", "b"},
    {"EmptyKeyNameIgnored", "[Database]\n=a\n", "Database", "", kAbsent},
    // Repetition: the first occurrence wins.
    {"FirstOfRepeatedKeysWins", "[Database]\nFile=a\nFILE=b\n", "Database", "File", "a"},
    {"RepeatedSectionAddsKeys", "[Database]\nhost=h\n[Other]\n[database]\nFile=b\n", "Database", "File", "b"},
    {"FirstSectionsKeyWinsOverRepeat", "[Database]\nFile=a\n[Other]\n[Database]\nFile=b\n", "Database", "File",
     "a"},
    // Encodings without a mark are bytes; a UTF-8 mark is not part of the text.
    {"Utf8MarkSkipped", "\xEF\xBB\xBF[Database]\nFile=x\n", "Database", "File", "x"},
    {"BinaryJunkAroundSection", std::string("\0\xFF\x01[\n]]==\n", 10) + "[Database]\nFile=x\n", "Database",
     "File", "x"},
};

INSTANTIATE_TEST_SUITE_P(Cases, IniLookupTest, ::testing::ValuesIn(kLookups), CaseName());

TEST(IniDocumentTest, DefaultDocumentHasNothing) {
    EXPECT_EQ(IniDocument().Find("Database", "File"), kAbsent);
}

TEST(IniDocumentTest, EightBitValuesAreCutTo2047Bytes) {
    const std::string longValue(3000, 'a');
    // Three values around the limit: exact has 2047 letters and loses none, long has 3000 and
    // loses the last 953, and quoted is 2049 bytes with its quotes. A cut made before the quotes
    // came off would leave quoted with its opening quote and 2046 letters.
    IniDocument document = IniDocument::Parse("[Database]\nexact=" + longValue.substr(0, 2047) +
                                              "\nlong=" + longValue + "\nquoted=\"" +
                                              longValue.substr(0, 2047) + "\"\n");
    EXPECT_EQ(document.Find("Database", "exact"), longValue.substr(0, 2047));
    EXPECT_EQ(document.Find("Database", "long"), longValue.substr(0, 2047));
    // Quotes come off before the cut: the whole quoted text fits.
    EXPECT_EQ(document.Find("Database", "quoted"), longValue.substr(0, 2047));
}

// UTF-16 bytes with a byte-order mark, from UTF-16 code units.
std::string Utf16Bytes(const std::u16string& text, bool bigEndian) {
    // The mark is U+FEFF written in the chosen byte order, which is how the parser can tell the
    // two apart.
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t unit : text) {
        char high = static_cast<char>(unit >> 8);
        char low = static_cast<char>(unit & 0xFF);
        // For U+00E0 the high byte is 00 and the low byte E0: big-endian gives 00 E0,
        // little-endian E0 00. The zero bytes are ordinary content here, so the result must be
        // handled with its length.
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

// The parameter is the byte order: true for big-endian, false for little-endian.
class Utf16DocumentTest : public ::testing::TestWithParam<bool> {
protected:
    IniDocument Parse(const std::u16string& text) const { return IniDocument::Parse(Utf16Bytes(text, GetParam())); }
};

TEST_P(Utf16DocumentTest, ConvertsToUtf8WithTheUsualRules) {
    // Case, blanks, quotes and the empty value follow the same rules as in byte text. U+1F600
    // takes two UTF-16 units, D83D DE00, and must come out as one four-byte UTF-8 sequence, not as
    // two converted halves.
    IniDocument document = Parse(u"[DATABASE]\r\n file = \"Città.gdb\" \r\nhost=\U0001F600\r\npwd=\r\n");
    EXPECT_EQ(document.Find("Database", "File"), "Citt\xC3\xA0.gdb");
    EXPECT_EQ(document.Find("Database", "host"), "\xF0\x9F\x98\x80");
    EXPECT_EQ(document.Find("Database", "pwd"), "");
}

TEST_P(Utf16DocumentTest, CutsValuesTo2047Utf16Units) {
    // 3000 two-byte UTF-8 characters: a byte count would cut at 1023 of them.
    IniDocument document = Parse(u"[Database]\nFile=" + std::u16string(3000, u'\u00E9') + u"\nhost=" +
                                 std::u16string(2046, u'a') + u"\U0001F600\n");
    std::string expected;
    // 2047 units of two bytes each make 4094 bytes, so the result may be longer than the 2047
    // bytes allowed to byte text.
    for (int i = 0; i < 2047; ++i) expected += "\xC3\xA9";
    EXPECT_EQ(document.Find("Database", "File"), expected);
    // The surrogate pair would need units 2047 and 2048: it is left out whole.
    EXPECT_EQ(document.Find("Database", "host"), std::string(2046, 'a'));
}

TEST_P(Utf16DocumentTest, BrokenUnitsNeverBreakTheRest) {
    // An unpaired high surrogate, then an unpaired low one, then an odd last byte.
    std::string bytes = Utf16Bytes(u"[Database]\nhost=a\xD800" u"b\xDC00\nFile=x\n", GetParam()) + "\x41";
    IniDocument document = IniDocument::Parse(bytes);
    // Each unpaired surrogate becomes U+FFFD, the bytes EF BF BD, and the letters around it stay.
    EXPECT_EQ(document.Find("Database", "host"), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
    EXPECT_EQ(document.Find("Database", "File"), "x");
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, Utf16DocumentTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& row) {
                             // Names the two runs by byte order; by default they would be told
                             // apart only by their index, 0 and 1.
                             return std::string(row.param ? "BigEndian" : "LittleEndian");
                         });

}  // namespace
