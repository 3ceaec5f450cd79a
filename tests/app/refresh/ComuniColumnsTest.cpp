/*
 * Checks which descriptions of COMUNI's columns CheckComuniColumns accepts, and the exact Italian
 * message it throws for the others. Most cases take kStandard and swap one column through With, so
 * a refusal can only come from that column. The descriptions are built in memory, so no database
 * is needed.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/refresh/ComuniGuards.h"
#include "data/TComune.h"
#include "db/DataSet.h"
#include "support/CaseName.h"

namespace {

// COMUNI's columns as the system tables describe them (type codes of
// RDB$FIELD_TYPE: 14 CHAR, 37 VARCHAR, 8 INTEGER; lengths in bytes; 4 UTF8).
db::Column Text(const char* name, unsigned bytes, int characterSet = 0) {
    return db::Column::FromCatalogue(name, 37, bytes, characterSet);
}

// Must stay defined above kColumnCases, whose initializer copies it and reads it through With;
// objects in one source file are initialized in the order they are defined.
const std::vector<db::Column> kStandard = {Text("CODICE", 4), Text("PROVINCIA", 2), Text("COMUNE", 35),
                                           Text("CAP", 5), Text("PREFISSO", 6)};

// Swaps a column in place and cannot drop one, which is why the NoPrefisso case spells out its own
// list.
std::vector<db::Column> With(const db::Column& replaced) {
    std::vector<db::Column> columns;
    for (const db::Column& column : kStandard) columns.push_back(column.name == replaced.name ? replaced : column);
    return columns;
}

struct ColumnCase {
    const char* name;
    std::vector<db::Column> columns;
    const char* error;  // nullptr: they take the refresh
};

// Widths are judged in letters: with character set 4, 32 * 4 = 128 bytes hold 32 letters and pass,
// while 30 * 4 = 120 bytes hold 30 and are refused, though 120 is well above 32.
const ColumnCase kColumnCases[] = {
    {"TheStandardTable", kStandard, nullptr},
    {"ANameInAnyCase", With(Text("comune", 35)), nullptr},
    {"PrefissoOfAnyType", With(db::Column::FromCatalogue("PREFISSO", 8, 4, 0)), nullptr},
    {"Utf8CountedInLetters", With(Text("COMUNE", 32 * 4, 4)), nullptr},
    {"Utf8TooNarrowInLetters", With(Text("COMUNE", 30 * 4, 4)),
     "La colonna COMUNE della tabella COMUNI deve contenere almeno 32 caratteri (ne contiene 30)"},
    {"CodiceTooNarrow", With(Text("CODICE", 3)),
     "La colonna CODICE della tabella COMUNI deve contenere almeno 4 caratteri (ne contiene 3)"},
    {"CapNotText", With(db::Column::FromCatalogue("CAP", 8, 4, 0)),
     "La colonna CAP della tabella COMUNI deve essere di tipo testo"},
    {"NoPrefisso", {Text("CODICE", 4), Text("PROVINCIA", 2), Text("COMUNE", 35), Text("CAP", 5)},
     "La tabella COMUNI non ha la colonna PREFISSO"},
};

class ComuniColumnsTest : public testing::TestWithParam<ColumnCase> {};

// The foreign states alone: the widest texts every refresh writes.
TEST_P(ComuniColumnsTest, TakeWhatEveryRowOfTheRefreshWrites) {
    const ColumnCase& c = GetParam();
    // Roma has four letters, so the 32 required of COMUNE cannot come from this record.
    const TListaComuni list = {TComune::create("058091;Roma;RM;LAZ;06;00100;H501;w")};
    if (!c.error) {
        EXPECT_NO_THROW(CheckComuniColumns(c.columns, list));
        return;
    }
    // The message itself is compared, so the exception is caught by hand; FAIL reports a call that
    // returned without throwing.
    try {
        CheckComuniColumns(c.columns, list);
        FAIL() << "taken";
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), c.error);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ComuniColumnsTest, testing::ValuesIn(kColumnCases), CaseName());

}  // namespace
