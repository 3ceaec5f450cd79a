#include "app/window/ApplicationTitle.h"
#include "app/run/RunMessages.h"

#include <gtest/gtest.h>

#include "support/CaseName.h"

namespace {

struct Case {
    const char* name;
    const char* input;
    const char* expected;
};

const Case kTitles[] = {
    {"WindowsExecutable", "AggiornaComuni.exe", "Aggiornacomuni"},
    {"PosixExecutable", "AggiornaComuni", "Aggiornacomuni"},
    {"EverythingFromTheFirstDotGoes", "Aggiorna.Comuni.exe", "Aggiorna"},
    {"FirstCharacterKeepsItsCase", "aGGIORNA.exe", "aggiorna"},
};

const Case kErrorTexts[] = {
    {"LetterGetsAFullStop", "lock conflict on no wait transaction", "lock conflict on no wait transaction."},
    {"DigitGetsAFullStop", "expected length 4, actual 5", "expected length 4, actual 5."},
    {"FullStopStays", "Fine.", "Fine."},
    {"ExclamationMarkComesBeforeTheFullStop", "Errore!", "Errore!"},
    {"ClosingParenthesisComesBeforeTheFullStop", "(libfbclient.so.2)", "(libfbclient.so.2)"},
    {"EmptyStaysEmpty", "", ""},
};

class TitleTest : public testing::TestWithParam<Case> {};
TEST_P(TitleTest, ComesFromTheExecutablesName) {
    EXPECT_EQ(ApplicationTitle(GetParam().input), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Names, TitleTest, testing::ValuesIn(kTitles), CaseName());

class ErrorTextTest : public testing::TestWithParam<Case> {};
TEST_P(ErrorTextTest, EndsWithAFullStopByCharacterOrder) {
    EXPECT_EQ(ErrorBoxText(GetParam().input), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Messages, ErrorTextTest, testing::ValuesIn(kErrorTexts), CaseName());

}  // namespace
