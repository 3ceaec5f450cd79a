/*
 * Runs CompareComuni over cases that each hold the rows before and after, and checks which codes
 * come out as added, removed or changed; a last test checks how ComuniRowOf turns column values
 * into a row. Row builds the inputs and Codes cuts result rows down to their codes, so
 * expectations are plain string lists. Those lists are compared position by position, which makes
 * the order of the results part of what is tested.
 */
#include "app/refresh/ComuniChanges.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/CaseName.h"

namespace {

ComuniRow Row(const char* codice, const char* provincia, const char* comune, const char* cap = "",
              const char* prefisso = "") {
    return {codice, provincia, comune, cap, prefisso};
}

std::vector<std::string> Codes(const std::vector<ComuniRow>& rows) {
    std::vector<std::string> codes;
    for (const auto& row : rows) codes.push_back(row.cadastralCode);
    return codes;
}

struct ChangeCase {
    const char* name;
    std::vector<ComuniRow> before;
    std::vector<ComuniRow> after;
    // Expected in code order, not input order: new rows B002, A001 must be listed as A001, B002.
    std::vector<std::string> added;
    // A code can be removed here and still stand in after: of two old A001 rows, one pairs with
    // the new row and the surplus one is listed.
    std::vector<std::string> removed;
    std::vector<std::string> changed;
};

const ChangeCase kChangeCases[] = {
    {"SameContentInAnotherOrderChangesNothing",
     {Row("A001", "PD", "ABANO TERME", "35031"), Row("Z100", "EE", "ALBANIA")},
     {Row("Z100", "EE", "ALBANIA"), Row("A001", "PD", "ABANO TERME", "35031")},
     {}, {}, {}},
    {"AnEmptyTableGetsEveryCodeAdded", {}, {Row("B002", "XX", "B"), Row("A001", "PD", "A")}, {"A001", "B002"}, {}, {}},
    {"CodesTheNewContentLacksAreRemoved", {Row("X999", "XX", "VECCHIO"), Row("A001", "PD", "A")}, {Row("A001", "PD", "A")},
     {}, {"X999"}, {}},
    {"AnotherNameIsAChange", {Row("A001", "PD", "ABANO VECCHIA", "35031")}, {Row("A001", "PD", "ABANO TERME", "35031")},
     {}, {}, {"A001"}},
    {"AnotherProvinceIsAChange", {Row("A001", "VE", "A", "35031")}, {Row("A001", "PD", "A", "35031")}, {}, {}, {"A001"}},
    {"AnotherPostalCodeIsAChange", {Row("A001", "PD", "A", "35030")}, {Row("A001", "PD", "A", "35031")}, {}, {}, {"A001"}},
    {"APrefixTheRefreshDoesntWriteIsAChange", {Row("A001", "PD", "A", "35031", "049")}, {Row("A001", "PD", "A", "35031")},
     {}, {}, {"A001"}},
    {"ACodeHeldTwiceLosesTheRowsBeyondItsFirst",
     {Row("A001", "PD", "A"), Row("A001", "PD", "A DOPPIO")}, {Row("A001", "PD", "A")}, {}, {"A001"}, {}},
};

class CompareComuniTest : public testing::TestWithParam<ChangeCase> {};

TEST_P(CompareComuniTest, ListsTheCodesByWhatHappensToThem) {
    const ChangeCase& c = GetParam();
    const ComuniChanges changes = CompareComuni(c.before, c.after);
    EXPECT_EQ(Codes(changes.added), c.added);
    EXPECT_EQ(Codes(changes.removed), c.removed);
    std::vector<std::string> changed;
    for (const auto& change : changes.changed) changed.push_back(change.before.cadastralCode);
    EXPECT_EQ(changed, c.changed);
    // One entry in any of the three lists must make Empty false; only the first case expects true.
    EXPECT_EQ(changes.Empty(), c.added.empty() && c.removed.empty() && c.changed.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, CompareComuniTest, testing::ValuesIn(kChangeCases), CaseName());

// The name is 11 letters and 24 spaces, 35 in all. The spaces must be trimmed and both nulls read
// as empty strings for the row to equal one built without CAP and PREFISSO.
TEST(ComuniRowOfTest, ReadsAsTheTableHoldsItWithCharPaddingAndNullsAsEmpty) {
    // A CHAR(35) column pads the name; a NULL CAP and PREFISSO.
    const ComuniRow row = ComuniRowOf({std::string("A001"), std::string("PD"),
                                       std::string("ABANO TERME") + std::string(24, ' '), std::nullopt, std::nullopt});
    EXPECT_TRUE(row == Row("A001", "PD", "ABANO TERME"));
    EXPECT_FALSE(row.IsForeignState());
    // Three values are enough here: CAP and PREFISSO may be left off the end.
    EXPECT_TRUE(ComuniRowOf({std::string("Z100"), std::string("EE"), std::string("ALBANIA")}).IsForeignState());
}

}  // namespace
