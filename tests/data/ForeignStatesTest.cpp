#include "data/ForeignStates.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

namespace {

TEST(ForeignStatesTest, CodesAreUniqueAndOfTheirForm) {
    std::set<std::string> codes;
    for (const auto& state : ForeignStates) {
        EXPECT_TRUE(std::regex_match(state.code, std::regex("Z[0-9]{3}"))) << state.code;
        EXPECT_TRUE(codes.insert(state.code).second) << "duplicate " << state.code;
        EXPECT_LE(std::string(state.name).size(), 32u) << state.name;
    }
    EXPECT_EQ(codes.size(), 257u);
}

TEST(ForeignStatesTest, KeepsTheirOrderAndTheTwoAntilles) {
    EXPECT_STREQ(ForeignStates.front().name, "AFGHANISTAN");
    EXPECT_STREQ(ForeignStates.front().code, "Z200");
    EXPECT_STREQ(ForeignStates[6].code, "Z523");
    EXPECT_STREQ(ForeignStates[7].code, "Z501");
    EXPECT_STREQ(ForeignStates[6].name, ForeignStates[7].name);
    EXPECT_STREQ(ForeignStates[46].name, "CITTA' DEL VATICANO");
    EXPECT_STREQ(ForeignStates.back().name, "ZIMBAWE");
    EXPECT_STREQ(ForeignStates.back().code, "Z337");
}

}  // namespace
