// What the database refuses: the refresh as a whole (a wrong login, a missing
// right, a read-only or full database, a table it can never fill: one box,
// the old rows kept), or rows one by one (a box each, the others written).
#include "faults/RefreshFaultTest.h"

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

namespace {

// ---- Faults that refuse the refresh as a whole ----

struct RefusalCase {
    const char* name;
    // Injects the fault; false (with the reason in `skip`) when this machine can't.
    bool (*inject)(RefreshFaultTest& test, std::string& skip);
    const char* text;  // what the error box says
};

const RefusalCase kRefusalCases[] = {
    {"ReadOnlyDatabase",
     [](RefreshFaultTest& test, std::string&) {
         test.server->Gfix(test.databasePath, "-mode read_only");
         return true;
     },
     "read-only database"},
    {"ImmutableDatabaseFile",
     [](RefreshFaultTest& test, std::string& skip) {
         // chmod doesn't stop the server, which runs as root here; the immutable flag does.
         if (std::system(("chattr +i '" + test.databasePath + "' 2>/dev/null").c_str()) != 0) {
             skip = "the file system can't mark a file immutable (chattr +i)";
             return false;
         }
         test.immutableFile = test.databasePath;
         return true;
     },
     "no permission for read-write access"},
    {"WrongPassword",
     [](RefreshFaultTest& test, std::string&) {
         test.UseLogin("SYSDBA", "sbagliata");
         return true;
     },
     "user name and password are not defined"},
    {"UserWithOnlySelect",
     [](RefreshFaultTest& test, std::string&) {
         test.Run("CREATE USER LIMITATO PASSWORD 'lim1' USING PLUGIN Srp;\nGRANT SELECT ON COMUNI TO LIMITATO;");
         test.UseLogin("LIMITATO", "lim1");
         return true;
     },
     "no permission for DELETE access to TABLE COMUNI"},
    {"UserWithoutDelete",
     [](RefreshFaultTest& test, std::string&) {
         test.Run("CREATE USER LIMITATO PASSWORD 'lim1' USING PLUGIN Srp;\n"
                  "GRANT SELECT, INSERT ON COMUNI TO LIMITATO;");
         test.UseLogin("LIMITATO", "lim1");
         return true;
     },
     "no permission for DELETE access to TABLE COMUNI"},
    {"ForeignStateRefusedByATrigger",
     [](RefreshFaultTest& test, std::string&) {
         test.Run(std::string(ConfigDatabase::kRefusingTriggerSql) + "INSERT INTO RIFIUTATI VALUES ('Z200');");
         return true;
     },
     "riga rifiutata"},
    // An application's changes of COMUNI not yet committed keep the refresh
    // from reserving the table: it ends at once, before deleting anything.
    {"OldRowLockedByAnotherTransaction",
     [](RefreshFaultTest& test, std::string&) {
         test.holder = std::make_unique<RowHolder>(test.Connection(), test.Params(),
                                                   "UPDATE COMUNI SET COMUNE = 'TENUTO' WHERE CODICE = 'X002'");
         return true;
     },
     kUpdateInProgress.c_str()},
    {"ForeignStateCodeTakenByAnotherTransaction",
     [](RefreshFaultTest& test, std::string&) {
         test.holder = std::make_unique<RowHolder>(test.Connection(), test.Params(),
                                                   "INSERT INTO COMUNI (CODICE, COMUNE) VALUES ('Z200', 'ALTRO')");
         return true;
     },
     kUpdateInProgress.c_str()},
};

class RefusedRefreshTest : public RefreshFaultTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusedRefreshTest, ShowsOneErrorBoxAndKeepsTheOldRows) {
    std::string skip;
    if (!GetParam().inject(*this, skip)) GTEST_SKIP() << skip;
    Refresh();
    ExpectFailure(GetParam().text);
    EndFaults();
    EXPECT_EQ(Rows(), kOldRows);
}

INSTANTIATE_TEST_SUITE_P(Faults, RefusedRefreshTest, testing::ValuesIn(kRefusalCases), CaseName());

// ---- Tables the refresh can never fill ----

// COMUNI in a shape no row of the refresh fits: the refresh ends at once, in
// one box with the reason, before a thousand boxes of municipalities.
struct ShapeCase {
    const char* name;
    const char* schema;  // creates COMUNI with rows of its own
    const char* rights;  // run as SYSDBA afterwards: a user LIMITATO and its rights, or nothing
    const char* text;    // what the box says
};

const ShapeCase kShapeCases[] = {
    {"NoColumnPrefisso",
     "CREATE TABLE COMUNI (CODICE VARCHAR(4) NOT NULL PRIMARY KEY, PROVINCIA VARCHAR(2), COMUNE VARCHAR(35),"
     " CAP VARCHAR(5));\nCOMMIT;\nINSERT INTO COMUNI VALUES ('X001', 'AA', 'VECCHIO', '00001');\n",
     nullptr, "La tabella COMUNI non ha la colonna PREFISSO"},
    {"CodiceAsInteger",
     "CREATE TABLE COMUNI (CODICE INTEGER NOT NULL PRIMARY KEY, PROVINCIA VARCHAR(2), COMUNE VARCHAR(35),"
     " CAP VARCHAR(5), PREFISSO VARCHAR(6));\nCOMMIT;\nINSERT INTO COMUNI VALUES (1, 'AA', 'VECCHIO', '00001', NULL);\n",
     nullptr, "La colonna CODICE della tabella COMUNI deve essere di tipo testo"},
    {"ExtraNotNullColumnWithoutDefault",
     "CREATE TABLE COMUNI (CODICE VARCHAR(4) NOT NULL PRIMARY KEY, PROVINCIA VARCHAR(2), COMUNE VARCHAR(35),"
     " CAP VARCHAR(5), PREFISSO VARCHAR(6), REGIONE VARCHAR(3) NOT NULL);\nCOMMIT;\n"
     "INSERT INTO COMUNI VALUES ('X001', 'AA', 'VECCHIO', '00001', NULL, 'ABR');\n",
     nullptr, "REGIONE"},
    {"NoInsertRight", kSchema,
     "CREATE USER LIMITATO PASSWORD 'lim1' USING PLUGIN Srp;\nGRANT SELECT, DELETE ON COMUNI TO LIMITATO;",
     "no permission for INSERT access to TABLE COMUNI"},
    {"ComuneTooNarrowForTheForeignStates",
     "CREATE TABLE COMUNI (CODICE VARCHAR(4) NOT NULL PRIMARY KEY, PROVINCIA VARCHAR(2), COMUNE VARCHAR(20),"
     " CAP VARCHAR(5), PREFISSO VARCHAR(6));\nCOMMIT;\nINSERT INTO COMUNI VALUES ('X001', 'AA', 'VECCHIO', '00001', NULL);\n",
     nullptr, "La colonna COMUNE della tabella COMUNI deve contenere almeno 32 caratteri (ne contiene 20)"},
    // Lengths count characters, not the bytes a character set may take for one (4 in UTF8, 3 in UNICODE_FSS).
    {"ComuneInUtf8TooNarrowForTheForeignStates",
     "CREATE TABLE COMUNI (CODICE VARCHAR(4) NOT NULL PRIMARY KEY, PROVINCIA VARCHAR(2),"
     " COMUNE VARCHAR(30) CHARACTER SET UTF8, CAP VARCHAR(5), PREFISSO VARCHAR(6));\nCOMMIT;\n"
     "INSERT INTO COMUNI VALUES ('X001', 'AA', 'VECCHIO', '00001', NULL);\n",
     nullptr, "La colonna COMUNE della tabella COMUNI deve contenere almeno 32 caratteri (ne contiene 30)"},
    {"CodiceInUnicodeFssTooNarrow",
     "CREATE TABLE COMUNI (CODICE VARCHAR(3) CHARACTER SET UNICODE_FSS NOT NULL PRIMARY KEY, PROVINCIA VARCHAR(2),"
     " COMUNE VARCHAR(35), CAP VARCHAR(5), PREFISSO VARCHAR(6));\nCOMMIT;\n"
     "INSERT INTO COMUNI VALUES ('X01', 'AA', 'VECCHIO', '00001', NULL);\n",
     nullptr, "La colonna CODICE della tabella COMUNI deve contenere almeno 4 caratteri (ne contiene 3)"},
};

class UnfillableTableTest : public RefreshFaultTest, public testing::WithParamInterface<ShapeCase> {};

TEST_P(UnfillableTableTest, EndsInOneBoxWithTheReasonAndKeepsTheOldRows) {
    CreateDatabase(server->Folder() + "/shape.fdb", GetParam().schema);
    UseDatabase(databasePath);
    if (GetParam().rights) {
        Run(GetParam().rights);
        UseLogin("LIMITATO", "lim1");
    }
    const auto before = Rows();
    Refresh();
    ExpectFailure(GetParam().text);
    EXPECT_EQ(Rows(), before);
}

INSTANTIATE_TEST_SUITE_P(Shapes, UnfillableTableTest, testing::ValuesIn(kShapeCases), CaseName());

// PREFISSO only ever gets NULL, which a column of any type takes: the refresh
// writes the whole new content whatever its type.
struct PrefissoCase {
    const char* name;
    const char* type;
};

const PrefissoCase kPrefissoCases[] = {
    {"Integer", "INTEGER"},
    {"Numeric", "NUMERIC(9,2)"},
    {"Date", "DATE"},
    {"TextBlob", "BLOB SUB_TYPE 1"},
};

class PrefissoOfAnyTypeTest : public RefreshFaultTest, public testing::WithParamInterface<PrefissoCase> {};

TEST_P(PrefissoOfAnyTypeTest, TakesTheWholeNewContent) {
    CreateDatabase(server->Folder() + "/prefisso.fdb",
                   (std::string("CREATE TABLE COMUNI (CODICE VARCHAR(4) NOT NULL PRIMARY KEY, PROVINCIA VARCHAR(2),"
                                " COMUNE VARCHAR(35), CAP VARCHAR(5), PREFISSO ") +
                    GetParam().type + ");\nCOMMIT;\nINSERT INTO COMUNI VALUES ('X001', 'AA', 'VECCHIO', '00001', NULL);\n")
                       .c_str());
    UseDatabase(databasePath);
    Refresh();
    ExpectCompleted();
    EXPECT_EQ(ui->Texts().size(), 1u);
    ExpectNewContent();
    EXPECT_THAT(server->Isql(databasePath, "SET HEADING OFF;\nSELECT COUNT(*) FROM COMUNI WHERE PREFISSO IS NOT NULL;"),
                testing::MatchesRegex("\\s*0\\s*"));
}

INSTANTIATE_TEST_SUITE_P(Types, PrefissoOfAnyTypeTest, testing::ValuesIn(kPrefissoCases), CaseName());

// ---- Faults that refuse rows one by one ----

TEST_F(RefreshFaultTest, MunicipalitiesRefusedByATriggerCostOnlyTheirRowsAndOneBoxEach) {
    // The first row written, one in the middle and the last one.
    Run(std::string(ConfigDatabase::kRefusingTriggerSql) +
        "INSERT INTO RIFIUTATI VALUES ('M204');\nINSERT INTO RIFIUTATI VALUES ('H501');\n"
        "INSERT INTO RIFIUTATI VALUES ('A001');");
    Refresh();
    EXPECT_THAT(ui->Texts(), ElementsAre("ZUNGRI", "ROMA", "ABANO TERME", "Aggiornamento Completato"));
    EXPECT_EQ(ui->Errors(), 0u);
    EXPECT_FALSE(ui->visible);

    std::vector<std::string> expected = NewContent();
    expected.erase(std::remove_if(expected.begin(), expected.end(),
                                  [](const std::string& row) {
                                      const std::string code = row.substr(0, 4);
                                      return code == "M204" || code == "H501" || code == "A001";
                                  }),
                   expected.end());
    const auto rows = Rows();
    EXPECT_TRUE(rows == expected) << FirstDifference(rows, expected);
}

// ---- A full disk ----

// The database on a file system too small for the new rows: a tmpfs with a
// size limit, just above the size of the new database.
class FullDiskTest : public RefreshFaultTest {
public:
    void SetUp() override {
        RefreshFaultTest::SetUp();
        mountPoint = server->Folder() + "/small";
        std::system(("mkdir -p '" + mountPoint + "'").c_str());
        if (std::system(("mount -t tmpfs -o size=1200k,mode=0755 tmpfs '" + mountPoint + "' 2>/dev/null").c_str()) != 0) {
            mountPoint.clear();
            GTEST_SKIP() << "can't mount a small file system here (mount -t tmpfs needs root)";
        }
        CreateDatabase(mountPoint + "/config.fdb");
        UseDatabase(databasePath);
    }
};

TEST_F(FullDiskTest, KeepsTheOldRowsAndEndsOnTheServersError) {
    Refresh();
    ASSERT_FALSE(Boxes().empty());
    EXPECT_EQ(ui->Errors(), 1u);
    EXPECT_TRUE(Boxes().back().error);
    EXPECT_THAT(Boxes().back().text, HasSubstr("No space left on device"));
    EXPECT_TRUE(ui->visible);
    EXPECT_TRUE(ControlsEnabled());
    EXPECT_EQ(Rows(), kOldRows);
}

// A full disk is no fault of one municipality: the refresh ends at once with
// the server's error instead of a box for every later row.
TEST_F(FullDiskTest, ShowsOnlyTheErrorBox) {
    Refresh();
    ASSERT_EQ(Boxes().size(), 1u) << "first box: " << Boxes().front().text;
    EXPECT_THAT(Boxes()[0].text, HasSubstr("No space left on device"));
}

// ---- A very long name ----

// The box holds the client's whole text: the name and the reason lines after
// it. (The server itself shortens a name of this length in its text.)
TEST_F(RefreshFaultTest, AVeryLongDatabaseNameKeepsTheWholeErrorText) {
    std::string longPath = server->Folder();
    while (longPath.size() < 3000) longPath += "/" + std::string(99, 'x');  // each folder within NAME_MAX
    longPath += "/config.fdb";
    ui->Edit1.text = server->Endpoint() + ":" + longPath;
    Refresh();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_TRUE(Boxes()[0].error);
    EXPECT_THAT(Boxes()[0].text, HasSubstr("I/O error during \"open\" operation for file \"" + longPath.substr(0, 2000)));
    EXPECT_THAT(Boxes()[0].text, HasSubstr("\"\n-Error while trying to open file\n-No such file or directory."));
}

}  // namespace
