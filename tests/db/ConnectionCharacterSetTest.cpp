// The connection's character set, WIN1252, on the real server: the program's
// Windows-1252 letters reach a column of any character set that can hold
// them, in that column's own encoding, and a column without one (NONE)
// receives exactly the program's bytes; in blocks and row by row alike.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "app/refresh/ComuniStatements.h"
#include "db/BatchInsert.h"
#include "db/DataSet.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/DbTestSupport.h"
#include "db/Transaction.h"
#include "fixtures/ConfigDatabase.h"

using testing::ElementsAre;
using Row = ConfigDatabase::Row;

namespace {

struct ColumnCase {
    const char* name;
    const char* characterSet;  // of column COMUNE
    const char* fenis;         // the bytes FéNIS is stored as
};

const ColumnCase kColumnCases[] = {
    {"None", "NONE", "F\xE9NIS"},
    {"Win1252", "WIN1252", "F\xE9NIS"},
    {"Iso8859_1", "ISO8859_1", "F\xE9NIS"},
    {"Utf8", "UTF8", "F\xC3\xA9NIS"},
    {"Octets", "OCTETS", "F\xE9NIS"},
};

struct PathCase {
    const char* name;
    db::ServerCapabilities allowed;
};

const PathCase kPathCases[] = {
    {"Blocks", {true, true}},
    {"RowByRow", {false, true}},  // a server without EXECUTE BLOCK
};

class ConnectionCharacterSetTest : public testing::TestWithParam<std::tuple<ColumnCase, PathCase>> {};

TEST_P(ConnectionCharacterSetTest, EveryLetterReachesTheColumnInItsOwnEncoding) {
    if (!ConfigDatabase::ServerAvailable()) GTEST_SKIP() << "the loopback test server is not running";
    const auto& [column, path] = GetParam();
    ConfigDatabase fixture(ConfigDatabase::Variant::Standard, ConfigDatabase::Where::Server);
    fixture.Run("alter table COMUNI drop COMUNE;\nalter table COMUNI add COMUNE varchar(35) character set " +
                std::string(column.characterSet) + ";");
    db::Database database;
    db::Transaction transaction(database);
    db::DataSet comuni(database, transaction);
    database.SetDatabaseName(fixture.ConnectionString());
    database.SetParams(fixture.Params());
    database.LimitCapabilities(path.allowed);
    database.Open();
    comuni.SelectSQL = ComuniStatements::kSelect;
    comuni.InsertSQL = ComuniStatements::kInsert;
    comuni.Open();
    // Described in the connection's character set: its length in letters, whatever the column's encoding.
    const auto described = std::find_if(comuni.Columns().begin(), comuni.Columns().end(),
                                        [](const db::Column& c) { return c.name == "COMUNE"; });
    ASSERT_NE(described, comuni.Columns().end());
    EXPECT_EQ(described->length, 35u);

    // 35 letters, 44 bytes in UTF8: the column's length counts letters.
    const std::string longest = "SAINT-RH\xC9MY-EN-BOSSES \xC0\xC8\xCC\xD2\xD9\xE0\xE8 CITT\xC0";
    ASSERT_EQ(longest.size(), 35u);
    const std::vector<db::BatchInsert::Row> rows = {
        {{"CODICE", "D537"}, {"COMUNE", "F\xE9NIS"}},
        {{"CODICE", "X035"}, {"COMUNE", longest}},
        {{"CODICE", "X036"}, {"COMUNE", longest + "X"}},
    };
    db::BatchInsert batch(comuni);
    EXPECT_EQ(batch.WritesBlocks(), path.allowed.executeBlock);
    std::vector<std::string> refused;
    for (const auto& row : rows) {
        if (!WriteAsTheRefreshDoes(batch, comuni, {row}).empty()) refused.push_back(row[0].second);
    }
    transaction.Commit();
    EXPECT_THAT(refused, ElementsAre("X036"));
    EXPECT_THAT(fixture.Query("select cast(COMUNE as varchar(200) character set octets) from COMUNI "
                              "where CODICE = 'D537'"),
                ElementsAre(Row{column.fenis}));
    // The longest name holds the same letters, in the column's encoding.
    EXPECT_EQ(fixture.Count("COMUNI where CODICE = 'X035' and COMUNE = cast(_WIN1252 '" + longest +
                            "' as varchar(35) character set " + column.characterSet + ")"),
              1);
}

std::string Name(const testing::TestParamInfo<std::tuple<ColumnCase, PathCase>>& info) {
    return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Server, ConnectionCharacterSetTest,
                         testing::Combine(testing::ValuesIn(kColumnCases), testing::ValuesIn(kPathCases)), Name);

}  // namespace
