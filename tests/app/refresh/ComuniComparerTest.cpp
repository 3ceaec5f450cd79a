/*
 * Feeds old rows one by one to a ComuniComparer built with the new rows, then checks the changes
 * Finish returns. The constructor's flag says whether a differing prefix counts as a change. The
 * tests cover a code held twice, the limit on listed rows, new rows that were not written, and
 * that flag; each run builds its own comparer, calls Old for its old rows and then Finish once.
 */
#include "app/refresh/ComuniComparer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/CaseName.h"

using testing::ElementsAre;

namespace {

ComuniRow Row(const std::string& code, const char* province, const char* name, const char* prefix = "") {
    return {code, province, name, "", prefix};
}

std::vector<std::string> Codes(const std::vector<ComuniRow>& rows) {
    std::vector<std::string> codes;
    for (const auto& row : rows) codes.push_back(row.cadastralCode);
    return codes;
}

// With the equal row last, "A DOPPIO" arrives while A001 has no other old row, so the comparer
// must still let the later, equal row take its place. In both orders nothing is changed, "A
// DOPPIO" is removed and both old rows are counted.
TEST(ComuniComparerTest, AcodeHeldTwiceKeepsTheRowEqualToItsNewOneWhereverItComes) {
    for (const bool equalFirst : {true, false}) {
        SCOPED_TRACE(equalFirst ? "the equal row first" : "the equal row last");
        ComuniComparer comparer({Row("A001", "PD", "A")}, true);
        comparer.Old(equalFirst ? Row("A001", "PD", "A") : Row("A001", "PD", "A DOPPIO"));
        comparer.Old(equalFirst ? Row("A001", "PD", "A DOPPIO") : Row("A001", "PD", "A"));
        const ComuniChanges changes = comparer.Finish();
        EXPECT_TRUE(changes.changed.empty());
        ASSERT_THAT(Codes(changes.removed), ElementsAre("A001"));
        EXPECT_EQ(changes.removed[0].comune, "A DOPPIO");
        EXPECT_EQ(comparer.OldRows(), 2u);
    }
}

TEST(ComuniComparerTest, ListsAHundredOfAKindByCodeAndCountsTheRestApart) {
    std::vector<ComuniRow> fresh;
    // Counting from 1000 keeps four digits in each code, so text order and number order agree.
    for (int i = 0; i < 150; ++i) fresh.push_back(Row("N" + std::to_string(1000 + i), "PD", "NUOVO"));
    ComuniComparer comparer(fresh, true);
    // Old rows in the reverse order of their codes, a tenth of them foreign states.
    for (int i = 999; i >= 0; --i) comparer.Old(Row("V" + std::to_string(1000 + i), i % 10 ? "PD" : "EE", "VECCHIO"));
    const ComuniChanges changes = comparer.Finish();
    // Rows arrive from V1999 down to V1000, so the hundred listed, V1000 to V1099, are the last to
    // arrive: the lowest codes are kept, not the first seen.
    ASSERT_EQ(changes.removed.size(), kListedChanges);
    EXPECT_EQ(changes.removed.front().cadastralCode, "V1000");
    EXPECT_EQ(changes.removed.back().cadastralCode, "V1099");
    EXPECT_EQ(changes.unlistedRemoved.municipalities, 810u);  // 900 beyond the hundred, a tenth foreign
    EXPECT_EQ(changes.unlistedRemoved.foreignStates, 90u);
    // The total joins listed and unlisted rows: 100 + 810 + 90 = 1000.
    EXPECT_EQ(changes.RemovedCount(), 1000u);
    EXPECT_EQ(changes.added.size(), kListedChanges);
    EXPECT_EQ(changes.AddedCount(), 150u);
}

TEST(ComuniComparerTest, ANewRowNotWrittenReplacesNothingAndItsOldRowCountsAsRemoved) {
    ComuniComparer comparer({Row("A001", "PD", "A"), Row("A002", "PD", "B"), Row("A003", "PD", "C")}, true);
    comparer.Old(Row("A001", "PD", "A"));         // the same
    comparer.Old(Row("A002", "PD", "B VECCHIO"));  // changed
    // The argument names the new rows that were not written. A001, otherwise no change at all, and
    // A002, otherwise a changed row, both become removals; A003 has no old row and is not listed
    // as added.
    const ComuniChanges changes = comparer.Finish({"A001", "A002", "A003"});
    EXPECT_THAT(Codes(changes.removed), ElementsAre("A001", "A002"));
    EXPECT_EQ(changes.removed[1].comune, "B VECCHIO");
    EXPECT_TRUE(changes.added.empty());
    EXPECT_TRUE(changes.changed.empty());
}

TEST(ComuniComparerTest, APrefixCountsOnlyWhereAsked) {
    for (const bool comparePrefix : {true, false}) {
        ComuniComparer comparer({Row("A001", "PD", "A")}, comparePrefix);
        comparer.Old(Row("A001", "PD", "A", "049"));
        EXPECT_EQ(comparer.Finish().Empty(), !comparePrefix);
    }
}

}  // namespace
