#include "db/Database.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "db/ClientLibrary.h"
#include "db/DatabaseError.h"
#include "db/DbTestSupport.h"

using testing::HasSubstr;
using testing::Not;
using Where = ConfigDatabase::Where;

namespace {

struct OpenCase {
    const char* name;
    // Turns a working connection string and lines into the ones tried.
    std::string (*connection)(const ConfigDatabase&);
    std::vector<std::string> (*params)(const ConfigDatabase&);
    const char* expectedText;  // part of the error; nullptr when the open succeeds
};

std::string GoodName(const ConfigDatabase& fixture) { return fixture.ConnectionString(); }
std::string MissingFile(const ConfigDatabase& fixture) { return fixture.ConnectionString() + ".missing"; }
std::vector<std::string> GoodParams(const ConfigDatabase& fixture) { return fixture.Params(); }
std::vector<std::string> WithRole(const ConfigDatabase& fixture) {
    auto params = fixture.Params();
    params.push_back("sql_role_name=RDB$ADMIN");
    return params;
}
std::vector<std::string> WrongPassword(const ConfigDatabase&) {
    return {"user_name=SYSDBA", "password=segreto-sbagliato"};
}
std::vector<std::string> UnknownUser(const ConfigDatabase& fixture) {
    return {"user_name=NESSUNO", "password=" + fixture.Password()};
}
std::vector<std::string> UnknownParameter(const ConfigDatabase& fixture) {
    auto params = fixture.Params();
    params.push_back("lc_ctype=UTF8");
    return params;
}

const OpenCase kOpenCases[] = {
    {"GoodPathUserPassword", GoodName, GoodParams, nullptr},
    {"GoodWithRole", GoodName, WithRole, nullptr},
    {"MissingFile", MissingFile, GoodParams, "I/O error"},
    {"UnknownParameterName", GoodName, UnknownParameter, "lc_ctype"},
};

// Login checks happen only on the server: the embedded engine trusts its process.
const OpenCase kServerLoginCases[] = {
    {"WrongPassword", GoodName, WrongPassword, "password"},
    {"UnknownUser", GoodName, UnknownUser, "password"},
};

class DatabaseOpen : public testing::TestWithParam<std::tuple<Where, OpenCase>> {};

TEST_P(DatabaseOpen, OpensOrRaisesTheServersText) {
    const auto& [where, c] = GetParam();
    SKIP_WITHOUT_SERVER(where);
    ConfigDatabase fixture(ConfigDatabase::Variant::Standard, where);
    db::Database database;
    database.SetDatabaseName(c.connection(fixture));
    database.SetParams(c.params(fixture));
    if (!c.expectedText) {
        database.Open();
        EXPECT_TRUE(database.Connected());
        database.Close();
        EXPECT_FALSE(database.Connected());
        return;
    }
    try {
        database.Open();
        FAIL() << "opened";
    } catch (const db::Error& error) {
        EXPECT_THAT(error.what(), HasSubstr(c.expectedText));
        EXPECT_THAT(error.what(), Not(HasSubstr(fixture.Password())));
        EXPECT_THAT(error.what(), Not(HasSubstr("segreto")));
    }
    EXPECT_FALSE(database.Connected());
}

std::string OpenCaseName(const testing::TestParamInfo<std::tuple<Where, OpenCase>>& info) {
    return std::string(std::get<0>(info.param) == Where::Embedded ? "Embedded_" : "Server_") +
           std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Cases, DatabaseOpen,
                         testing::Combine(testing::Values(Where::Embedded, Where::Server),
                                          testing::ValuesIn(kOpenCases)),
                         OpenCaseName);
INSTANTIATE_TEST_SUITE_P(Login, DatabaseOpen,
                         testing::Combine(testing::Values(Where::Server), testing::ValuesIn(kServerLoginCases)),
                         OpenCaseName);

TEST(DatabaseClientLibrary, MissingLibraryRaisesAnErrorNamingIt) {
    db::ClientLibrary missing({"libfbclient-assente.so.9"});
    db::Database database(missing);
    database.SetDatabaseName("/tmp/qualunque.fdb");
    try {
        database.Open();
        FAIL() << "opened without a client library";
    } catch (const db::Error& error) {
        EXPECT_THAT(error.what(), HasSubstr("libfbclient-assente.so.9"));
    }
    EXPECT_FALSE(database.Connected());
}

TEST(DatabaseClose, CloseAfterTheServerDroppedTheConnectionStillCloses) {
    if (!ConfigDatabase::ServerAvailable()) GTEST_SKIP() << "the loopback test server is not running";
    ConfigDatabase fixture(ConfigDatabase::Variant::Standard, Where::Server);
    db::Database database;
    database.SetDatabaseName(fixture.ConnectionString());
    database.SetParams(fixture.Params());
    database.Open();
    // Another attachment ends ours, as a server restart would.
    fixture.Run("delete from mon$attachments where mon$attachment_id <> current_connection;");
    EXPECT_NO_THROW(database.Close());
    EXPECT_FALSE(database.Connected());
    database.Open();  // a new attempt works
    EXPECT_TRUE(database.Connected());
}

}  // namespace
