#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <tuple>

#include "app/run/ExitCodes.h"
#include "app/run/RunLog.h"
#include "app/unattended/UnattendedRun.h"
#include "data/EmbeddedComuni.h"
#include "data/MunicipalityList.h"
#include "fixtures/ConfigDatabase.h"
#include "support/FakePlatform.h"

using testing::HasSubstr;
using Variant = ConfigDatabase::Variant;
using Where = ConfigDatabase::Where;

namespace {

const long kMunicipalities = static_cast<long>(ReadMunicipalityList(EmbeddedComuni()).size());
constexpr long kForeignStates = 257;
const long kAllRows = kMunicipalities + kForeignStates;

// A table COMUNI the refresh itself filled (or left empty), then changed by
// statements whose effect on the summary is known by construction.
struct SummaryCase {
    const char* name;
    const char* table;    // the table's definition; null: the fixture's, CODICE the primary key
    bool filled;          // refreshed before `changes`
    const char* changes;  // statements run afterwards (isql-fb), or null
    long rowsMore;        // rows the table holds beyond the refresh's (or none)
    const char* municipalities;  // the summary's lines, as the log gives them
    const char* foreignStates;
    const char* line;  // one more line the summary must hold, or null
};

const char* const kNoChange = "0 aggiunti, 0 tolti, 0 cambiati";

const SummaryCase kSummaryCases[] = {
    {"CurrentTable", nullptr, true, nullptr, 0, kNoChange, kNoChange, nullptr},
    {"EmptyTable", nullptr, false, nullptr, -kAllRows, nullptr, "257 aggiunti, 0 tolti, 0 cambiati", nullptr},
    // Without a primary key a code can be held twice: every row of a code
    // beyond the one kept counts as removed, the one the same as the new row
    // kept first. A removed code is a foreign state when its old province
    // was EE, whatever the code.
    {"ChangedRemovedDuplicatedAndForeignStateRows",
     "create table COMUNI (CODICE varchar(4) not null, PROVINCIA varchar(2), COMUNE varchar(35), CAP varchar(5),\n"
     "  PREFISSO varchar(6));",
     true,
     "update COMUNI set COMUNE = 'ABANO VECCHIA' where CODICE = 'A001';\n"
     "update COMUNI set CAP = '00000' where CODICE = 'H501';\n"
     "update COMUNI set PREFISSO = '02' where CODICE = 'F205';\n"
     "delete from COMUNI where CODICE in ('A004', 'A005');\n"
     "insert into COMUNI values ('X998', 'XX', 'SPARITO', '00000', null);\n"
     "insert into COMUNI select * from COMUNI where CODICE = 'A006';\n"
     "insert into COMUNI values ('A007', 'OR', 'ABBASANTA DOPPIA', null, null);\n"
     "insert into COMUNI values ('A001', 'PD', 'ABANO DOPPIA', null, null);\n"
     "insert into COMUNI values ('Z998', 'XX', 'NON UNO STATO', null, null);\n"
     "update COMUNI set COMUNE = 'ALBANIA VECCHIA' where CODICE = 'Z100';\n"
     "delete from COMUNI where CODICE = 'Z102';\n"
     "insert into COMUNI values ('Z999', 'EE', 'ATLANTIDE', null, null);",
     3, "2 aggiunti, 5 tolti, 3 cambiati", "1 aggiunti, 1 tolti, 1 cambiati",
     "    * F205 | PREFISSO: \"02\" -> \"\"\n"},
    // Columns with a character set compare by their letters, as the list's
    // rows do: FéNIS is the same name in UTF8 (C3 A9) as in the list (E9).
    {"Utf8Columns",
     "create table COMUNI (CODICE varchar(4) character set UTF8 not null primary key,\n"
     "  PROVINCIA varchar(2) character set UTF8, COMUNE varchar(35) character set UTF8,\n"
     "  CAP varchar(5) character set UTF8, PREFISSO varchar(6) character set UTF8);",
     true, "update COMUNI set COMUNE = COMUNE || ' VECCHIA' where CODICE = 'D537';", 0,
     "0 aggiunti, 0 tolti, 1 cambiati", kNoChange,
     "    * D537 | COMUNE: \"F\xC3\xA9NIS VECCHIA\" -> \"F\xC3\xA9NIS\"\n"},
    {"Iso8859_1Columns",
     "create table COMUNI (CODICE varchar(4) character set ISO8859_1 not null primary key,\n"
     "  PROVINCIA varchar(2) character set ISO8859_1, COMUNE varchar(35) character set ISO8859_1,\n"
     "  CAP varchar(5) character set ISO8859_1, PREFISSO varchar(6) character set ISO8859_1);",
     true, "update COMUNI set COMUNE = COMUNE || ' VECCHIA' where CODICE = 'H675';", 0,
     "0 aggiunti, 0 tolti, 1 cambiati", kNoChange,
     "    * H675 | COMUNE: \"SAINT-RH\xC3\xA9MY-EN-BOSSES VECCHIA\" -> \"SAINT-RH\xC3\xA9MY-EN-BOSSES\"\n"},
    // More differing rows than the server's one answer carries: every row is read.
    {"MoreDifferencesThanOneAnswerCarries",
     "create table COMUNI (CODICE varchar(8) not null primary key, PROVINCIA varchar(2), COMUNE varchar(99),\n"
     "  CAP varchar(5), PREFISSO varchar(6));",
     true,
     "set term ^ ;\n"
     "execute block as declare i integer = 0; begin\n"
     "  while (i < 12000) do begin\n"
     "    insert into COMUNI values ('Y' || :i, 'XX',\n"
     "      'UN NOME LUNGO ' || :i || ' CHE OCCUPA QUASI TUTTA LA COLONNA COMUNE, NOVANTANOVE CARATTERI',\n"
     "      null, null);\n"
     "    i = i + 1;\n"
     "  end\n"
     "end^\n"
     "set term ; ^",
     12000, "0 aggiunti, 12000 tolti, 0 cambiati", kNoChange, "    - Y0 | XX | UN NOME LUNGO 0 CHE OCCUPA QUASI TUTTA LA COLONNA COMUNE, NOVANTANOVE CARATTERI\n"},
};

// Each case with the comparison made in the server, and on a server taken
// for one without EXECUTE BLOCK, where every row is read.
class ChangeSummaryTest : public testing::TestWithParam<std::tuple<SummaryCase, bool>> {
protected:
    void SetUp() override {
        if (!ConfigDatabase::ServerAvailable()) GTEST_SKIP() << "the loopback test server is not running";
        database = std::make_unique<ConfigDatabase>(Variant::Standard, Where::Server);
    }

    // A run with no window, as /VERYSILENT (or /CHECK) runs it; its report.
    RunReport Run(bool check, bool log = true) {
        RunRequest request;
        request.target = RefreshTarget{database->ConnectionString(), {"SYSDBA", database->Password(), {}}};
        request.check = check;
        request.unattended = true;
        RunReport report;
        UnattendedRun run(RunServices{platform, database->Password(), request, log ? &report : nullptr});
        if (!std::get<1>(GetParam())) run.Connection().LimitCapabilities({false, true});
        run.Run();
        return report;
    }

    std::unique_ptr<ConfigDatabase> database;
    FakePlatform platform;
};

std::string Log(const RunReport& report) { return FormatRunLog({"1.0", "--check", "inizio", "fine", "ISTAT"}, report); }

TEST_P(ChangeSummaryTest, CountsEveryChangeExactlyInTheCheckAndInTheRefresh) {
    const SummaryCase& c = std::get<0>(GetParam());
    if (c.table) database->Run(std::string("drop table COMUNI;\ncommit;\n") + c.table);
    if (c.filled) {
        Run(false, false);
        ASSERT_EQ(database->Count(), kAllRows);
    }
    if (c.changes) database->Run(c.changes);
    const long rowsBefore = kAllRows + c.rowsMore;
    const std::string municipalities =
        std::string("  Comuni: ") +
        (c.municipalities ? c.municipalities : std::to_string(kMunicipalities) + " aggiunti, 0 tolti, 0 cambiati") +
        "\n";
    const std::string foreignStates = std::string("  Stati esteri: ") + c.foreignStates + "\n";
    const bool current = municipalities == std::string("  Comuni: ") + kNoChange + "\n" &&
                         foreignStates == std::string("  Stati esteri: ") + kNoChange + "\n";

    const RunReport check = Run(true);
    EXPECT_EQ(check.outcome, RunReport::Outcome::Checked);
    EXPECT_EQ(ExitCodeOf(check), current ? ExitCode::kRefreshed : ExitCode::kTableDiffers);
    EXPECT_EQ(check.facts.rowsBefore, rowsBefore);
    EXPECT_THAT(Log(check), HasSubstr(municipalities + foreignStates));
    if (c.line) {
        EXPECT_THAT(Log(check), HasSubstr(c.line));
    }
    EXPECT_EQ(database->Count(), rowsBefore);

    const RunReport refresh = Run(false);
    EXPECT_EQ(refresh.outcome, RunReport::Outcome::Refreshed);
    EXPECT_EQ(refresh.facts.rowsBefore, rowsBefore);
    EXPECT_EQ(refresh.facts.rowsAfter, kAllRows);
    EXPECT_THAT(Log(refresh), HasSubstr(municipalities + foreignStates));
    if (c.line) {
        EXPECT_THAT(Log(refresh), HasSubstr(c.line));
    }

    const RunReport after = Run(true);
    ASSERT_TRUE(after.facts.changes);
    EXPECT_TRUE(after.facts.changes->Empty());
    EXPECT_EQ(after.facts.rowsBefore, kAllRows);
}

std::string SummaryCaseName(const testing::TestParamInfo<std::tuple<SummaryCase, bool>>& info) {
    return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "" : "WithoutExecuteBlock");
}

INSTANTIATE_TEST_SUITE_P(Cases, ChangeSummaryTest, testing::Combine(testing::ValuesIn(kSummaryCases), testing::Bool()),
                         SummaryCaseName);

}  // namespace
