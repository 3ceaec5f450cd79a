// The window's refresh of databases on the loopback server.
#include "app/window/TForm3Fixture.h"

using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using Row = ConfigDatabase::Row;
using Variant = ConfigDatabase::Variant;
using Where = ConfigDatabase::Where;

namespace {

TEST_F(TForm3Test, RefreshesADatabaseOnTheServer) {
    if (!ConfigDatabase::ServerAvailable()) GTEST_SKIP() << "the loopback test server is not running";
    ConfigDatabase database(Variant::Standard, Where::Server);
    UseDatabase(database);
    ui->ClickButton1();
    EXPECT_THAT(ui->Texts(), ElementsAre("Aggiornamento Completato"));
    EXPECT_EQ(database.Count(), static_cast<long>(kMunicipalities + kForeignStates));
}

// A list long enough to be many rows, short enough to be quick.
constexpr size_t kLongList = 2000;

// Lists of several lengths, on the server: rows are written in their order,
// and a municipality the server refuses costs its row and its box wherever
// it lies among them.
struct ListCase {
    const char* name;
    size_t records;
    int refused;  // the position, in the order rows are written, of the one the database refuses; -1: none
};

const ListCase kListCases[] = {
    {"EmptyList", 0, -1},
    {"OneRecord", 1, -1},
    {"ALongList", kLongList, -1},
    {"RefusedRowWrittenFirst", kLongList, 0},
    {"RefusedRowAmongTheOthers", kLongList, 50},
    {"RefusedRowWrittenLast", kLongList, -2},  // -2: the last municipality written
};

class ListLengthTest : public TForm3Test, public testing::WithParamInterface<ListCase> {};

TEST_P(ListLengthTest, WritesEveryRowInOrderWhateverTheListsLength) {
    if (!ConfigDatabase::ServerAvailable()) GTEST_SKIP() << "the loopback test server is not running";
    const ListCase& c = GetParam();
    const size_t records = c.records;
    const int refused = c.refused == -2 ? static_cast<int>(records) - 1 : c.refused;
    // Records R000, R001, ... named "CITTà n", the last one written first.
    const char* digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    form().ListaComuni->clear();
    for (size_t i = 0; i < records; ++i) {
        const std::string code = std::string("R") + digits[i / 1296 % 36] + digits[i / 36 % 36] + digits[i % 36];
        form().ListaComuni->push_back(TComune::create("1;Citt\xE0 " + std::to_string(i) + ";XX;REG;0;00000;" + code + ";w"));
    }
    const std::string refusedCode = refused < 0 ? "" : (*form().ListaComuni)[records - 1 - refused].CodFisc;
    ConfigDatabase database(Variant::RefusingTrigger, Where::Server);
    database.Run(std::string(ConfigDatabase::kArrivalLogSql) +
                 (refused < 0 ? "" : "\ninsert into RIFIUTATI values ('" + refusedCode + "');"));
    std::vector<std::string> expected;
    std::vector<std::string> boxes;
    for (size_t i = records; i-- > 0;) {
        const auto& record = (*form().ListaComuni)[i];
        if (record.CodFisc == refusedCode) {
            boxes.push_back("CITTA' " + std::to_string(i));
            continue;
        }
        expected.push_back(record.CodFisc);
    }
    for (const auto& state : ForeignStates) expected.emplace_back(state.code);
    boxes.push_back("Aggiornamento Completato");
    UseDatabase(database);
    ui->ClickButton1();

    EXPECT_EQ(ui->Texts(), boxes);
    std::vector<std::string> arrived;
    for (const auto& row : database.Query("select CODICE from ARRIVI order by N")) arrived.push_back(*row[0]);
    EXPECT_TRUE(arrived == expected) << arrived.size() << " rows arrived, " << expected.size() << " expected";
    EXPECT_EQ(ui->ProgressBar1.max, static_cast<int>(records + kForeignStates));
    if (records && refusedCode != "R000") {
        EXPECT_EQ(*database.Query("select COMUNE from COMUNI where CODICE = 'R000'").at(0).at(0), "CITTA' 0");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ListLengthTest, testing::ValuesIn(kListCases), CaseName());

// Columns of any character set that holds the letters: each name reaches the
// table in the column's own encoding, with no box for any municipality.
TEST_F(TForm3Test, RefreshesATableWhoseColumnsAreUtf8) {
    if (!ConfigDatabase::ServerAvailable()) GTEST_SKIP() << "the loopback test server is not running";
    ConfigDatabase database(Variant::Standard, Where::Server);
    database.Run("drop table COMUNI;\ncommit;\n"
                 "create table COMUNI (CODICE varchar(4) character set UTF8 not null primary key,\n"
                 "  PROVINCIA varchar(2) character set UTF8, COMUNE varchar(35) character set UTF8,\n"
                 "  CAP varchar(5) character set UTF8, PREFISSO varchar(6) character set UTF8);");
    UseDatabase(database);
    ui->ClickButton1();
    EXPECT_THAT(ui->Texts(), ElementsAre("Aggiornamento Completato"));
    EXPECT_EQ(database.Count(), static_cast<long>(kMunicipalities + kForeignStates));
    EXPECT_THAT(database.Query("select cast(COMUNE as varchar(140) character set octets) from COMUNI "
                               "where CODICE in ('D537', 'H675') order by CODICE"),
                ElementsAre(Row{"F\xC3\xA9NIS"}, Row{"SAINT-RH\xC3\xA9MY-EN-BOSSES"}));
}

}  // namespace
