/*
 * Checks that db::Login turns name=value lines into a user, a password and a role and back into
 * lines, and that the error over an unknown name keeps the value out of its text.
 */
#include "db/Login.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "db/DatabaseError.h"

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

namespace {

TEST(LoginTest, ReadsTheParameterLinesTheSettingsWrite) {
    EXPECT_EQ(db::Login::FromParamLines({"user_name=SYSDBA", "password=plinthova"}), (db::Login{"SYSDBA", "plinthova", ""}));
    // Names match in either letter case, and an empty password is read as an empty string, not
    // refused.
    EXPECT_EQ(db::Login::FromParamLines({"USER_NAME=ut", "Password=", "sql_role_name=R"}), (db::Login{"ut", "", "R"}));
    // A value may hold "=" and blanks, kept as they are.
    EXPECT_EQ(db::Login::FromParamLines({"password= a=b "}).password, " a=b ");
}

TEST(LoginTest, WritesTheLinesInTheirOrderAndARoleOnlyWhenThereIsOne) {
    EXPECT_THAT((db::Login{"SYSDBA", "x", ""}).ParamLines(), ElementsAre("user_name=SYSDBA", "password=x"));
    EXPECT_THAT((db::Login{"U", "", "R"}).ParamLines(), ElementsAre("user_name=U", "password=", "sql_role_name=R"));
    const db::Login login{"U", "p=q", "R"};
    // The "=" inside the password makes this round trip depend on splitting each line at its first
    // one.
    EXPECT_EQ(db::Login::FromParamLines(login.ParamLines()), login);
}

TEST(LoginTest, AnUnknownNameIsRefusedNamingItButNotItsValue) {
    try {
        db::Login::FromParamLines({"user_name=U", "num_buffers=segreto"});
        FAIL() << "read";
    } catch (const db::Error& error) {
        EXPECT_THAT(error.what(), HasSubstr("num_buffers"));
        EXPECT_THAT(error.what(), Not(HasSubstr("segreto")));
    }
}

}  // namespace
