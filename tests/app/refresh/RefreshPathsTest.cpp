// The refresh's two paths on the real server, one block and row by row (a
// server without EXECUTE BLOCK, or whose capabilities are held back), give
// the same table: the rows in the order they are written, whatever the
// server can do and whatever that order is beside the codes'; the program's Windows-1252 letters in a column of any
// character set that holds them, in its own encoding, a column without one
// (NONE) receiving exactly the program's bytes; a name too long for its
// column refused alone, counted in letters.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <tuple>

#include "app/refresh/ComuniRefresh.h"
#include "data/ForeignStates.h"
#include "db/Database.h"
#include "db/Transaction.h"
#include "fixtures/ConfigDatabase.h"
#include "support/CaseName.h"

using testing::ElementsAre;
using Row = ConfigDatabase::Row;

namespace {

// What a refresh tells, kept.
class Recorder : public RefreshObserver {
public:
    std::vector<std::string> refused;
    RefreshFacts facts;
    void WritingRows(std::size_t) override {}
    void RowsWritten(std::size_t) override {}
    void MunicipalityRefused(const TComune& record, const RefusedMunicipality&) override {
        refused.push_back(record.CodFisc);
    }
    void Ended(const RefreshFacts& ended) override { facts = ended; }
};

struct PathCase {
    const char* name;
    db::ServerCapabilities allowed;
};

const PathCase kPaths[] = {
    {"AsTheServerIs", {true, true}},
    {"NoExecuteBlock", {false, true}},  // InterBase, Firebird 1.x, a database of ODS 10
    {"NoLockTimeout", {true, false}},
    {"Neither", {false, false}},  // InterBase 6 to 2020, Firebird 1.5
};

// Refreshes `fixture` with `list` over a connection limited to `allowed`.
Recorder Refresh(const ConfigDatabase& fixture, const TListaComuni& list, const db::ServerCapabilities& allowed) {
    db::Database database;
    database.LimitCapabilities(allowed);
    db::Transaction transaction(database);
    Recorder recorder;
    ComuniRefresh(list, transaction, recorder).Refresh({fixture.ConnectionString(), db::Login::FromParamLines(fixture.Params())});
    return recorder;
}

// The orders the rows are written in, as ranks in code order of the list's
// 3000 records: the list as the program has it, nearly from the last code to
// the first; and scattered, rows starting far before, far after and in
// another text than the one written before them.
struct WritingOrder {
    const char* name;
    std::size_t (*rank)(std::size_t record);
};

constexpr std::size_t kRecords = 3000;

const WritingOrder kOrders[] = {
    {"LastToFirst", [](std::size_t record) { return kRecords - 1 - record; }},
    {"Scattered", [](std::size_t record) { return record * 1337 % kRecords; }},  // 1337 is prime to 3000
};

class RefreshPathsTest : public testing::TestWithParam<std::tuple<PathCase, WritingOrder>> {
protected:
    void SetUp() override {
        if (!ConfigDatabase::ServerAvailable()) GTEST_SKIP() << "the loopback test server is not running";
    }
};

TEST_P(RefreshPathsTest, WritesTheSameRowsInTheSameOrder) {
    const auto& [path, order] = GetParam();
    ConfigDatabase fixture(ConfigDatabase::Variant::Standard, ConfigDatabase::Where::Server);
    fixture.Run(ConfigDatabase::kArrivalLogSql);
    // Codes "C000", "C001", ... by rank; names of 1 to 30 letters, so rows differ in length.
    const char* digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    TListaComuni list;
    for (size_t i = 0; i < kRecords; ++i) {
        const std::size_t rank = order.rank(i);
        const std::string code = std::string("C") + digits[rank / 1296 % 36] + digits[rank / 36 % 36] + digits[rank % 36];
        list.push_back(TComune::create("1;" + std::string(1 + rank % 30, 'X') + ";XX;REG;0;00000;" + code + ";w"));
    }
    const Recorder refresh = Refresh(fixture, list, path.allowed);
    EXPECT_TRUE(refresh.refused.empty());
    EXPECT_EQ(refresh.facts.inBlocks, path.allowed.executeBlock);  // a block that failed would go row by row
    std::vector<std::string> expected;
    for (auto record = list.rbegin(); record != list.rend(); ++record) expected.push_back(record->CodFisc);
    for (const ForeignState& state : ForeignStates) expected.emplace_back(state.code);
    std::vector<std::string> arrived;
    for (const auto& row : fixture.Query("select CODICE from ARRIVI order by N")) arrived.push_back(*row[0]);
    EXPECT_TRUE(arrived == expected) << arrived.size() << " rows arrived, " << expected.size() << " expected";
}

std::string PathAndOrder(const testing::TestParamInfo<std::tuple<PathCase, WritingOrder>>& info) {
    return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Server, RefreshPathsTest, testing::Combine(testing::ValuesIn(kPaths), testing::ValuesIn(kOrders)),
                         PathAndOrder);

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

class CharacterSetPathsTest : public testing::TestWithParam<std::tuple<ColumnCase, PathCase>> {};

TEST_P(CharacterSetPathsTest, EveryLetterReachesTheColumnInItsOwnEncoding) {
    if (!ConfigDatabase::ServerAvailable()) GTEST_SKIP() << "the loopback test server is not running";
    const auto& [column, path] = GetParam();
    ConfigDatabase fixture(ConfigDatabase::Variant::Standard, ConfigDatabase::Where::Server);
    fixture.Run("alter table COMUNI drop COMUNE;\nalter table COMUNI add COMUNE varchar(35) character set " +
                std::string(column.characterSet) + ";");
    // 35 letters, 44 bytes in UTF8: the column's length counts letters. None
    // of them is one the list rewrites with an apostrophe.
    const std::string longest = "SAINT-RH\xC9MY-EN-BOSSES \xC4\xD6\xDC\xC7\xD1\xC9\xC9\xC9 CITT";
    ASSERT_EQ(longest.size(), 35u);
    TListaComuni list;
    for (const std::string& line : std::vector<std::string>{"1;F\xE9nis;AO;VDA;0;11020;D537;w", "2;" + longest + ";XX;REG;0;00000;X035;w",
                                    "3;" + longest + "X;XX;REG;0;00000;X036;w"}) {
        list.push_back(TComune::create(line));
    }
    EXPECT_THAT(Refresh(fixture, list, path.allowed).refused, ElementsAre("X036"));
    EXPECT_THAT(fixture.Query("select cast(COMUNE as varchar(200) character set octets) from COMUNI "
                              "where CODICE = 'D537'"),
                ElementsAre(Row{column.fenis}));
    // The longest name holds the same letters, in the column's encoding (upper-cased, as the list writes it).
    TComune written = TComune::create("2;" + longest + ";XX;REG;0;00000;X035;w");
    EXPECT_EQ(fixture.Count("COMUNI where CODICE = 'X035' and COMUNE = cast(_WIN1252 '" + written.Comune +
                            "' as varchar(35) character set " + column.characterSet + ")"),
              1);
}

std::string Name(const testing::TestParamInfo<std::tuple<ColumnCase, PathCase>>& info) {
    return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Server, CharacterSetPathsTest,
                         testing::Combine(testing::ValuesIn(kColumnCases), testing::Values(kPaths[0], kPaths[1])),
                         Name);

}  // namespace
