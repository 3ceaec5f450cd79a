#include "db/ClientLibrary.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "db/Database.h"
#include "db/DatabaseError.h"
#include "support/CaseName.h"

using testing::HasSubstr;

namespace {

struct LibraryCase {
    const char* name;
    std::vector<std::string> names;
    std::vector<const char*> expected;  // in the error's text
};

const LibraryCase kUnusable[] = {
    {"NoneLoads", {"libfbclient-assente.so.9", "libgds-assente.so"}, {"libfbclient-assente.so.9", "libgds-assente.so"}},
    {"LacksSomeFunctions", {AC_PARTIAL_CLIENT}, {AC_PARTIAL_CLIENT, "isc_start_multiple"}},
    {"NotAClientAtAll", {AC_NOT_A_CLIENT}, {AC_NOT_A_CLIENT, "isc_attach_database"}},
    {"IncompleteAndMissing", {AC_PARTIAL_CLIENT, "libfbclient-assente.so.9"}, {AC_PARTIAL_CLIENT, "isc_start_multiple"}},
#ifdef _WIN32
    {"NoClientInstalled", {"gds32.dll", "fbclient.dll"}, {"gds32.dll", "fbclient.dll"}},
#endif
};

class UnusableClientLibrary : public testing::TestWithParam<LibraryCase> {};

TEST_P(UnusableClientLibrary, OpenRaisesAnErrorNamingTheLibraryAndWhatItLacks) {
    db::ClientLibrary library(GetParam().names);
    db::Database database(library);
    database.SetDatabaseName("/tmp/qualunque.fdb");
    try {
        database.Open();
        FAIL() << "opened without a usable client library";
    } catch (const db::Error& error) {
        for (const char* text : GetParam().expected) EXPECT_THAT(error.what(), HasSubstr(text));
    }
    EXPECT_FALSE(database.Connected());
}

INSTANTIATE_TEST_SUITE_P(Cases, UnusableClientLibrary, testing::ValuesIn(kUnusable), CaseName());

}  // namespace
