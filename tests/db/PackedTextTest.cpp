/*
 * Packs records into texts of bounded size and reads them back, each value behind its length in a
 * fixed number of decimal digits. Packer and Unpacker need the same digits, one entry for each
 * value of a record, since nothing in the text separates values or records. The SqlTemplateTest
 * cases check how SQL templates are filled and compacted.
 */
#include "db/PackedText.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "db/DatabaseError.h"
#include "db/SqlTemplate.h"
#include "support/CaseName.h"

using testing::ElementsAre;

namespace {

using Records = std::vector<std::vector<std::string>>;

Records RoundTrip(const Records& records, const std::vector<unsigned>& digits, size_t textBytes,
                  size_t* texts = nullptr) {
    db::packed::Packer packer(digits, textBytes);
    for (const auto& record : records) EXPECT_TRUE(packer.Add(record));
    if (texts) *texts = packer.Texts().size();
    Records read;
    for (const std::string& text : packer.Texts()) {
        EXPECT_LE(text.size(), textBytes);
        db::packed::Unpacker unpacker(text, digits);
        for (std::vector<std::string> values; unpacker.Next(values);) read.push_back(values);
        // Next returns false both at the end of a text and where it can't read on, so Failed has
        // to tell the two apart.
        EXPECT_FALSE(unpacker.Failed());
    }
    return read;
}

struct RoundTripCase {
    const char* name;
    Records records;
    std::vector<unsigned> digits;
    size_t textBytes;
    size_t texts;  // how many texts they fill
};

// A packed record takes the bytes of its values plus their digits: in the last case 1 + 9 + 1 + 8
// = 19 fills the first text, so the second record opens another.
const RoundTripCase kRoundTripCases[] = {
    {"EmptyValuesKeepTheirPlace", {{"", "A001", ""}, {"", "", ""}}, {1, 1, 1}, 100, 1},
    {"ValuesAsLongAsTheirDigitsCarry", {{std::string(9, 'x'), std::string(99, 'y')}}, {1, 2}, 200, 1},
    {"BytesOfAnyValueTravelAsTheyAre", {{std::string("F\xE9NIS;\r\n\x01", 9), "07"}}, {2, 1}, 100, 1},
    {"ARecordNeverSplitsBetweenTexts",
     {{"AAAA", "BBBB"}, {"CCCC", "DDDD"}, {"EEEE", "FFFF"}}, {1, 1}, 20, 2},  // 10 bytes a record: two a text
    {"ARecordFillingATextExactly", {{"123456789", "12345678"}, {"x", "y"}}, {1, 1}, 19, 2},
};

class PackedTextRoundTripTest : public testing::TestWithParam<RoundTripCase> {};

TEST_P(PackedTextRoundTripTest, ReadsBackWhatWasPacked) {
    const RoundTripCase& c = GetParam();
    size_t texts = 0;
    EXPECT_EQ(RoundTrip(c.records, c.digits, c.textBytes, &texts), c.records);
    EXPECT_EQ(texts, c.texts);
}

INSTANTIATE_TEST_SUITE_P(Cases, PackedTextRoundTripTest, testing::ValuesIn(kRoundTripCases), CaseName());

TEST(PackedTextTest, RefusesAValueLongerThanItsDigitsCarryAndAddsNothing) {
    db::packed::Packer packer({1, 1});
    // Ten bytes need two digits and the second value has one; "ok" alone would fit, yet no part of
    // the record may stay behind.
    EXPECT_FALSE(packer.Add({"ok", std::string(10, 'x')}));
    EXPECT_TRUE(packer.Texts().empty());
    EXPECT_EQ(packer.Records(), 0u);
    EXPECT_TRUE(packer.Add({"ok", std::string(9, 'x')}));
    EXPECT_EQ(packer.Records(), 1u);
}

TEST(PackedTextTest, RefusesARecordLongerThanAText) {
    db::packed::Packer packer({2}, 10);
    EXPECT_FALSE(packer.Add({std::string(9, 'x')}));  // 11 bytes packed
    // Two digits and 8 bytes make 10, so a record exactly as long as the limit still goes in.
    EXPECT_TRUE(packer.Add({std::string(8, 'x')}));
}

TEST(PackedTextTest, ATextThatDoesntReadAsRecordsFails) {
    for (const std::string text : {"3AB", "x12", "2A", "01A1"}) {
        SCOPED_TRACE(text);
        db::packed::Unpacker unpacker(text, {1, 1});
        std::vector<std::string> values;
        // The loop has to run to its end: "01A1" first yields the record of "" and "A", and fails
        // only on the last "1", a length with no bytes after it.
        while (unpacker.Next(values)) {
        }
        EXPECT_TRUE(unpacker.Failed());
    }
}

TEST(PackedTextTest, DigitsAndLengthsAgree) {
    EXPECT_EQ(db::packed::DigitsFor(0), 1u);
    EXPECT_EQ(db::packed::DigitsFor(9), 1u);
    EXPECT_EQ(db::packed::DigitsFor(10), 2u);
    EXPECT_EQ(db::packed::DigitsFor(32765), 5u);
    EXPECT_EQ(db::packed::Longest(3), 999u);
}

TEST(SqlTemplateTest, FillsEveryHoleAndRefusesAnUnfilledOrUnknownOne) {
    EXPECT_EQ(db::FillSql("SELECT {{A}} FROM {{B}} WHERE {{A}} > 0", {{"A", "X"}, {"B", "T"}}),
              "SELECT X FROM T WHERE X > 0");
    EXPECT_THROW(db::FillSql("SELECT {{A}}", {}), db::UsageError);
    EXPECT_THROW(db::FillSql("SELECT 1", {{"A", "X"}}), db::UsageError);
    EXPECT_THROW(db::FillSql("SELECT {{A", {{"A", "X"}}), db::UsageError);
    // What fills a hole is taken as it is, holes of its own included.
    EXPECT_EQ(db::FillSql("{{A}}", {{"A", "{{B}}"}}), "{{B}}");
}

TEST(SqlTemplateTest, CompactSqlKeepsTheStatementsAndDropsTheirLayout) {
    // Line breaks stay because "-- kept" would otherwise swallow END.
    EXPECT_EQ(db::CompactSql("BEGIN\n  -- why\n  X = 'a  b';\n\n    Y = 1; -- kept\nEND"),
              "BEGIN\nX = 'a  b';\nY = 1; -- kept\nEND");
}

}  // namespace
