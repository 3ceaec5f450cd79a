#include "db/WireCompression.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include "db/ClientLibrary.h"
#include "db/Database.h"
#include "db/DbTestSupport.h"
#include "db/Select.h"
#include "db/Transaction.h"
#include "support/CaseName.h"

using Where = ConfigDatabase::Where;

namespace {

// Whether the open attachment is compressed, as the server tells it.
std::optional<bool> ServerSaysCompressed(db::Database& database) {
    db::Transaction transaction(database);
    transaction.Start();
    const db::TextRow row = db::SelectOneRow(
        database, transaction, "select " + db::WireCompressedSql(database) + " from RDB$DATABASE", 1,
        db::Database::kSqlDialect);
    transaction.Commit();
    return db::WireCompressedFromText(row.at(0));
}

// How many attachments a stand-in (tests/db/ForwardingClient.cpp) refused
// for carrying isc_dpb_config.
int RefusedAttachments(const char* standIn) {
    void* const library = dlopen(standIn, RTLD_NOW | RTLD_NOLOAD);
    const auto count = library ? reinterpret_cast<int (*)()>(dlsym(library, "ac_stand_in_refused_attachments")) : nullptr;
    const int refused = count ? count() : -1;
    if (library) dlclose(library);
    return refused;
}

struct CompressionCase {
    const char* name;
    const char* library;  // nullptr: this machine's client
    bool switchedOn;
    bool compressed;
    int refused;  // attachments the stand-in refused for the parameter
};

const CompressionCase kCases[] = {
    {"Firebird3ClientIsAskedAndCompresses", nullptr, true, true, 0},
    {"SwitchedOffTheWireStaysPlain", nullptr, false, false, 0},
    // The stand-ins refuse any attachment that carries the parameter.
    {"ClientBeforeFirebird3IsNeverSentTheParameter", AC_CLIENT_BEFORE_FIREBIRD3, true, false, 0},
    {"ParameterRefusedTheAttachmentGoesOnWithout", AC_CLIENT_REFUSING_CONFIG, true, false, 1},
};

class WireCompressionTest : public testing::TestWithParam<CompressionCase> {};

TEST_P(WireCompressionTest, TheServerSaysWhetherTheAttachmentIsCompressed) {
    SKIP_WITHOUT_SERVER(Where::Server);
    const CompressionCase& row = GetParam();
    ConfigDatabase fixture(ConfigDatabase::Variant::Standard, Where::Server);
    std::unique_ptr<db::ClientLibrary> standIn;
    if (row.library) standIn = std::make_unique<db::ClientLibrary>(std::vector<std::string>{row.library});
    db::Database database(standIn ? *standIn : db::ClientLibrary::Default());
    database.SetWireCompression(row.switchedOn);
    database.SetDatabaseName(fixture.ConnectionString());
    database.SetParams(fixture.Params());
    database.Open();
    EXPECT_EQ(database.WireCompressionAsked(), row.compressed);
    EXPECT_EQ(ServerSaysCompressed(database), row.compressed);
    if (row.library) {
        EXPECT_EQ(RefusedAttachments(row.library), row.refused);
    }
    // What the attachment carries is all that changes: the rows go as before.
    db::Transaction transaction(database);
    transaction.Start();
    EXPECT_EQ(db::SelectOneRow(database, transaction, "select count(*) from COMUNI", 1, db::Database::kSqlDialect)
                  .at(0),
              "0");
}

INSTANTIATE_TEST_SUITE_P(Cases, WireCompressionTest, testing::ValuesIn(kCases), CaseName());

// The embedded engine has no wire: it takes the parameter, and says nothing.
TEST(WireCompressionEmbeddedTest, TheEmbeddedEngineTakesTheParameterAndSaysNothing) {
    ConfigDatabase fixture;
    db::Database database;
    database.SetDatabaseName(fixture.ConnectionString());
    database.SetParams(fixture.Params());
    database.Open();
    if (fixture.ConnectionString() != fixture.Path()) GTEST_SKIP() << "this build has no embedded engine";
    EXPECT_EQ(ServerSaysCompressed(database), std::nullopt);
}

}  // namespace
