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

}  // namespace
