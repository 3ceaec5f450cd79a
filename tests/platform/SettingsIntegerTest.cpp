/*
 * Checks ParseSettingsInteger against a table of texts, each with the number it must give. A text
 * is either a number from its first non-blank character to its end or it gives the fallback; no
 * part of a bad text is used.
 */
#include "platform/SettingsInteger.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "support/CaseName.h"

namespace {

// No row's text stands for this number, so getting it back can only mean that the text was
// refused.
constexpr int32_t kFallback = 77;

struct IntegerCase {
    const char* name;
    // A std::string rather than a C string, so that a row can hold a zero byte in the middle.
    std::string text;
    int32_t expected;
};

// Failure messages name the row instead of dumping its bytes.
void PrintTo(const IntegerCase& row, std::ostream* out) { *out << row.name; }

class SettingsIntegerTest : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(SettingsIntegerTest, ReadsByTheSettingsRule) {
    EXPECT_EQ(ParseSettingsInteger(GetParam().text, kFallback), GetParam().expected);
}

// Decimal numbers are checked by value, so any count of leading zeros is fine. Hexadecimal ones
// are checked by length: up to eight digits form a 32-bit pattern, and nine are refused even when
// the first are zeros. $FFFFFFFF is therefore -1, and a minus before it gives 1.
const IntegerCase kCases[] = {
    // Decimal.
    {"Zero", "0", 0},
    {"Plain", "2", 2},
    {"PlusSign", "+2", 2},
    {"MinusOne", "-1", -1},
    {"LeadingZeros", "0000000000000000002", 2},
    {"LargestInt32", "2147483647", 2147483647},
    {"OnePastLargestIsFallback", "2147483648", kFallback},
    {"SmallestInt32", "-2147483648", INT32_MIN},
    {"OnePastSmallestIsFallback", "-2147483649", kFallback},
    {"HugeDigitRunIsFallback", std::string(400, '9'), kFallback},
    // Hexadecimal prefixes.
    {"DollarHex", "$2", 2},
    {"LowerXHex", "x2", 2},
    {"UpperXHex", "X1f", 31},
    {"ZeroLowerXHex", "0x2", 2},
    {"ZeroUpperXHex", "0XFF", 255},
    {"MixedCaseHexDigits", "$aBcD", 0xABCD},
    {"EightHexDigitsArePattern", "$FFFFFFFF", -1},
    {"HighBitPattern", "0x80000000", INT32_MIN},
    {"LargestPositivePattern", "$7FFFFFFF", INT32_MAX},
    {"NineHexDigitsIsFallback", "$100000000", kFallback},
    {"NineHexDigitsWithLeadingZerosIsFallback", "$000000002", kFallback},
    {"EightHexDigitsWithLeadingZerosArePattern", "0x00000002", 2},
    {"MinusBeforeHexNegates", "-$10", -16},
    {"MinusBeforeAllOnesWraps", "-$FFFFFFFF", 1},
    {"MinusBeforeZeroXHex", "-0x2", -2},
    {"PlusBeforeHex", "+x10", 16},
    // Blanks.
    {"LeadingBlanksSkipped", "  \t 12", 12},
    {"LeadingBlanksBeforeSign", " -5", -5},
    {"TrailingBlankIsFallback", "12 ", kFallback},
    {"TrailingTabIsFallback", "$10\t", kFallback},
    {"BlankAfterSignIsFallback", "- 5", kFallback},
    {"BlankAfterHexPrefixIsFallback", "$ 5", kFallback},
    // Not numbers.
    {"EmptyIsFallback", "", kFallback},
    {"OnlyBlanksIsFallback", "   ", kFallback},
    {"LettersAreFallback", "abc", kFallback},
    {"TrailingLetterIsFallback", "12a", kFallback},
    {"SignAloneIsFallback", "-", kFallback},
    {"DollarAloneIsFallback", "$", kFallback},
    {"ZeroXAloneIsFallback", "0x", kFallback},
    {"NonHexDigitIsFallback", "$1G", kFallback},
    {"DoubleSignIsFallback", "--1", kFallback},
    {"DoublePrefixIsFallback", "$0x1", kFallback},
    {"DecimalPointIsFallback", "1.5", kFallback},
    {"EmbeddedNulIsFallback", std::string("1\0" "2", 3), kFallback},
};

// The test names come from the rows, and GoogleTest requires them to be unique.
INSTANTIATE_TEST_SUITE_P(Cases, SettingsIntegerTest, ::testing::ValuesIn(kCases), CaseName());

}  // namespace
