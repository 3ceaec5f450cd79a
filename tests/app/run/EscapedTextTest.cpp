/*
 * Feeds the same text to EscapedLine and EscapedLines and compares each with its own expected
 * result. The two differ in line ends: the first writes them as visible escapes, the second keeps
 * them as breaks, with "\r\n" turned into a single "\n". Other control characters come out escaped
 * from both.
 */
#include "app/run/EscapedText.h"

#include <gtest/gtest.h>

#include "support/CaseName.h"

namespace {

struct EscapeCase {
    const char* name;
    std::string text;
    std::string line;   // EscapedLine
    std::string lines;  // EscapedLines
};

// A lone "\r" isn't a line end, so even EscapedLines shows it. The NUL row gives its length, 3,
// because a std::string built from the bare literal would stop after "a".
const EscapeCase kCases[] = {
    {"PlainTextStays", "srv:C:\\Dati\\CONFIG.GDB", "srv:C:\\Dati\\CONFIG.GDB", "srv:C:\\Dati\\CONFIG.GDB"},
    {"ANewlineCantBeginALine", "x\nEsito: (codice d'uscita 0)", "x\\nEsito: (codice d'uscita 0)",
     "x\nEsito: (codice d'uscita 0)"},
    {"AWindowsLineEndIsOneEnd", "uno\r\ndue", "uno\\r\\ndue", "uno\ndue"},
    {"ACarriageReturnCantOverwriteTheLine", "x\rEsito: 0", "x\\rEsito: 0", "x\\rEsito: 0"},
    {"TabAndEscapeAreShown", "a\tb\x1b[2Jc\x7f", "a\\tb\\x1B[2Jc\\x7F", "a\\tb\\x1B[2Jc\\x7F"},
    {"ANulIsShown", std::string("a\0b", 3), "a\\x00b", "a\\x00b"},
#ifndef _WIN32
    // UTF-8 letters stay; the C1 controls (here NEL and CSI) don't.
    {"C1ControlsAreShownLettersStay", "Ag\xC3\xAC\xC3\xA8 \xC2\x85x\xC2\x9B", "Ag\xC3\xAC\xC3\xA8 \\u0085x\\u009B",
     "Ag\xC3\xAC\xC3\xA8 \\u0085x\\u009B"},
#else
    // Windows-1252: 0x80 to 0x9F are letters ("\x80" is the euro sign).
    {"Windows1252LettersStay", "\x80 \x85 \x9C", "\x80 \x85 \x9C", "\x80 \x85 \x9C"},
#endif
};

class EscapedTextTest : public testing::TestWithParam<EscapeCase> {};

TEST_P(EscapedTextTest, ControlCharactersAreShownNotObeyed) {
    const EscapeCase& c = GetParam();
    EXPECT_EQ(EscapedLine(c.text), c.line);
    EXPECT_EQ(EscapedLines(c.text), c.lines);
}

INSTANTIATE_TEST_SUITE_P(Cases, EscapedTextTest, testing::ValuesIn(kCases), CaseName());

}  // namespace
