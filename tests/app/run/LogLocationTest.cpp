/*
 * Sets up a FakePlatform for each row and checks the path DefaultLogPath picks from the folders
 * and environment it finds there. On Windows the program's own folder comes first and LOCALAPPDATA
 * second; on Posix it's XDG_STATE_HOME, then HOME. An empty path means that there is no place for
 * a log.
 */
#include "app/run/LogLocation.h"

#include <gtest/gtest.h>

#include "support/CaseName.h"
#include "support/FakePlatform.h"

namespace {

struct PlaceCase {
    const char* name;
    bool windows;
    bool programFolderWritable;
    std::map<std::string, std::string> environment;
    const char* expected;
};

const PlaceCase kPlaceCases[] = {
    {"WindowsBesideTheProgram", true, true, {{"LOCALAPPDATA", "C:\\Users\\u\\AppData\\Local"}},
     "C:\\Prog\\AggiornaComuni.log"},
    {"WindowsReadOnlyProgramFolderUsesLocalAppData", true, false, {{"LOCALAPPDATA", "C:\\Users\\u\\AppData\\Local"}},
     "C:\\Users\\u\\AppData\\Local\\AggiornaComuni\\AggiornaComuni.log"},
    {"LocalAppDataEndingWithItsDelimiter", true, false, {{"LOCALAPPDATA", "D:\\Profili\\u\\"}},
     "D:\\Profili\\u\\AggiornaComuni\\AggiornaComuni.log"},
    {"WindowsWithNowhereToWrite", true, false, {}, ""},
    {"PosixStateHome", false, true, {{"XDG_STATE_HOME", "/var/state"}, {"HOME", "/home/u"}},
     "/var/state/aggiornacomuni/aggiornacomuni.log"},
    {"PosixRelativeStateHomeIsIgnored", false, true, {{"XDG_STATE_HOME", "state"}, {"HOME", "/home/u"}},
     "/home/u/.local/state/aggiornacomuni/aggiornacomuni.log"},
    {"PosixEmptyStateHomeIsIgnored", false, true, {{"XDG_STATE_HOME", ""}, {"HOME", "/home/u/"}},
     "/home/u/.local/state/aggiornacomuni/aggiornacomuni.log"},
    {"PosixWithoutStateHome", false, true, {{"HOME", "/root"}}, "/root/.local/state/aggiornacomuni/aggiornacomuni.log"},
    {"PosixWithoutHome", false, true, {}, ""},
};

class DefaultLogPathTest : public testing::TestWithParam<PlaceCase> {};

TEST_P(DefaultLogPathTest, IsWhereTheSystemKeepsAProgramsLog) {
    const PlaceCase& c = GetParam();
    FakePlatform platform;
    // The fake starts out shaped like Windows, so just the Posix rows have to reshape it.
    if (!c.windows) {
        platform.pathDelimiter = '/';
        platform.programFolder = "/opt/aggiornacomuni/";
        platform.windowsFolder.clear();
    }
    // Must come after the Posix branch, which replaces programFolder; earlier it would mark the
    // wrong folder as writable.
    if (c.programFolderWritable) platform.writableFolders.insert(platform.programFolder);
    platform.environment = c.environment;
    EXPECT_EQ(DefaultLogPath(platform), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, DefaultLogPathTest, testing::ValuesIn(kPlaceCases), CaseName());

}  // namespace
