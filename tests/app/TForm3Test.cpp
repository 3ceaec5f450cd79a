/*
 * Checks the window from its layout to a full refresh, against real fixture databases but with a
 * platform double, recorded boxes and a scripted dialog. SetUp shows the window with no
 * installation to find, so it stays in the manual state; a test then calls UseDatabase and clicks
 * Button1. By the time the click returns, the refresh has ended and its boxes are recorded.
 * Municipalities are written from the list's end to its start, then the foreign states in order. A
 * refused municipality costs one row, while a refused state undoes the whole refresh.
 */
#include "app/TForm3.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

#include "app/QtTestApplication.h"
#include "app/RecordingUserInterface.h"
#include "data/EmbeddedComuni.h"
#include "data/ForeignStates.h"
#include "db/BatchInsert.h"
#include "data/MunicipalityList.h"
#include "fixtures/ConfigDatabase.h"
#include "support/CaseName.h"
#include "support/FakePlatform.h"

using testing::ElementsAre;
using Row = ConfigDatabase::Row;
using Variant = ConfigDatabase::Variant;
using Where = ConfigDatabase::Where;

namespace {

// Counted from the embedded list, so the expected totals follow it when it changes. The number of
// foreign states below is fixed and has to be updated by hand.
const size_t kMunicipalities = ReadMunicipalityList(EmbeddedComuni()).size();
constexpr size_t kForeignStates = 257;
const QString kTitle = QStringLiteral("Aggiornacomuni");

// Records the order in which rows reach COMUNI.
const char* kArrivalLog =
    "create table ARRIVI (N integer, CODICE varchar(4));\n"
    "create generator ARRIVO;\n"
    "set term ^ ;\n"
    "create trigger COMUNI_ARRIVO for COMUNI after insert as begin\n"
    "  insert into ARRIVI values (gen_id(ARRIVO, 1), new.CODICE); end^\n"
    "set term ; ^";

// The window on a platform double, with recorded boxes and a scripted dialog.
class TForm3Test : public testing::Test {
protected:
    // Qt needs a QApplication before the first widget is created.
    static void SetUpTestSuite() { EnsureQApplication(); }

    // Showing the window is part of the setup because that is when it looks for an installation;
    // tests that need one set up the platform before showing, as AutomaticRunTest does.
    void SetUp() override {
        form = std::make_unique<TForm3>(FormServices{platform, messages, dialog, "plinthova"});
        form->show();
    }

    // Points Edit1 and the connection's login at a fixture database.
    void UseDatabase(const ConfigDatabase& database) {
        // Both halves are needed: Edit1 gives the database to open, and the parameters replace the
        // login made from the default password.
        form->Edit1->setText(QString::fromStdString(database.ConnectionString()));
        form->IBDatabaseConfig.SetParams(database.Params());
    }

    // Sorted by code, so this tells which rows are there, not the order they came in. A null
    // CODICE would break the dereference.
    std::vector<std::string> Codes(const ConfigDatabase& database) {
        std::vector<std::string> codes;
        for (const auto& row : database.Query("select CODICE from COMUNI order by CODICE")) codes.push_back(*row[0]);
        return codes;
    }

    bool ControlsEnabled() const {
        return form->Edit1->isEnabled() && form->SpeedButton1->isEnabled() && form->Button1->isEnabled();
    }

    FakePlatform platform;
    RecordingMessages messages;
    ScriptedFileDialog dialog;
    // Declared last so that it is destroyed before the recorders it writes to.
    std::unique_ptr<TForm3> form;
};

TEST_F(TForm3Test, OpensInTheManualStateWithItsControlsInPlace) {
    EXPECT_EQ(form->windowTitle(), "Aggiornamento Comuni");
    EXPECT_EQ(form->size(), QSize(418, 92));
    // Equal limits mean that the window can't be resized.
    EXPECT_EQ(form->minimumSize(), form->maximumSize());
    EXPECT_EQ(form->pos(), QPoint(0, 0));
    EXPECT_EQ(form->Label1->text(), "Database Configurazione");
    EXPECT_EQ(form->Label1->pos(), QPoint(8, 8));
    EXPECT_EQ(form->Edit1->geometry(), QRect(8, 24, 369, 21));
    EXPECT_EQ(form->SpeedButton1->geometry(), QRect(379, 24, 22, 21));
    EXPECT_EQ(form->SpeedButton1->text(), "...");
    EXPECT_EQ(form->SpeedButton1->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(form->Button1->geometry(), QRect(8, 46, 66, 25));
    EXPECT_EQ(form->Button1->text(), "Aggiorna");
    EXPECT_EQ(form->ProgressBar1->geometry(), QRect(80, 51, 321, 17));
    EXPECT_EQ(form->ProgressBar1->value(), 0);
    // QApplication reports a focus widget only for the active window, so the window is activated
    // first.
    QApplication::setActiveWindow(form.get());
    EXPECT_EQ(QApplication::focusWidget(), form->Button1);
    // Tab goes from Button1 straight to Edit1, since SpeedButton1 takes no focus.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(form->Button1, &tab);
    EXPECT_EQ(QApplication::focusWidget(), form->Edit1);

    EXPECT_EQ(form->Edit1->text(), "C:\\Prog\\Database\\Config.gdb");
    EXPECT_TRUE(ControlsEnabled());
    EXPECT_FALSE(form->Timer1.isActive());
    // An assertion, not an expectation: the next line dereferences the list.
    ASSERT_TRUE(form->ListaComuni);
    EXPECT_EQ(form->ListaComuni->size(), kMunicipalities);
    EXPECT_THAT(form->IBDatabaseConfig.Params(), ElementsAre("user_name=SYSDBA", "password=plinthova"));
    EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(TForm3Test, AFullRefreshWritesEveryRowInOrderThenCloses) {
    ConfigDatabase database;
    // X999 goes in before the trigger exists, so it isn't logged in ARRIVI. The exact count
    // checked below then shows that the refresh removed it.
    database.Run("insert into COMUNI (CODICE, COMUNE) values ('X999', 'VECCHIO');\n" + std::string(kArrivalLog));
    UseDatabase(database);
    form->Button1->click();

    ASSERT_EQ(messages.boxes.size(), 1u) << messages.boxes[0].text.toStdString();
    EXPECT_FALSE(messages.boxes[0].error);
    EXPECT_EQ(messages.boxes[0].title, kTitle);
    EXPECT_EQ(messages.boxes[0].text, "Aggiornamento Completato");
    EXPECT_FALSE(form->isVisible());
    // The window lets go of the list on closing, so an empty pointer here also shows that it went
    // through its close handling.
    EXPECT_FALSE(form->ListaComuni);
    EXPECT_EQ(form->ProgressBar1->value(), 0);
    EXPECT_FALSE(form->IBDatabaseConfig.Connected());

    EXPECT_EQ(database.Count(), static_cast<long>(kMunicipalities + kForeignStates));
    const auto rows = database.Query("select CODICE from ARRIVI order by N");
    ASSERT_EQ(rows.size(), kMunicipalities + kForeignStates);
    EXPECT_EQ(*rows.front()[0], "M204");                    // Zungri, the list's last line, first
    EXPECT_EQ(*rows[kMunicipalities - 1][0], "A001");       // Abano Terme, the first line, last
    EXPECT_EQ(*rows[kMunicipalities][0], "Z200");           // then the foreign states from index 0
    EXPECT_EQ(*rows.back()[0], "Z337");

    // The sample covers the spelling rules: an accent at the end of a word becomes an apostrophe
    // (AGLIE'), while one inside a word keeps its Windows-1252 byte (F\xE9NIS). Z501 and Z523
    // share a name, so rows are told apart by code.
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
    // PROVINCIA 'EE' marks the foreign states; the count shows that they are the rows without a
    // CAP.
    EXPECT_EQ(database.Count("COMUNI where PROVINCIA = 'EE' and CAP is null"), static_cast<long>(kForeignStates));
}

TEST_F(TForm3Test, AnEmptyEdit1AsksForTheDatabase) {
    form->Edit1->clear();
    form->Button1->click();
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(messages.boxes[0].text, "Specificare il database da aggiornare");
    EXPECT_FALSE(messages.boxes[0].error);
    EXPECT_FALSE(form->IBDatabaseConfig.Connected());
    EXPECT_TRUE(form->isVisible());
}

TEST_F(TForm3Test, AConnectionThatCantOpenShowsTheServersTextAndChangesNothing) {
    // The folder doesn't exist, so opening the database fails; no server is needed for this test.
    form->Edit1->setText("/tmp/ac-nessuna-cartella/config.fdb");
    form->Button1->click();
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_TRUE(messages.boxes[0].error);
    EXPECT_EQ(messages.boxes[0].title, kTitle);
    EXPECT_TRUE(messages.boxes[0].text.contains("/tmp/ac-nessuna-cartella/config.fdb"));
    EXPECT_TRUE(messages.boxes[0].text.endsWith("."));
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(ControlsEnabled());
}

TEST_F(TForm3Test, ARefusedDeletionLeavesTheTableAsItWas) {
    // In this variant another table refers to the row H501, so the refresh fails at its first
    // step, the deletion of the old rows.
    ConfigDatabase database(Variant::Referenced);
    UseDatabase(database);
    form->Button1->click();
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_TRUE(messages.boxes[0].error);
    EXPECT_TRUE(messages.boxes[0].text.contains("FOREIGN KEY")) << messages.boxes[0].text.toStdString();
    EXPECT_TRUE(form->isVisible());
    // The window keeps its connection after an error. Closing it first makes the check below read
    // what is left once the failed refresh has ended.
    form->IBDatabaseConfig.Close();
    EXPECT_THAT(Codes(database), ElementsAre("H501"));
}

TEST_F(TForm3Test, ARefusedMunicipalityCostsOnlyItsRowAndOneMessage) {
    ConfigDatabase database(Variant::RefusingTrigger);
    database.Run("insert into RIFIUTATI values ('A074');");
    UseDatabase(database);
    form->Button1->click();
    // The refused name is shown as a plain message, not an error, and the refresh goes on to its
    // end.
    EXPECT_THAT(messages.Texts(), ElementsAre("AGLIE'", "Aggiornamento Completato"));
    EXPECT_EQ(messages.Errors(), 0u);
    EXPECT_EQ(database.Count(), static_cast<long>(kMunicipalities + kForeignStates - 1));
    EXPECT_EQ(database.Count("COMUNI where CODICE = 'A074'"), 0);
    // Rows are sent in blocks, so the neighbours of a refused row are the ones at risk of being
    // lost with it.
    EXPECT_EQ(database.Count("COMUNI where CODICE = 'A075'"), 1);  // the record after it
}

TEST_F(TForm3Test, AskedToCloseDuringARefreshTheWindowFinishesItFirst) {
    ConfigDatabase database(Variant::RefusingTrigger);
    // Refusing the first row written brings up the box while nearly the whole list is still to
    // come, so closing too early would lose rows or release a list in use.
    database.Run("insert into RIFIUTATI values ('M204');");  // Zungri, the first row written
    UseDatabase(database);
    // RecordingMessages clears this before calling it, so it runs for the first box only and not
    // again for the closing message.
    messages.whileShown = [this] { form->close(); };  // as when the system logs off under the box
    form->Button1->click();
    EXPECT_THAT(messages.Texts(), ElementsAre("ZUNGRI", "Aggiornamento Completato"));
    EXPECT_EQ(database.Count(), static_cast<long>(kMunicipalities + kForeignStates - 1));
    EXPECT_FALSE(form->ListaComuni);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(TForm3Test, EveryMunicipalityRefusedShowsEachNameThenKeepsTheOldRows) {
    ConfigDatabase database(Variant::MissingComune);
    database.Run("insert into COMUNI (CODICE, PROVINCIA) values ('X999', 'XX');");
    UseDatabase(database);
    form->Button1->click();
    // One box for each refused municipality and one for the error that stops the run at the
    // foreign states. The names come in writing order, from the list's last line to its first.
    ASSERT_EQ(messages.boxes.size(), kMunicipalities + 1);
    EXPECT_EQ(messages.boxes.front().text, "ZUNGRI");
    EXPECT_EQ(messages.boxes[kMunicipalities - 1].text, "ABANO TERME");
    EXPECT_TRUE(messages.boxes.back().error);  // the foreign states can't be written either
    EXPECT_TRUE(messages.boxes.back().text.contains("COMUNE"));
    form->IBDatabaseConfig.Close();
    EXPECT_THAT(Codes(database), ElementsAre("X999"));
}

TEST_F(TForm3Test, ARefusedForeignStateKeepsTheOldRowsAndTheProgressForTheNextRun) {
    ConfigDatabase database(Variant::RefusingTrigger);
    database.Run("insert into COMUNI (CODICE, COMUNE) values ('X999', 'VECCHIO');\n"
                 "insert into RIFIUTATI values ('Z337');");
    UseDatabase(database);
    form->Button1->click();
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_TRUE(messages.boxes[0].error);
    EXPECT_TRUE(messages.boxes[0].text.contains("riga rifiutata"));
    // One short of the maximum: the bar counts the rows written before the refused one and isn't
    // set back to 0, as it is after a success.
    EXPECT_EQ(form->ProgressBar1->value(), static_cast<int>(kMunicipalities + kForeignStates - 1));
    EXPECT_EQ(form->ProgressBar1->maximum(), static_cast<int>(kMunicipalities + kForeignStates));
    EXPECT_TRUE(ControlsEnabled());
    form->IBDatabaseConfig.Close();
    EXPECT_THAT(Codes(database), ElementsAre("X999"));

    database.Run("delete from RIFIUTATI;");
    // Works on the same window because a failed refresh keeps the list; only closing releases it.
    form->Button1->click();  // the next run reopens the connection and succeeds
    EXPECT_EQ(messages.boxes.back().text, "Aggiornamento Completato");
    EXPECT_EQ(database.Count(), static_cast<long>(kMunicipalities + kForeignStates));
}

TEST_F(TForm3Test, RefreshesADatabaseOnTheServer) {
    // The other tests of this class use the fixture's default place and run without the server.
    if (!ConfigDatabase::ServerAvailable()) GTEST_SKIP() << "the loopback test server is not running";
    ConfigDatabase database(Variant::Standard, Where::Server);
    UseDatabase(database);
    form->Button1->click();
    EXPECT_THAT(messages.Texts(), ElementsAre("Aggiornamento Completato"));
    EXPECT_EQ(database.Count(), static_cast<long>(kMunicipalities + kForeignStates));
}

TEST_F(TForm3Test, ClosingBeforeAnyRefreshReleasesTheListQuietly) {
    // Closing must cope with a refresh that was never started: no message and no error.
    form->close();
    EXPECT_FALSE(form->ListaComuni);
    EXPECT_TRUE(messages.boxes.empty());
}

// Lists around the batch size: rows are written a block at a time, the last block shorter.
struct BatchCase {
    const char* name;
    size_t records;
    const char* refused;  // a CODICE the database refuses, or nullptr
};

// One record over a batch gives two blocks. As writing starts at the end of the list, the first
// block holds the indexes from kMaxBatchRows down to 1, and the second holds only index 0. That is
// why refusing R000 tests a refused row alone in its block, and R050 one among others.
const BatchCase kBatchCases[] = {
    {"EmptyList", 0, nullptr},
    {"OneRecord", 1, nullptr},
    {"OneShortOfABatch", db::BatchInsert::kMaxBatchRows - 1, nullptr},
    {"ExactlyABatch", db::BatchInsert::kMaxBatchRows, nullptr},
    {"OneOverABatch", db::BatchInsert::kMaxBatchRows + 1, nullptr},
    {"RefusedRowInsideTheFirstBatch", db::BatchInsert::kMaxBatchRows + 1, "R050"},
    {"RefusedRowAlone", db::BatchInsert::kMaxBatchRows + 1, "R000"},
};

// WithParamInterface adds GetParam to a fixture that already derives from testing::Test.
class BatchBoundaryTest : public TForm3Test, public testing::WithParamInterface<BatchCase> {};

TEST_P(BatchBoundaryTest, WritesEveryRowInOrderWhateverTheListsLength) {
    const BatchCase& c = GetParam();
    ConfigDatabase database(Variant::RefusingTrigger);
    // The arrival log is installed here too, since this test compares the order of the rows and
    // not just their number.
    database.Run(std::string(kArrivalLog) + (c.refused ? "\ninsert into RIFIUTATI values ('" + std::string(c.refused) + "');" : ""));
    // Records R000, R001, ... named "COMUNE n" with a Windows-1252 byte.
    form->ListaComuni->clear();
    for (size_t i = 0; i < c.records; ++i) {
        const std::string number = std::to_string(i);
        // Pads the number to three digits: 7 gives "R007". It holds up to 999; with four digits
        // the unsigned subtraction would wrap around.
        const std::string code = "R" + std::string(3 - number.size(), '0') + number;
        // Of the line's fields, separated by semicolons, the second is the name and the seventh
        // the code that ends up in CodFisc.
        form->ListaComuni->push_back(TComune::create("1;Citt\xE0 " + number + ";XX;REG;0;00000;" + code + ";w"));
    }
    std::vector<std::string> expected;
    std::vector<QString> boxes;
    // Walks the list backwards, as the refresh does. Testing before decrementing lets the unsigned
    // index reach 0 and makes an empty list run no turns.
    for (size_t i = c.records; i-- > 0;) {
        const auto& record = (*form->ListaComuni)[i];
        // The null check must come first: comparing a std::string with a null pointer is
        // undefined.
        if (c.refused && record.CodFisc == c.refused) {
            boxes.push_back(QString::fromUtf8("CITTA' ") + QString::number(i));
            continue;
        }
        expected.push_back(record.CodFisc);
    }
    for (const auto& state : ForeignStates) expected.emplace_back(state.code);
    // Expected in the empty case as well, where the foreign states are still written.
    boxes.push_back("Aggiornamento Completato");
    UseDatabase(database);
    form->Button1->click();

    EXPECT_EQ(messages.Texts(), boxes);
    std::vector<std::string> arrived;
    for (const auto& row : database.Query("select CODICE from ARRIVI order by N")) arrived.push_back(*row[0]);
    EXPECT_EQ(arrived, expected);
    EXPECT_EQ(form->ProgressBar1->maximum(), static_cast<int>(c.records + kForeignStates));
    // R000 is missing when the list is empty or when it is the refused row; at(0) would then throw
    // on the empty result.
    if (c.records && !(c.refused && std::string(c.refused) == "R000")) {
        EXPECT_EQ(*database.Query("select COMUNE from COMUNI where CODICE = 'R000'").at(0).at(0), "CITTA' 0");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BatchBoundaryTest, testing::ValuesIn(kBatchCases), CaseName());

struct DialogCase {
    const char* name;
    const char* edit1;
    const char* initialFolder;
    // No value stands for a cancelled dialog; edit1After then equals edit1.
    std::optional<QString> answer;
    const char* edit1After;
};

// The initial folder is the text up to and including the last "\", "/" or ":", so "D:CONFIG.GDB"
// gives "D:" and a bare file name gives nothing. A server part stays in front, as in
// "localhost:C:\Zorv\Orvanto\database\".
const DialogCase kDialogCases[] = {
    {"DefaultPath", "C:\\Prog\\Database\\Config.gdb", "C:\\Prog\\Database\\", QString("C:\\Altro\\config.fdb"),
     "C:\\Altro\\config.fdb"},
    {"ConnectionStringKeepsItsServerPart", "localhost:C:\\Zorv\\Orvanto\\database\\CONFIG.GDB",
     "localhost:C:\\Zorv\\Orvanto\\database\\", std::nullopt, "localhost:C:\\Zorv\\Orvanto\\database\\CONFIG.GDB"},
    {"DriveOnly", "D:CONFIG.GDB", "D:", std::nullopt, "D:CONFIG.GDB"},
    {"BareFileNameHasNoFolder", "CONFIG.GDB", "", std::nullopt, "CONFIG.GDB"},
    {"PosixPath", "/srv/db/config.fdb", "/srv/db/", QString("/srv/db/altro.gdb"), "/srv/db/altro.gdb"},
    {"CancelLeavesEdit1", "C:\\Prog\\x.gdb", "C:\\Prog\\", std::nullopt, "C:\\Prog\\x.gdb"},
};

class SpeedButton1Test : public TForm3Test, public testing::WithParamInterface<DialogCase> {};

TEST_P(SpeedButton1Test, OpensTheDialogInEdit1sFolder) {
    const DialogCase& c = GetParam();
    form->Edit1->setText(c.edit1);
    dialog.answer = c.answer;
    form->SpeedButton1->click();
    // Exactly one click, one dialog; the assertion also guards the index on the next line.
    ASSERT_EQ(dialog.initialFolders.size(), 1u);
    EXPECT_EQ(dialog.initialFolders[0], c.initialFolder);
    EXPECT_EQ(dialog.filter, "Tutti i Database (*.gdb *.fdb)");
    EXPECT_EQ(form->Edit1->text(), c.edit1After);
    EXPECT_TRUE(messages.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, SpeedButton1Test, testing::ValuesIn(kDialogCases), CaseName());

}  // namespace
