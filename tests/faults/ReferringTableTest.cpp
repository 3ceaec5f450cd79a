// Tables whose rows the deletion of COMUNI's would take along through a
// foreign key: the refresh ends before it deletes anything.
#include "faults/RefreshFaultTest.h"

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

namespace {

// ---- Tables whose rows the deletion would take along ----

// Another table refers to COMUNI. Where its foreign key's delete rule would
// delete or change its rows (CASCADE, SET NULL, SET DEFAULT) and rows refer,
// the refresh ends at once in one box naming the table and the rows, and
// nothing changes in any table; without referring rows it goes on. A plain
// key makes the server refuse the deletion.
struct ReferenceCase {
    const char* name;
    bool dialect3;        // the database turned to SQL dialect 3 first, for names that need quotes
    const char* schema;   // the referring tables and their rows
    const char* select;   // what the referring tables hold, as isql shows it
    const char* box;      // the one box's whole text; nullptr: the refresh completes
    const char* serverBox;  // or a part of the server's error text
};

const ReferenceCase kReferenceCases[] = {
    {"CascadeWithAReferringRow", false,
     "CREATE TABLE CLIENTI (ID INTEGER NOT NULL PRIMARY KEY,"
     " COMUNE VARCHAR(4) REFERENCES COMUNI (CODICE) ON DELETE CASCADE);\nCOMMIT;\n"
     "INSERT INTO CLIENTI VALUES (1, 'X002');\n",
     "SELECT * FROM CLIENTI ORDER BY ID;",
     "La tabella CLIENTI ha 1 riga collegata alla tabella COMUNI: l'aggiornamento la cancellerebbe.", nullptr},
    {"SetNullWithReferringRows", false,
     "CREATE TABLE CLIENTI (ID INTEGER NOT NULL PRIMARY KEY,"
     " COMUNE VARCHAR(4) REFERENCES COMUNI (CODICE) ON DELETE SET NULL);\nCOMMIT;\n"
     "INSERT INTO CLIENTI VALUES (1, 'X001');\nINSERT INTO CLIENTI VALUES (2, 'X003');\n"
     "INSERT INTO CLIENTI VALUES (3, NULL);\n",
     "SELECT * FROM CLIENTI ORDER BY ID;",
     "La tabella CLIENTI ha 2 righe collegate alla tabella COMUNI: l'aggiornamento le modificherebbe.", nullptr},
    {"SetDefaultWithAReferringRow", false,
     "CREATE TABLE CLIENTI (ID INTEGER NOT NULL PRIMARY KEY,"
     " COMUNE VARCHAR(4) DEFAULT 'X003' REFERENCES COMUNI (CODICE) ON DELETE SET DEFAULT);\nCOMMIT;\n"
     "INSERT INTO CLIENTI VALUES (1, 'X001');\n",
     "SELECT * FROM CLIENTI ORDER BY ID;",
     "La tabella CLIENTI ha 1 riga collegata alla tabella COMUNI: l'aggiornamento la modificherebbe.", nullptr},
    // A row counts once, whichever of its keys refers.
    {"TwoKeysOfOneTable", false,
     "CREATE TABLE CLIENTI (ID INTEGER NOT NULL PRIMARY KEY,"
     " NASCITA VARCHAR(4) REFERENCES COMUNI (CODICE) ON DELETE CASCADE,"
     " RESIDENZA VARCHAR(4) REFERENCES COMUNI (CODICE) ON DELETE SET NULL);\nCOMMIT;\n"
     "INSERT INTO CLIENTI VALUES (1, 'X001', 'X001');\nINSERT INTO CLIENTI VALUES (2, NULL, 'X002');\n"
     "INSERT INTO CLIENTI VALUES (3, NULL, NULL);\n",
     "SELECT * FROM CLIENTI ORDER BY ID;",
     "La tabella CLIENTI ha 2 righe collegate alla tabella COMUNI: l'aggiornamento le cancellerebbe o modificherebbe.",
     nullptr},
    {"TwoTables", false,
     "CREATE TABLE CLIENTI (ID INTEGER NOT NULL PRIMARY KEY,"
     " COMUNE VARCHAR(4) REFERENCES COMUNI (CODICE) ON DELETE CASCADE);\n"
     "CREATE TABLE FORNITORI (ID INTEGER NOT NULL PRIMARY KEY,"
     " COMUNE VARCHAR(4) REFERENCES COMUNI (CODICE) ON DELETE SET NULL);\nCOMMIT;\n"
     "INSERT INTO CLIENTI VALUES (1, 'X001');\n"
     "INSERT INTO FORNITORI VALUES (1, 'X001');\nINSERT INTO FORNITORI VALUES (2, 'X002');\n",
     "SELECT * FROM CLIENTI ORDER BY ID;\nSELECT * FROM FORNITORI ORDER BY ID;",
     "La tabella CLIENTI ha 1 riga collegata alla tabella COMUNI: l'aggiornamento la cancellerebbe.\n"
     "La tabella FORNITORI ha 2 righe collegate alla tabella COMUNI: l'aggiornamento le modificherebbe.",
     nullptr},
    // A key of two columns refers only where both are set.
    {"KeyOfTwoColumns", false,
     "ALTER TABLE COMUNI ADD CONSTRAINT COMUNI_PROVINCIA UNIQUE (PROVINCIA, CODICE);\n"
     "CREATE TABLE CLIENTI (ID INTEGER NOT NULL PRIMARY KEY, PROVINCIA VARCHAR(2), COMUNE VARCHAR(4),"
     " FOREIGN KEY (PROVINCIA, COMUNE) REFERENCES COMUNI (PROVINCIA, CODICE) ON DELETE CASCADE);\nCOMMIT;\n"
     "INSERT INTO CLIENTI VALUES (1, 'AA', 'X001');\nINSERT INTO CLIENTI VALUES (2, 'BB', NULL);\n",
     "SELECT * FROM CLIENTI ORDER BY ID;",
     "La tabella CLIENTI ha 1 riga collegata alla tabella COMUNI: l'aggiornamento la cancellerebbe.", nullptr},
    // Names that need quotes, one holding a quote: counted as they are, never pasted bare.
    {"NamesThatNeedQuotes", true,
     "SET SQL DIALECT 3;\n"
     "CREATE TABLE \"Clienti \"\"vip\"\"\" (ID INTEGER NOT NULL PRIMARY KEY,"
     " \"comune di nascita\" VARCHAR(4) REFERENCES COMUNI (CODICE) ON DELETE CASCADE);\nCOMMIT;\n"
     "INSERT INTO \"Clienti \"\"vip\"\"\" VALUES (1, 'X003');\nINSERT INTO \"Clienti \"\"vip\"\"\" VALUES (2, NULL);\n",
     "SET SQL DIALECT 3;\nSELECT * FROM \"Clienti \"\"vip\"\"\" ORDER BY ID;",
     "La tabella Clienti \"vip\" ha 1 riga collegata alla tabella COMUNI: l'aggiornamento la cancellerebbe.", nullptr},
    {"CascadeWithoutReferringRows", false,
     "CREATE TABLE CLIENTI (ID INTEGER NOT NULL PRIMARY KEY,"
     " COMUNE VARCHAR(4) REFERENCES COMUNI (CODICE) ON DELETE CASCADE);\nCOMMIT;\n"
     "INSERT INTO CLIENTI VALUES (1, NULL);\n",
     "SELECT * FROM CLIENTI ORDER BY ID;", nullptr, nullptr},
    {"PlainForeignKey", false,
     "CREATE TABLE CLIENTI (ID INTEGER NOT NULL PRIMARY KEY, COMUNE VARCHAR(4) REFERENCES COMUNI (CODICE));\n"
     "COMMIT;\nINSERT INTO CLIENTI VALUES (1, 'X002');\n",
     "SELECT * FROM CLIENTI ORDER BY ID;", nullptr, "violation of FOREIGN KEY constraint"},
};

class ReferringTableTest : public RefreshFaultTest, public testing::WithParamInterface<ReferenceCase> {};

TEST_P(ReferringTableTest, LosesNoRowOfAnotherTableUntold) {
    const ReferenceCase& c = GetParam();
    if (c.dialect3) server->Gfix(databasePath, "-sql_dialect 3");
    Run(c.schema);
    const std::string referring = server->Isql(databasePath, c.select);
    Refresh();
    if (c.box || c.serverBox) {
        ExpectFailure(c.box ? c.box : c.serverBox);
        if (c.box) {
            EXPECT_EQ(Boxes()[0].text, c.box);
        }
        EXPECT_EQ(Rows(), kOldRows);
    } else {
        ExpectCompleted();
        EXPECT_EQ(ui->Texts().size(), 1u);
        ExpectNewContent();
    }
    EXPECT_EQ(server->Isql(databasePath, c.select), referring);
}

INSTANTIATE_TEST_SUITE_P(Keys, ReferringTableTest, testing::ValuesIn(kReferenceCases), CaseName());

}  // namespace
