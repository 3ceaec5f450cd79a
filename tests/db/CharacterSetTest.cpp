#include "db/CharacterSet.h"

#include <gtest/gtest.h>

#include "fixtures/ConfigDatabase.h"

namespace {

// The table agrees with the engine's own list of character sets.
TEST(CharacterSetTest, BytesPerCharacterAreTheEnginesForEveryCharacterSet) {
    ConfigDatabase fixture;
    const auto sets = fixture.Query(
        "select RDB$CHARACTER_SET_ID, RDB$CHARACTER_SET_NAME, RDB$BYTES_PER_CHARACTER from RDB$CHARACTER_SETS");
    ASSERT_GT(sets.size(), 50u);
    for (const auto& set : sets) {
        SCOPED_TRACE(*set.at(1));
        EXPECT_EQ(db::BytesPerCharacter(std::stoi(*set.at(0))), static_cast<unsigned>(std::stoi(*set.at(2))));
    }
}

}  // namespace
