// ConfigureDatabase on a real connection: an open connection's work is
// committed and the connection closed before its name and login change.
#include "config/dbNameUtils.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "db/Database.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "fixtures/ConfigDatabase.h"
#include "support/FakePlatform.h"

using testing::ElementsAre;

namespace {

class ConfigureDatabaseOnAConnection : public testing::Test {
protected:
    ConfigDatabase fixture;
    FakePlatform platform;
    db::Database database;
    db::Transaction transaction{database};
};

TEST_F(ConfigureDatabaseOnAConnection, CommitsAndClosesAnOpenConnectionFirst) {
    platform.AddSettingsFile("C:\\Prog\\config.ini", "[Database]\r\nhost=srv\r\nFile=D:\\dati\\CONFIG.GDB\r\n"
                                                     "user=UTENTE\r\npwd=segreto\r\nruolo=AMMINISTRAZIONE\r\n");
    database.SetDefaultTransaction(&transaction);
    database.SetDatabaseName(fixture.ConnectionString());
    database.SetParams(fixture.Params());
    database.Open();
    transaction.Start();
    db::Statement insert(database, transaction);
    insert.SetSql("insert into COMUNI (CODICE, COMUNE) values ('H501', 'ROMA')");
    insert.ExecQuery();

    ConfigureDatabase(database, platform, "plinthova");

    EXPECT_FALSE(database.Connected());
    EXPECT_FALSE(transaction.Active());
    EXPECT_EQ(fixture.Count(), 1);  // the open transaction's work was committed
    EXPECT_EQ(database.DatabaseName(), "srv:D:\\dati\\CONFIG.GDB");
    EXPECT_THAT(database.Params(),
                ElementsAre("user_name=UTENTE", "password=segreto", "sql_role_name=AMMINISTRAZIONE"));
}

TEST_F(ConfigureDatabaseOnAConnection, WithoutALocalSettingsFileEveryValueIsItsDefault) {
    ConfigureDatabase(database, platform, "plinthova");
    EXPECT_EQ(database.DatabaseName(), "localhost:C:\\Prog\\database\\CONFIG.GDB");
    EXPECT_THAT(database.Params(), ElementsAre("user_name=SYSDBA", "password=plinthova"));
    EXPECT_FALSE(database.LoginPrompt());
}

}  // namespace
