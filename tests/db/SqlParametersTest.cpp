/*
 * Checks that db::ToPositional replaces named parameters with question marks and lists their
 * names, leaving strings, quoted names and comments alone. Each Case runs as a test of its own.
 */
#include "db/SqlParameters.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* name;
    const char* sql;
    const char* text;
    // One name for each question mark, in order and in upper case: :codice comes back as CODICE.
    // Empty when nothing was replaced.
    std::vector<std::string> names;
};

const Case kCases[] = {
    {"InsertOfComuni", "values\n  (:CAP, :codice, :COMUNE)", "values\n  (?, ?, ?)", {"CAP", "CODICE", "COMUNE"}},
    {"ParameterInWhere", "where CODICE = :CODICE", "where CODICE = ?", {"CODICE"}},
    {"ColonInString", "select ':NO' from X where A = :A", "select ':NO' from X where A = ?", {"A"}},
    {"ColonInQuotedName", "select \"a:b\" from X", "select \"a:b\" from X", {}},
    {"LineComment", "-- :NO\nselect :A", "-- :NO\nselect ?", {"A"}},
    {"BlockComment", "/* :NO */ select :A", "/* :NO */ select ?", {"A"}},
    {"DoubledQuote", "select 'it''s :NO' from X", "select 'it''s :NO' from X", {}},
    {"LoneColon", "select a : b", "select a : b", {}},
};

class ToPositionalTest : public testing::TestWithParam<Case> {};

TEST_P(ToPositionalTest, RewritesNamedParameters) {
    const auto result = db::ToPositional(GetParam().sql);
    EXPECT_EQ(result.text, GetParam().text);
    EXPECT_EQ(result.names, GetParam().names);
}

// The case name becomes part of the test's name, so it must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ToPositionalTest, testing::ValuesIn(kCases),
                         [](const auto& c) { return std::string(c.param.name); });

}  // namespace
