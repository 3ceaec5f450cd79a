#include "config/ProgramSettings.h"

#include <gtest/gtest.h>

#include "support/FakePlatform.h"

namespace {

TEST(DefaultDatabasePasswordTest, IsPlinthovaUnlessTheInstallationSetsIt) {
    FakePlatform platform;
    EXPECT_EQ(ProgramSettingsPath(platform), "C:\\Prog\\AggiornaComuni.ini");
    EXPECT_EQ(DefaultDatabasePassword(platform), "plinthova");

    platform.AddSettingsFile("C:\\Prog\\AggiornaComuni.ini", "[Impostazioni]\r\nDefaultDatabasePassword=altra\r\n");
    EXPECT_EQ(DefaultDatabasePassword(platform), "altra");
}

TEST(DefaultDatabasePasswordTest, TheFileIsNamedAfterTheExecutable) {
    FakePlatform platform;
    platform.programFolder = "/opt/aggiorna/";
    platform.programFileName = "AggiornaComuni";
    platform.AddSettingsFile("/opt/aggiorna/AggiornaComuni.ini", "[impostazioni]\ndefaultdatabasepassword=\n");
    EXPECT_EQ(DefaultDatabasePassword(platform), "");  // present but empty stays empty
}

// Off only where the installation writes 0; a word that isn't a number
// leaves it on, as any integer setting keeps its default.
TEST(WireCompressionSettingTest, IsOnUnlessTheInstallationWritesZero) {
    const struct {
        const char* name;
        const char* file;  // nullptr: no settings file
        bool on;
    } kCases[] = {
        {"NoFile", nullptr, true},
        {"NoKey", "[Impostazioni]\r\nDefaultDatabasePassword=altra\r\n", true},
        {"Zero", "[Impostazioni]\r\nCompressioneRete=0\r\n", false},
        {"KeyInAnyCase", "[impostazioni]\ncompressionerete = 0\n", false},
        {"One", "[Impostazioni]\r\nCompressioneRete=1\r\n", true},
        {"NotANumber", "[Impostazioni]\r\nCompressioneRete=no\r\n", true},
        {"OtherSection", "[Database]\r\nCompressioneRete=0\r\n", true},
    };
    for (const auto& row : kCases) {
        SCOPED_TRACE(row.name);
        FakePlatform platform;
        if (row.file) platform.AddSettingsFile("C:\\Prog\\AggiornaComuni.ini", row.file);
        EXPECT_EQ(WireCompressionSetting(platform), row.on);
    }
}

// A settings file there but unreadable (another user's, mode 600) is named
// with the system's reason, for the run's log; a missing one is no problem.
TEST(ProgramSettingsProblemTest, NamesAFileThatIsThereButCantBeRead) {
    FakePlatform platform;
    EXPECT_EQ(ProgramSettingsProblem(platform), "");
    platform.unreadableFiles["C:\\Prog\\AggiornaComuni.ini"] = "Accesso negato";
    EXPECT_EQ(ProgramSettingsProblem(platform),
              "il file C:\\Prog\\AggiornaComuni.ini non si legge (Accesso negato): usata la password predefinita del "
              "programma");
    EXPECT_EQ(DefaultDatabasePassword(platform), "plinthova");
}

}  // namespace
