// The discovery's tests trust FakePlatform to play Windows faithfully; these
// are the places where a lax double would let a wrong program pass.
#include "support/FakePlatform.h"

#include <gtest/gtest.h>

namespace {

const std::string kOrvantoKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Orvanto_is1";

TEST(FakePlatformTest, ReadsOnlyThe32BitRegistryView) {
    FakePlatform platform;
    // The key exists in the 64-bit view alone, so a read that finds it has looked in the wrong
    // view.
    platform.AddInstallKey(kOrvantoKey, "C:\\Orvanto\\", FakePlatform::RegistryView::Bits64);
    EXPECT_EQ(platform.ReadInstallLocation(kOrvantoKey), std::nullopt);

    // The same key, now added without naming a view, must be found. Its value isn't text, and the
    // caller has to see that as a kind of its own, not as a missing key.
    platform.AddInstallKey(kOrvantoKey, RegistryText{RegistryText::Kind::NotText, ""});
    auto value = platform.ReadInstallLocation(kOrvantoKey);
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->kind, RegistryText::Kind::NotText);
}

TEST(FakePlatformTest, BareSettingsNameMeansTheWindowsFolder) {
    FakePlatform platform;
    platform.currentDirectory = "C:\\Work";
    platform.AddSettingsFile("C:\\Work\\config.ini", "[Database]\nFile=cwd\n");
    platform.AddSettingsFile("C:\\Windows\\config.ini", "[Database]\nFile=windows\n");
    EXPECT_EQ(platform.OpenSettings("config.ini")->ReadString("Database", "File", ""), "windows");

    // With no Windows folder the bare name finds nothing and the default comes back; falling back
    // to the current directory would give "cwd".
    platform.windowsFolder.clear();
    EXPECT_EQ(platform.OpenSettings("config.ini")->ReadString("Database", "File", "none"), "none");
    // The record holds the names as they were asked for, one entry for each opening, even when no
    // file was found.
    EXPECT_EQ(platform.openedSettings, (std::vector<std::string>{"config.ini", "config.ini"}));
}

TEST(FakePlatformTest, RelativeFileNamesAreTakenAgainstTheCurrentDirectory) {
    FakePlatform platform;
    platform.currentDirectory = "C:\\Work";
    platform.AddFile("C:\\Work\\Orvanto.exe");
    EXPECT_TRUE(platform.FileExists("Orvanto.exe"));
    EXPECT_TRUE(platform.FileExists("C:\\Work\\Orvanto.exe"));
    EXPECT_FALSE(platform.FileExists("C:\\Prog\\Orvanto.exe"));
    // The file exists under C:\Work only, so the same relative name must stop matching once the
    // current directory moves.
    platform.currentDirectory = "C:\\Prog\\";
    EXPECT_FALSE(platform.FileExists("Orvanto.exe"));
}

}  // namespace
