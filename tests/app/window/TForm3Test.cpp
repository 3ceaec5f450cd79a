#include "app/window/TForm3Fixture.h"

using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using Row = ConfigDatabase::Row;
using Variant = ConfigDatabase::Variant;
using Where = ConfigDatabase::Where;

namespace {

TEST_F(TForm3Test, OpensInTheManualStateWithTheDefaultPathAndTheList) {
    EXPECT_EQ(ui->Edit1.text, "C:\\Prog\\Database\\Config.gdb");
    EXPECT_TRUE(ui->ControlsEnabled());
    EXPECT_FALSE(ui->Timer1.enabled);
    EXPECT_EQ(ui->ProgressBar1.position, 0);
    ASSERT_TRUE(form().ListaComuni);
    EXPECT_EQ(form().ListaComuni->size(), kMunicipalities);
    EXPECT_EQ(form().IBDatabaseConfig.GetLogin(), (db::Login{"SYSDBA", "plinthova", ""}));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(TForm3Test, AFullRefreshWritesEveryRowInOrderThenCloses) {
    ConfigDatabase database;
    database.Run("insert into COMUNI (CODICE, COMUNE) values ('X999', 'VECCHIO');\n" + std::string(ConfigDatabase::kArrivalLogSql));
    UseDatabase(database);
    ui->ClickButton1();

    ASSERT_EQ(Boxes().size(), 1u) << Boxes()[0].text;
    EXPECT_FALSE(Boxes()[0].error);
    EXPECT_EQ(Boxes()[0].title, kTitle);
    EXPECT_EQ(Boxes()[0].text, "Aggiornamento Completato");
    EXPECT_FALSE(ui->visible);
    EXPECT_FALSE(form().ListaComuni);
    EXPECT_EQ(ui->ProgressBar1.position, 0);
    EXPECT_FALSE(form().IBDatabaseConfig.Connected());

    EXPECT_EQ(database.Count(), static_cast<long>(kMunicipalities + kForeignStates));
    const auto rows = database.Query("select CODICE from ARRIVI order by N");
    ASSERT_EQ(rows.size(), kMunicipalities + kForeignStates);
    EXPECT_EQ(*rows.front()[0], "M204");                    // Zungri, the list's last line, first
    EXPECT_EQ(*rows[kMunicipalities - 1][0], "A001");       // Abano Terme, the first line, last
    EXPECT_EQ(*rows[kMunicipalities][0], "Z200");           // then the foreign states from index 0
    EXPECT_EQ(*rows.back()[0], "Z337");

    const auto some = database.Query(
        "select CODICE, PROVINCIA, COMUNE, CAP, PREFISSO from COMUNI "
        "where CODICE in ('A074', 'D537', 'A182', 'H501', 'Z523', 'Z501') order by CODICE");
    EXPECT_THAT(some, ElementsAre(Row{"A074", "TO", "AGLIE'", "10011", std::nullopt},
                                  Row{"A182", "AL", "ALESSANDRIA", "1512X", std::nullopt},
                                  Row{"D537", "AO", "F\xE9NIS", "11020", std::nullopt},
                                  Row{"H501", "RM", "ROMA", "00100", std::nullopt},
                                  Row{"Z501", "EE", "ANTILLE BRITANNICHE", std::nullopt, std::nullopt},
                                  Row{"Z523", "EE", "ANTILLE BRITANNICHE", std::nullopt, std::nullopt}));
    EXPECT_EQ(database.Count("COMUNI where PREFISSO is not null"), 0);
    EXPECT_EQ(database.Count("COMUNI where PROVINCIA = 'EE' and CAP is null"), static_cast<long>(kForeignStates));
}

TEST_F(TForm3Test, AnEmptyEdit1AsksForTheDatabase) {
    ui->Edit1.text.clear();
    ui->ClickButton1();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "Specificare il database da aggiornare");
    EXPECT_FALSE(Boxes()[0].error);
    EXPECT_FALSE(form().IBDatabaseConfig.Connected());
    EXPECT_TRUE(ui->visible);
}

TEST_F(TForm3Test, AConnectionThatCantOpenShowsTheServersTextAndChangesNothing) {
    ui->Edit1.text = ConfigDatabase::ConnectionStringFor(Where::Embedded, "/tmp/ac-nessuna-cartella/config.fdb");
    form().IBDatabaseConfig.SetParams({"user_name=SYSDBA", "password=" + ConfigDatabase::PasswordFor(Where::Embedded)});
    ui->ClickButton1();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_TRUE(Boxes()[0].error);
    EXPECT_EQ(Boxes()[0].title, kTitle);
    EXPECT_THAT(Boxes()[0].text, HasSubstr("/tmp/ac-nessuna-cartella/config.fdb"));
    EXPECT_THAT(Boxes()[0].text, EndsWith("."));
    EXPECT_TRUE(ui->visible);
    EXPECT_TRUE(ui->ControlsEnabled());
}

TEST_F(TForm3Test, ARefusedDeletionLeavesTheTableAsItWas) {
    ConfigDatabase database(Variant::Referenced);
    UseDatabase(database);
    ui->ClickButton1();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_TRUE(Boxes()[0].error);
    EXPECT_THAT(Boxes()[0].text, HasSubstr("FOREIGN KEY"));
    EXPECT_TRUE(ui->visible);
    // Rolled back and let go before the box waits for the user: the table is
    // no longer reserved, and the next refresh attaches anew.
    EXPECT_FALSE(form().IBDatabaseConfig.Connected());
    EXPECT_THAT(Codes(database), ElementsAre("H501"));
}

TEST_F(TForm3Test, SettingsAppliedToAnOpenConnectionKeepItsWorkThenClose) {
    ConfigDatabase database;
    UseDatabase(database);
    form().IBDatabaseConfig.SetDatabaseName(database.ConnectionString());
    form().IBDatabaseConfig.Open();
    form().IBTransactionConfig.Start();
    db::Statement insert(form().IBDatabaseConfig, form().IBTransactionConfig);
    insert.SetSql("insert into COMUNI (CODICE, COMUNE) values ('H501', 'ROMA')");
    insert.ExecQuery();

    form().UseConnectionSettings({"srv:D:\\dati\\CONFIG.GDB", {"user_name=UTENTE", "password=segreto"}});

    EXPECT_FALSE(form().IBDatabaseConfig.Connected());
    EXPECT_EQ(form().IBDatabaseConfig.DatabaseName(), "srv:D:\\dati\\CONFIG.GDB");
    EXPECT_EQ(form().IBDatabaseConfig.GetLogin(), (db::Login{"UTENTE", "segreto", ""}));
    EXPECT_THAT(Codes(database), ElementsAre("H501"));
}

TEST_F(TForm3Test, ARefusedMunicipalityCostsOnlyItsRowAndOneMessage) {
    ConfigDatabase database(Variant::RefusingTrigger);
    database.Run("insert into RIFIUTATI values ('A074');");
    UseDatabase(database);
    ui->ClickButton1();
    EXPECT_THAT(ui->Texts(), ElementsAre("AGLIE'", "Aggiornamento Completato"));
    EXPECT_EQ(ui->Errors(), 0u);
    EXPECT_EQ(database.Count(), static_cast<long>(kMunicipalities + kForeignStates - 1));
    EXPECT_EQ(database.Count("COMUNI where CODICE = 'A074'"), 0);
    EXPECT_EQ(database.Count("COMUNI where CODICE = 'A075'"), 1);  // the record after it
}

// The window asked to close while the first box shows (its close box, the
// taskbar's "Chiudi finestra", the system): a refresh still running refuses
// the close, keeps its box and goes on to its end; a refresh that is over
// lets the window close. Old row X999 tells whether the table was refreshed.
struct CloseCase {
    const char* name;
    std::vector<std::string> refused;  // CODICE values the database refuses
    std::vector<std::string> boxes;
    bool closesAtOnce;  // the close asked for during the first box goes ahead
    bool refreshed;
    long rowsNotWritten;  // by a refresh that completed
};

const CloseCase kCloseCases[] = {
    {"DuringAMunicipalitysBoxIsRefused", {"M204"}, {"ZUNGRI", "Aggiornamento Completato"}, false, true, 1},
    {"DuringTheCompletionBoxIsRefused", {}, {"Aggiornamento Completato"}, false, true, 0},
    {"DuringTheErrorBoxOfAFailedRefreshGoesAhead", {"Z337"}, {"riga rifiutata"}, true, false, 0},
    {"RefusedDuringARefreshThatThenFailsLeavesTheWindowOpen", {"M204", "Z337"}, {"ZUNGRI", "riga rifiutata"},
     false, false, 0},
};

class CloseDuringARefreshTest : public TForm3Test, public testing::WithParamInterface<CloseCase> {};

TEST_P(CloseDuringARefreshTest, TheWindowClosesOnlyWhenTheRefreshIsOver) {
    const CloseCase& c = GetParam();
    ConfigDatabase database(Variant::RefusingTrigger);
    std::string sql = "insert into COMUNI (CODICE, COMUNE) values ('X999', 'VECCHIO');";
    for (const std::string& code : c.refused) sql += "\ninsert into RIFIUTATI values ('" + code + "');";
    database.Run(sql);
    UseDatabase(database);
    bool visibleAfterTheClose = true, listAfterTheClose = false;
    ui->messages.whileShown = [&] {
        ui->CloseWindow();
        visibleAfterTheClose = ui->visible;
        listAfterTheClose = form().ListaComuni != nullptr;
    };
    ui->ClickButton1();

    std::vector<std::string> texts = ui->Texts();
    ASSERT_EQ(texts.size(), c.boxes.size()) << testing::PrintToString(texts);
    for (size_t i = 0; i < texts.size(); ++i) EXPECT_THAT(texts[i], HasSubstr(c.boxes[i]));
    EXPECT_EQ(visibleAfterTheClose, !c.closesAtOnce);
    EXPECT_EQ(listAfterTheClose, !c.closesAtOnce);
    const bool stillOpen = !c.closesAtOnce && !c.refreshed;
    EXPECT_EQ(ui->visible, stillOpen);
    EXPECT_EQ(form().ListaComuni != nullptr, stillOpen);
    form().IBDatabaseConfig.Close();
    if (c.refreshed) {
        EXPECT_EQ(database.Count(), static_cast<long>(kMunicipalities + kForeignStates) - c.rowsNotWritten);
        EXPECT_EQ(database.Count("COMUNI where CODICE = 'X999'"), 0);
    } else {
        EXPECT_THAT(Codes(database), ElementsAre("X999"));
    }
    if (stillOpen) {
        // Nothing of the refused close is left over: the window is the user's again.
        EXPECT_TRUE(ui->ControlsEnabled());
        ui->CloseWindow();
        EXPECT_FALSE(ui->visible);
        EXPECT_FALSE(form().ListaComuni);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CloseDuringARefreshTest, testing::ValuesIn(kCloseCases), CaseName());

// A path with letters the program's text lacks (on Windows, outside the ANSI
// code page) is never opened, not even as its look-alike, which Edit1's
// program text here names: the refresh ends in the box naming the letters.
TEST_F(TForm3Test, AnEdit1WithLettersOutsideTheCodePageOpensNoDatabase) {
    ConfigDatabase lookAlike;
    lookAlike.Run("insert into COMUNI (CODICE, COMUNE) values ('X999', 'VECCHIO');");
    UseDatabase(lookAlike);
    ui->Edit1.outsideCodePage = "Il percorso contiene una lettera non ammessa: U+0141";
    ui->ClickButton1();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_TRUE(Boxes()[0].error);
    EXPECT_EQ(Boxes()[0].text, "Il percorso contiene una lettera non ammessa: U+0141.");
    EXPECT_FALSE(form().IBDatabaseConfig.Connected());
    EXPECT_TRUE(ui->visible);
    EXPECT_TRUE(ui->ControlsEnabled());
    EXPECT_THAT(Codes(lookAlike), ElementsAre("X999"));
}

// "..." is then the way to another path: the dialog opens in the system's
// folder, and what is chosen there replaces Edit1; a chosen path with such
// letters is refused in the box and leaves Edit1 as it was.
TEST_F(TForm3Test, TheDialogOpensWhenEdit1CantBeReadAndRefusesAPathThatCant) {
    ui->Edit1.outsideCodePage = "Il percorso contiene una lettera non ammessa: U+0141";
    ui->OpenDialog1.answer = "C:\\Altro\\config.fdb";
    ui->ClickSpeedButton1();
    ASSERT_EQ(ui->OpenDialog1.initialFolders.size(), 1u);
    EXPECT_EQ(ui->OpenDialog1.initialFolders[0], "");
    ui->Edit1.outsideCodePage.reset();
    EXPECT_EQ(ui->Edit1.text, "C:\\Altro\\config.fdb");
    EXPECT_TRUE(Boxes().empty());

    ui->OpenDialog1.answer = "C:\\?\\config.fdb";
    ui->OpenDialog1.outsideCodePage = "Il percorso contiene lettere non ammesse: U+0141, U+017A";
    ui->ClickSpeedButton1();
    EXPECT_EQ(ui->OpenDialog1.initialFolders.back(), "C:\\Altro\\");
    EXPECT_EQ(ui->Edit1.text, "C:\\Altro\\config.fdb");
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_TRUE(Boxes()[0].error);
    EXPECT_EQ(Boxes()[0].text, "Il percorso contiene lettere non ammesse: U+0141, U+017A.");
}

// A table no row can be written to costs one box, not one per municipality.
TEST_F(TForm3Test, ATableWithoutColumnComuneEndsInOneBoxAndKeepsItsRows) {
    ConfigDatabase database(Variant::MissingComune);
    database.Run("insert into COMUNI (CODICE, PROVINCIA) values ('X999', 'XX');");
    UseDatabase(database);
    ui->ClickButton1();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_TRUE(Boxes()[0].error);
    EXPECT_EQ(Boxes()[0].text, "La tabella COMUNI non ha la colonna COMUNE.");
    EXPECT_EQ(ui->ProgressBar1.position, 0);
    EXPECT_TRUE(ui->ControlsEnabled());
    form().IBDatabaseConfig.Close();
    EXPECT_THAT(Codes(database), ElementsAre("X999"));
}

TEST_F(TForm3Test, ARefusedForeignStateKeepsTheOldRowsAndTheProgressForTheNextRun) {
    ConfigDatabase database(Variant::RefusingTrigger);
    database.Run("insert into COMUNI (CODICE, COMUNE) values ('X999', 'VECCHIO');\n"
                 "insert into RIFIUTATI values ('Z337');");
    UseDatabase(database);
    ui->ClickButton1();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_TRUE(Boxes()[0].error);
    EXPECT_THAT(Boxes()[0].text, HasSubstr("Stato estero Z337 "));
    EXPECT_THAT(Boxes()[0].text, HasSubstr("riga rifiutata"));
    EXPECT_EQ(ui->ProgressBar1.position, static_cast<int>(kMunicipalities + kForeignStates - 1));
    EXPECT_EQ(ui->ProgressBar1.max, static_cast<int>(kMunicipalities + kForeignStates));
    EXPECT_TRUE(ui->ControlsEnabled());
    form().IBDatabaseConfig.Close();
    EXPECT_THAT(Codes(database), ElementsAre("X999"));

    database.Run("delete from RIFIUTATI;");
    ui->ClickButton1();  // the next run reopens the connection and succeeds
    EXPECT_EQ(Boxes().back().text, "Aggiornamento Completato");
    EXPECT_EQ(database.Count(), static_cast<long>(kMunicipalities + kForeignStates));
}

TEST_F(TForm3Test, ClosingBeforeAnyRefreshReleasesTheListQuietly) {
    ui->CloseWindow();
    EXPECT_FALSE(form().ListaComuni);
    EXPECT_TRUE(Boxes().empty());
}

// Closed while the automatic run waits for its timer: a timer event already
// on its way must not empty the table for a list that is gone.
TEST_F(TForm3Test, ClosingDuringTheAutomaticRunsWaitStopsTheTimerAndALateTickWritesNothing) {
    ConfigDatabase database;
    database.Run("insert into COMUNI (CODICE, COMUNE) values ('X999', 'VECCHIO');");
    platform.osMajorVersion = 5;  // no "localhost:": without a host, the embedded engine opens the file
    platform.AddFile("C:\\Prog\\config.ini");
    platform.AddFile("C:\\Prog\\Orvanto.exe");
    platform.AddSettingsFile("C:\\Prog\\config.ini", "[Database]\r\nhost=" + database.Host() + "\r\nFile=" +
                                                          database.Path() + "\r\npwd=" + database.Password() + "\r\n");
    ui = std::make_unique<RecordingFrontEnd>(RunServices{platform, "plinthova"});
    ASSERT_TRUE(ui->Timer1.enabled);

    ui->CloseWindow();
    EXPECT_FALSE(ui->Timer1.enabled);
    EXPECT_FALSE(form().ListaComuni);

    form().Handle(&TForm3::Timer1Timer);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_TRUE(Boxes()[0].error);
    form().IBDatabaseConfig.Close();
    EXPECT_THAT(Codes(database), ElementsAre("X999"));
}

// The dialog's folder is Edit1's text up to its last path delimiter or ":":
// "\" on Windows, "/" on Linux, where "\" is a file name's character.
struct DialogCase {
    const char* name;
    char delimiter;
    const char* edit1;
    const char* initialFolder;
    std::optional<std::string> answer;
    const char* edit1After;
};

const DialogCase kDialogCases[] = {
    {"DefaultPath", '\\', "C:\\Prog\\Database\\Config.gdb", "C:\\Prog\\Database\\", "C:\\Altro\\config.fdb",
     "C:\\Altro\\config.fdb"},
    {"ConnectionStringKeepsItsServerPart", '\\', "localhost:C:\\Zorv\\Orvanto\\database\\CONFIG.GDB",
     "localhost:C:\\Zorv\\Orvanto\\database\\", std::nullopt, "localhost:C:\\Zorv\\Orvanto\\database\\CONFIG.GDB"},
    {"DriveOnly", '\\', "D:CONFIG.GDB", "D:", std::nullopt, "D:CONFIG.GDB"},
    {"BareFileNameHasNoFolder", '\\', "CONFIG.GDB", "", std::nullopt, "CONFIG.GDB"},
    {"CancelLeavesEdit1", '\\', "C:\\Prog\\x.gdb", "C:\\Prog\\", std::nullopt, "C:\\Prog\\x.gdb"},
    {"WindowsSplitsNotAtASlash", '\\', "C:\\Prog/db/x.gdb", "C:\\", std::nullopt, "C:\\Prog/db/x.gdb"},
    {"WindowsSlashesOnlyHaveNoFolder", '\\', "db/x.gdb", "", std::nullopt, "db/x.gdb"},
    {"PosixPath", '/', "/srv/db/config.fdb", "/srv/db/", "/srv/db/altro.gdb", "/srv/db/altro.gdb"},
    {"PosixConnectionStringKeepsItsServerPart", '/', "localhost:/srv/db/config.fdb", "localhost:/srv/db/",
     std::nullopt, "localhost:/srv/db/config.fdb"},
    {"PosixServerOnly", '/', "srv:config.fdb", "srv:", std::nullopt, "srv:config.fdb"},
    {"PosixSplitsNotAtABackslash", '/', "/srv/db\\x.fdb", "/srv/", std::nullopt, "/srv/db\\x.fdb"},
    {"PosixBackslashesOnlyHaveNoFolder", '/', "db\\x.fdb", "", std::nullopt, "db\\x.fdb"},
};

class SpeedButton1Test : public TForm3Test, public testing::WithParamInterface<DialogCase> {};

TEST_P(SpeedButton1Test, OpensTheDialogInEdit1sFolder) {
    const DialogCase& c = GetParam();
    platform.pathDelimiter = c.delimiter;
    ui->Edit1.text = c.edit1;
    ui->OpenDialog1.answer = c.answer;
    ui->ClickSpeedButton1();
    ASSERT_EQ(ui->OpenDialog1.initialFolders.size(), 1u);
    EXPECT_EQ(ui->OpenDialog1.initialFolders[0], c.initialFolder);
    EXPECT_EQ(ui->OpenDialog1.filter, "Tutti i Database|*.gdb;*.fdb");
    EXPECT_EQ(ui->Edit1.text, c.edit1After);
    EXPECT_TRUE(Boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, SpeedButton1Test, testing::ValuesIn(kDialogCases), CaseName());

// The column check counts characters, on a connection without a character
// set (the server describes a column in its own, in bytes) and on one with
// WIN1252 (the server describes text columns in that one). PREFISSO, which
// only gets NULL, may be of any type.
struct ColumnCase {
    const char* name;
    const char* connectionCharacterSet;  // "" for none
    const char* columns;                 // COMUNI's columns
    const char* box;                     // the check's box; nullptr: the refresh completes
};

const char* const kComuneInUtf8TooNarrow =
    "CODICE varchar(4) not null primary key, PROVINCIA varchar(2), COMUNE varchar(30) character set UTF8,"
    " CAP varchar(5), PREFISSO varchar(6)";
const char* const kComuneInUtf8WideEnough =
    "CODICE varchar(4) not null primary key, PROVINCIA varchar(2), COMUNE varchar(32) character set UTF8,"
    " CAP varchar(5), PREFISSO varchar(6)";
const char* const kPrefissoAsInteger =
    "CODICE varchar(4) not null primary key, PROVINCIA varchar(2), COMUNE varchar(35), CAP varchar(5),"
    " PREFISSO integer";
// The box adds no "." after ")", which sorts before it.
const char* const kTooNarrowBox =
    "La colonna COMUNE della tabella COMUNI deve contenere almeno 32 caratteri (ne contiene 30)";

const ColumnCase kColumnCases[] = {
    {"ComuneInUtf8TooNarrow", "", kComuneInUtf8TooNarrow, kTooNarrowBox},
    {"ComuneInUtf8TooNarrowOverWin1252", "WIN1252", kComuneInUtf8TooNarrow, kTooNarrowBox},
    {"ComuneInUtf8WideEnough", "", kComuneInUtf8WideEnough, nullptr},
    {"ComuneInUtf8WideEnoughOverWin1252", "WIN1252", kComuneInUtf8WideEnough, nullptr},
    {"PrefissoAsInteger", "", kPrefissoAsInteger, nullptr},
    {"PrefissoAsIntegerOverWin1252", "WIN1252", kPrefissoAsInteger, nullptr},
};

class ColumnCheckTest : public TForm3Test, public testing::WithParamInterface<ColumnCase> {};

TEST_P(ColumnCheckTest, CountsCharactersAndTakesPrefissoOfAnyType) {
    const ColumnCase& c = GetParam();
    ConfigDatabase database;
    database.Run(std::string("drop table COMUNI;\ncommit;\ncreate table COMUNI (") + c.columns +
                 ");\ncommit;\ninsert into COMUNI (CODICE, COMUNE) values ('X999', 'VECCHIO');");
    UseDatabase(database);
    if (*c.connectionCharacterSet) form().IBDatabaseConfig.SetConnectionCharacterSet(c.connectionCharacterSet);
    form().ListaComuni->clear();  // the foreign states alone: the check is what is tried here
    ui->ClickButton1();
    form().IBDatabaseConfig.Close();
    if (c.box) {
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_TRUE(Boxes()[0].error);
        EXPECT_EQ(Boxes()[0].text, c.box);
        EXPECT_THAT(Codes(database), ElementsAre("X999"));
    } else {
        EXPECT_THAT(ui->Texts(), ElementsAre("Aggiornamento Completato"));
        EXPECT_EQ(database.Count(), static_cast<long>(kForeignStates));
        EXPECT_EQ(*database.Query("select COMUNE from COMUNI where CODICE = 'Z211'").at(0).at(0), "CIPRO");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ColumnCheckTest, testing::ValuesIn(kColumnCases), CaseName());

// A column narrower than every municipality's code, province or postal code
// would refuse each of them: the refresh ends before the delete, naming the
// column and the width it needs.
struct NarrowCase {
    const char* name;
    const char* columns;
    const char* box;
};

const NarrowCase kNarrowCases[] = {
    {"CapOfFour",
     "CODICE varchar(4) not null primary key, PROVINCIA varchar(2), COMUNE varchar(35), CAP varchar(4),"
     " PREFISSO varchar(6)",
     "La colonna CAP della tabella COMUNI deve contenere almeno 5 caratteri (ne contiene 4)"},
    {"ProvinciaOfOne",
     "CODICE varchar(4) not null primary key, PROVINCIA char(1), COMUNE varchar(35), CAP varchar(5),"
     " PREFISSO varchar(6)",
     "La colonna PROVINCIA della tabella COMUNI deve contenere almeno 2 caratteri (ne contiene 1)"},
};

class NarrowColumnTest : public TForm3Test, public testing::WithParamInterface<NarrowCase> {};

TEST_P(NarrowColumnTest, EndsBeforeTheDeleteNamingTheWidthItNeeds) {
    ConfigDatabase database;
    database.Run(std::string("drop table COMUNI;\ncommit;\ncreate table COMUNI (") + GetParam().columns +
                 ");\ncommit;\ninsert into COMUNI (CODICE, COMUNE) values ('X999', 'VECCHIO');");
    UseDatabase(database);
    ui->ClickButton1();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_TRUE(Boxes()[0].error);
    EXPECT_EQ(Boxes()[0].text, GetParam().box);
    EXPECT_THAT(Codes(database), ElementsAre("X999"));
}

INSTANTIATE_TEST_SUITE_P(Cases, NarrowColumnTest, testing::ValuesIn(kNarrowCases), CaseName());

// Up to 1 % of the list's municipalities (78 of 7894) may be refused for
// their own values: each costs its row and shows its box. Beyond that the
// table is what refuses the list: one error box with the count and the
// first refusal's reason, and the old rows stay. So in blocks and row by row.
struct RefusalCase {
    const char* name;
    int refused;  // how many of the list's municipalities the table refuses; -1: every one
    bool blocks;
};

const RefusalCase kRefusalCases[] = {
    {"AsManyAsTheBoundInBlocks", 78, true},
    {"OneBeyondTheBoundInBlocks", 79, true},
    {"EveryOneInBlocks", -1, true},
    {"AsManyAsTheBoundRowByRow", 78, false},
    {"OneBeyondTheBoundRowByRow", 79, false},
    {"EveryOneRowByRow", -1, false},
};

class RefusalBoundTest : public TForm3Test, public testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusalBoundTest, RefusedRowsBeyondOnePercentAreTheTablesRefusal) {
    const RefusalCase& c = GetParam();
    ASSERT_EQ(kMunicipalities / 100, 78u) << "the bound these cases name";
    ConfigDatabase database(Variant::RefusingTrigger);
    std::string sql = "insert into COMUNI (CODICE, COMUNE) values ('X999', 'VECCHIO');";
    if (c.refused < 0) {
        sql += "\nalter table COMUNI add constraint SOLO_ESTERI check (PROVINCIA = 'EE' or CODICE = 'X999');";
    }
    for (int i = 0; i < c.refused; ++i) sql += "\ninsert into RIFIUTATI values ('" + (*form().ListaComuni)[i].CodFisc + "');";
    database.Run(sql);
    UseDatabase(database);
    if (!c.blocks) form().IBDatabaseConfig.LimitCapabilities({false, true});
    ui->ClickButton1();
    const size_t refused = c.refused < 0 ? kMunicipalities : static_cast<size_t>(c.refused);
    if (refused <= 78) {
        ASSERT_EQ(Boxes().size(), refused + 1);
        EXPECT_FALSE(Boxes()[0].error);
        EXPECT_EQ(Boxes().back().text, "Aggiornamento Completato");
        EXPECT_EQ(database.Count(), static_cast<long>(kMunicipalities - refused + kForeignStates));
        return;
    }
    ASSERT_EQ(Boxes().size(), 1u) << Boxes()[0].text;
    EXPECT_TRUE(Boxes()[0].error);
    EXPECT_THAT(Boxes()[0].text, HasSubstr(" comuni su " + std::to_string(kMunicipalities) + ", più di 78 (l'1 %)"));
    EXPECT_THAT(Boxes()[0].text, HasSubstr(c.refused < 0 ? "SOLO_ESTERI" : "riga rifiutata"));
    EXPECT_TRUE(ui->visible);
    EXPECT_THAT(Codes(database), ElementsAre("X999"));
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusalBoundTest, testing::ValuesIn(kRefusalCases), CaseName());

// Before the commit the table must hold what was written, PREFISSO aside
// (an installation's trigger may fill it): a trigger that drops, changes or
// adds rows makes the refresh roll back, in one box that counts them and
// names the insert triggers. So in blocks and row by row.
struct AsWrittenCase {
    const char* name;
    const char* trigger;  // the body of COMUNI's trigger T_TEST
    const char* kind;     // "BEFORE INSERT" or "AFTER INSERT"
    long differing;       // 0: the refresh completes
    bool blocks;
};

const AsWrittenCase kAsWrittenCases[] = {
    {"ForeignStatesDroppedInBlocks", "IF (NEW.PROVINCIA = 'EE') THEN DELETE FROM COMUNI WHERE CODICE = NEW.CODICE;",
     "AFTER INSERT", 257, true},
    {"AProvinceChangedInBlocks", "IF (NEW.CODICE = 'A001') THEN NEW.PROVINCIA = 'XX';", "BEFORE INSERT", 1, true},
    {"ARowAddedInBlocks",
     "IF (NEW.CODICE = 'Z337') THEN INSERT INTO COMUNI (CODICE, COMUNE) VALUES ('Y000', 'INTRUSO');", "AFTER INSERT",
     1, true},
    {"APrefixFilledInBlocks", "NEW.PREFISSO = '049';", "BEFORE INSERT", 0, true},
    {"ForeignStatesDroppedRowByRow", "IF (NEW.PROVINCIA = 'EE') THEN DELETE FROM COMUNI WHERE CODICE = NEW.CODICE;",
     "AFTER INSERT", 257, false},
    {"AProvinceChangedRowByRow", "IF (NEW.CODICE = 'A001') THEN NEW.PROVINCIA = 'XX';", "BEFORE INSERT", 1, false},
    {"APrefixFilledRowByRow", "NEW.PREFISSO = '049';", "BEFORE INSERT", 0, false},
};

class AsWrittenTest : public TForm3Test, public testing::WithParamInterface<AsWrittenCase> {};

TEST_P(AsWrittenTest, CommitsOnlyATableThatHoldsWhatWasWritten) {
    const AsWrittenCase& c = GetParam();
    ConfigDatabase database;
    database.Run(std::string("insert into COMUNI (CODICE, COMUNE) values ('X999', 'VECCHIO');\nset term ^ ;\n"
                             "create trigger T_TEST for COMUNI ") + c.kind + " as begin " + c.trigger + " end^\nset term ; ^");
    UseDatabase(database);
    if (!c.blocks) form().IBDatabaseConfig.LimitCapabilities({false, true});
    ui->ClickButton1();
    if (c.differing == 0) {
        EXPECT_THAT(ui->Texts(), ElementsAre("Aggiornamento Completato"));
        EXPECT_EQ(database.Count(), static_cast<long>(kMunicipalities + kForeignStates));
        EXPECT_EQ(database.Count("COMUNI where PREFISSO = '049'"), static_cast<long>(kMunicipalities + kForeignStates));
        return;
    }
    ASSERT_EQ(Boxes().size(), 1u) << Boxes()[0].text;
    EXPECT_TRUE(Boxes()[0].error);
    EXPECT_THAT(Boxes()[0].text, HasSubstr(": " + std::to_string(c.differing) +
                                           (c.differing == 1 ? " riga differisce" : " righe differiscono")));
    EXPECT_THAT(Boxes()[0].text, HasSubstr("(trigger attivi all'inserimento o alla modifica: T_TEST)"));
    EXPECT_THAT(Codes(database), ElementsAre("X999"));
}

INSTANTIATE_TEST_SUITE_P(Cases, AsWrittenTest, testing::ValuesIn(kAsWrittenCases), CaseName());

TEST_F(TForm3Test, ADatabaseWithoutComuniEndsInOneBoxSayingSo) {
    ConfigDatabase database;
    database.Run("drop table COMUNI;");
    UseDatabase(database);
    ui->ClickButton1();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_TRUE(Boxes()[0].error);
    EXPECT_EQ(Boxes()[0].text, "Il database non ha la tabella COMUNI.");
    EXPECT_TRUE(ui->visible);
}

// The refusals that leave every table as it was are told apart from other
// errors by their type, whatever their text.
TEST_F(TForm3Test, ARefreshHeldOffOrRefusedForCascadesRaisesItsOwnType) {
    ConfigDatabase database;
    database.Run("insert into COMUNI (CODICE, COMUNE) values ('X999', 'VECCHIO');");
    UseDatabase(database);
    {
        RowHolder holder(database.ConnectionString(), database.Params(), "delete from COMUNI");
        EXPECT_THROW(form().RunUpdate(), ComuniUpdateInProgress);
    }
    form().IBDatabaseConfig.Close();
    database.Run("create table CLIENTI (ID integer, COMUNE varchar(4) references COMUNI (CODICE) on delete cascade);\n"
                 "commit;\ninsert into CLIENTI values (1, 'X999');");
    EXPECT_THROW(form().RunUpdate(), ComuniReferencedByCascade);
    form().IBDatabaseConfig.Close();
    EXPECT_THAT(Codes(database), ElementsAre("X999"));
    EXPECT_EQ(database.Count("CLIENTI"), 1);
}

}  // namespace
