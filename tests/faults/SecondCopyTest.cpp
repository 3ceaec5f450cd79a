// Two refreshes of one table at once: the second ends at once in one box, and
// the first one's work stays whole.
#include "faults/RefreshFaultTest.h"

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

namespace {

// ---- Two refreshes of one table at once ----

// Another copy of the program, on a connection of its own, refreshes the same
// table while this window's refresh is in flight: it ends at once in one box,
// and the first refresh writes exactly the new content.
enum class Meanwhile { AmongTheMunicipalities, AmongTheForeignStates, UnderAMunicipalityBox };

struct SecondCopyCase {
    const char* name;
    bool oldRows;  // the table holds the three old rows, or none
    Meanwhile moment;
};

const SecondCopyCase kSecondCopyCases[] = {
    {"EmptyTableAmongTheMunicipalities", false, Meanwhile::AmongTheMunicipalities},
    {"OldRowsAmongTheMunicipalities", true, Meanwhile::AmongTheMunicipalities},
    {"EmptyTableAmongTheForeignStates", false, Meanwhile::AmongTheForeignStates},
    {"OldRowsAmongTheForeignStates", true, Meanwhile::AmongTheForeignStates},
    {"EmptyTableUnderAMunicipalityBox", false, Meanwhile::UnderAMunicipalityBox},
    {"OldRowsUnderAMunicipalityBox", true, Meanwhile::UnderAMunicipalityBox},
};

class SecondCopyTest : public RefreshFaultTest {
public:
    // The other copy's window, pointed at the same database with the same login.
    std::unique_ptr<RecordingFrontEnd> OtherCopy() {
        auto other = std::make_unique<RecordingFrontEnd>(RunServices{platform, "plinthova"});
        other->Edit1.text = Connection();
        other->form().IBDatabaseConfig.SetParams(Params());
        return other;
    }

    // Only the one box, and the window as it was.
    static void ExpectTurnedAway(const RecordingFrontEnd& window, const std::string& connection) {
        ASSERT_EQ(window.messages.boxes.size(), 1u);
        EXPECT_TRUE(window.messages.boxes[0].error);
        EXPECT_EQ(window.messages.boxes[0].title, kTitle);
        EXPECT_EQ(window.messages.boxes[0].text, kUpdateInProgress);
        EXPECT_TRUE(window.visible);
        EXPECT_TRUE(window.ControlsEnabled());
        EXPECT_EQ(window.Edit1.text, connection);
    }
};

class SecondCopyMeanwhileTest : public SecondCopyTest, public testing::WithParamInterface<SecondCopyCase> {};

TEST_P(SecondCopyMeanwhileTest, EndsAtOnceInOneBoxAndLeavesTheFirstOnesWorkWhole) {
    const SecondCopyCase& c = GetParam();
    if (!c.oldRows) Run("DELETE FROM COMUNI;");
    std::vector<std::string> expected = NewContent();
    const auto second = OtherCopy();
    int secondRuns = 0;
    const auto startSecond = [&] {
        ++secondRuns;
        second->ClickButton1();
    };
    switch (c.moment) {
        case Meanwhile::AmongTheMunicipalities:
            WhenProgressReaches(kMunicipalities / 2, startSecond);
            break;
        case Meanwhile::AmongTheForeignStates:
            WhenProgressReaches(kMunicipalities + 100, startSecond);
            break;
        case Meanwhile::UnderAMunicipalityBox:
            // ROMA, refused by a trigger, in the middle of the list.
            Run(std::string(ConfigDatabase::kRefusingTriggerSql) + "INSERT INTO RIFIUTATI VALUES ('H501');");
            ui->messages.whileShown = startSecond;
            expected.erase(std::find_if(expected.begin(), expected.end(),
                                        [](const std::string& row) { return row.rfind("H501|", 0) == 0; }));
            break;
    }
    Refresh();

    EXPECT_EQ(secondRuns, 1);
    ExpectTurnedAway(*second, Connection());
    ExpectCompleted();
    EXPECT_EQ(ui->Errors(), 0u);
    const auto rows = Rows();
    EXPECT_TRUE(rows == expected) << FirstDifference(rows, expected);

    // Once the first has ended, the other copy's next click refreshes.
    second->ClickButton1();
    EXPECT_EQ(second->messages.boxes.back().text, "Aggiornamento Completato");
    EXPECT_FALSE(second->visible);
}

INSTANTIATE_TEST_SUITE_P(Moments, SecondCopyMeanwhileTest, testing::ValuesIn(kSecondCopyCases), CaseName());

// The table is held only while a refresh runs: a copy started while the first
// shows its completion box (its work committed) refreshes too.
TEST_F(SecondCopyTest, ACopyStartedAfterTheFirstCommittedRefreshesToo) {
    const auto second = OtherCopy();
    ui->messages.whileShown = [&] { second->ClickButton1(); };
    Refresh();
    ExpectCompleted();
    EXPECT_THAT(second->Texts(), ElementsAre("Aggiornamento Completato"));
    ExpectNewContent();
}

}  // namespace
