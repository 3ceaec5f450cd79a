#include "db/Database.h"

#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "db/ClientLibrary.h"
#include "db/DatabaseError.h"
#include "db/DbTestSupport.h"
#include "db/Select.h"
#include "db/Transaction.h"

using testing::HasSubstr;
using testing::Not;
using Where = ConfigDatabase::Where;

namespace {

// The cases are built before any fixture exists, so they hold functions, not strings: the path and
// the password are known only once the test has made its database.
struct OpenCase {
    const char* name;
    // Turns a working connection string and lines into the ones tried.
    std::string (*connection)(const ConfigDatabase&);
    std::vector<std::string> (*params)(const ConfigDatabase&);
    const char* expectedText;  // part of the error; nullptr when the open succeeds
};

std::string GoodName(const ConfigDatabase& fixture) { return fixture.ConnectionString(); }
// Adds to the end of a working string, where the file name stands, so the login stays good and
// only the file is wrong.
std::string MissingFile(const ConfigDatabase& fixture) { return fixture.ConnectionString() + ".missing"; }
std::vector<std::string> GoodParams(const ConfigDatabase& fixture) { return fixture.Params(); }
std::vector<std::string> WithRole(const ConfigDatabase& fixture) {
    auto params = fixture.Params();
    params.push_back("sql_role_name=RDB$ADMIN");
    return params;
}
// The password contains "segreto" because the test searches the error for that word, to see that a
// rejected password isn't repeated there.
std::vector<std::string> WrongPassword(const ConfigDatabase&) {
    return {"user_name=SYSDBA", "password=segreto-sbagliato"};
}
// Sends the fixture's real password with a name that has no account, so the user is the only thing
// wrong.
std::vector<std::string> UnknownUser(const ConfigDatabase& fixture) {
    return {"user_name=NESSUNO", "password=" + fixture.Password()};
}
// Everything else in the list works, so the open can fail only because of the added line, and the
// error must name it.
std::vector<std::string> UnknownParameter(const ConfigDatabase& fixture) {
    auto params = fixture.Params();
    params.push_back("num_buffers=75");
    return params;
}

const OpenCase kOpenCases[] = {
    {"GoodPathUserPassword", GoodName, GoodParams, nullptr},
    {"GoodWithRole", GoodName, WithRole, nullptr},
    {"MissingFile", MissingFile, GoodParams, "I/O error"},
    {"UnknownParameterName", GoodName, UnknownParameter, "num_buffers"},
};

// Login checks happen only on the server: the embedded engine trusts its process.
const OpenCase kServerLoginCases[] = {
    {"WrongPassword", GoodName, WrongPassword, "password"},
    {"UnknownUser", GoodName, UnknownUser, "password"},
};

// The place comes first in the tuple and the case second; the test, the naming function and both
// instantiations depend on that order.
class DatabaseOpen : public testing::TestWithParam<std::tuple<Where, OpenCase>> {};

TEST_P(DatabaseOpen, OpensOrRaisesTheServersText) {
    const auto& [where, c] = GetParam();
    SKIP_WITHOUT_SERVER(where);
    ConfigDatabase fixture(ConfigDatabase::Variant::Standard, where);
    db::Database database;
    database.SetDatabaseName(c.connection(fixture));
    if (!c.expectedText) {
        database.SetParams(c.params(fixture));
        database.Open();
        EXPECT_TRUE(database.Connected());
        database.Close();
        EXPECT_FALSE(database.Connected());
        return;
    }
    try {
        // An unknown parameter name is refused as the login is read, before any attempt.
        database.SetParams(c.params(fixture));
        database.Open();
        FAIL() << "opened";
    } catch (const db::Error& error) {
        EXPECT_THAT(error.what(), HasSubstr(c.expectedText));
        EXPECT_THAT(error.what(), Not(HasSubstr(fixture.Password())));
        EXPECT_THAT(error.what(), Not(HasSubstr("segreto")));
    }
    EXPECT_FALSE(database.Connected());
}

// Joins place and case, as in "Embedded_MissingFile". Names within an instantiation must be
// unique, and googletest takes only letters, digits and underscores in them.
std::string OpenCaseName(const testing::TestParamInfo<std::tuple<Where, OpenCase>>& info) {
    return std::string(std::get<0>(info.param) == Where::Embedded ? "Embedded_" : "Server_") +
           std::get<1>(info.param).name;
}

// Two places by four cases give eight tests; the login cases below add two more, on the server
// alone.
INSTANTIATE_TEST_SUITE_P(Cases, DatabaseOpen,
                         testing::Combine(testing::Values(Where::Embedded, Where::Server),
                                          testing::ValuesIn(kOpenCases)),
                         OpenCaseName);
INSTANTIATE_TEST_SUITE_P(Login, DatabaseOpen,
                         testing::Combine(testing::Values(Where::Server), testing::ValuesIn(kServerLoginCases)),
                         OpenCaseName);

// A path with letters past ASCII opens as written, with the login, through
// the embedded engine and the server, although the test runs in the C locale
// (it never calls setlocale), as the run without a window does: the client
// reads the name in the locale's codeset. A missing one is named exactly in
// the server's text. Letters outside Windows-1252 open too: the name never
// goes through the connection character set.
struct AccentedPathCase {
    // Becomes part of the test's name, so it stays plain ASCII; the accented letters belong in the
    // file.
    const char* name;
    const char* file;
};

// Every file must end in a four-byte extension such as .fdb: the test cuts four bytes off the path
// to build the name of a missing neighbour.
const AccentedPathCase kAccentedPaths[] = {
    {"FolderAndFileWithLettersOfWindows1252", "Società/perù.fdb"},
    {"CapitalUmlautStartingTheFile", "Società/Ärger.fdb"},
    {"LettersOutsideWindows1252", "Łódź Ωmega/x.fdb"},
};

class DatabaseAccentedPath : public testing::TestWithParam<std::tuple<Where, AccentedPathCase>> {};

TEST_P(DatabaseAccentedPath, OpensTheFileNamedAndNamesAMissingOneExactly) {
    const auto& [where, c] = GetParam();
    SKIP_WITHOUT_SERVER(where);
    ConfigDatabase fixture(ConfigDatabase::Variant::Standard, where, c.file);
    // The marker row proves which file was opened: reading SEGNO back shows that the connection
    // reached this fixture's database and not another file under a garbled name.
    fixture.Run("insert into COMUNI (CODICE, COMUNE) values ('X999', 'SEGNO');");
    db::Database database;
    database.SetDatabaseName(fixture.ConnectionString());
    database.SetParams(fixture.Params());
    database.Open();
    db::Transaction transaction(database);
    transaction.Start();
    EXPECT_EQ(db::SelectOneRow(database, transaction, "select max(COMUNE) from COMUNI", 1, db::Database::kSqlDialect),
              db::TextRow{"SEGNO"});
    transaction.Commit();
    database.Close();

    // Turns "perù.fdb" into "perù-nè.fdb". The cut removes four ASCII bytes, so it can't split an
    // accented letter, and the folder exists, so only the file is missing.
    const std::string missing = fixture.Path().substr(0, fixture.Path().size() - 4) + "-nè.fdb";
    database.SetDatabaseName(ConfigDatabase::ConnectionStringFor(where, missing));
    try {
        database.Open();
        FAIL() << "opened " << missing;
    } catch (const db::DatabaseError& error) {
        // The quotes on both sides make the match exact: a shortened, extended or re-encoded name
        // would not fit between them.
        EXPECT_THAT(error.what(), HasSubstr("\"" + missing + "\""));
    }
}

std::string AccentedPathName(const testing::TestParamInfo<std::tuple<Where, AccentedPathCase>>& info) {
    return std::string(std::get<0>(info.param) == Where::Embedded ? "Embedded_" : "Server_") +
           std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Cases, DatabaseAccentedPath,
                         testing::Combine(testing::Values(Where::Embedded, Where::Server),
                                          testing::ValuesIn(kAccentedPaths)),
                         AccentedPathName);

// A listener on loopback that accepts connections (the kernel does, on its
// behalf) and never answers them.
class SilentListener {
public:
    // The port is left at zero, so the kernel picks a free one and getsockname reads it back. A
    // client can connect once listen succeeds, up to the backlog, although accept is never called.
    SilentListener() : socket_(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(socket_, 8) != 0 ||
            getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            throw std::runtime_error("the silent listener can't listen");
        }
        port_ = ntohs(address.sin_port);
    }
    ~SilentListener() { close(socket_); }
    // The object owns its socket and closes it on destruction; a copy would close the same
    // descriptor twice.
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;
    int Port() const { return port_; }

private:
    int socket_;
    int port_ = 0;
};

TEST(DatabaseOpenTimeout, AHostThatAcceptsAndNeverAnswersEndsInAnError) {
    SilentListener listener;
    db::Database database;
    database.SetDatabaseName("localhost/" + std::to_string(listener.Port()) + ":/tmp/config.fdb");
    database.SetParams({"user_name=SYSDBA", "password=segreto"});
    // The test sets no time limit of its own, so Open has to give up by itself; otherwise the test
    // would hang here.
    EXPECT_THROW(database.Open(), db::DatabaseError);
    EXPECT_FALSE(database.Connected());
}

TEST(DatabaseOpenErrorText, AVeryLongNameKeepsTheNameAndTheLinesAfterIt) {
    // Folders of 99 characters, as a path of 3000 characters needs.
    std::string name = "/tmp/ac-nessuna";
    while (name.size() < 2996) name += (name.size() % 100 == 0) ? '/' : 'c';
    // The loop stops at 2996 characters, so the name ends at 3000. Slashes fall at indexes 100,
    // 200 and so on to 2900, which keeps each part below the usual limit of 255 and lets the open
    // fail for a missing file, not for a part that is too long.
    name += ".fdb";
    db::Database database;
    database.SetDatabaseName(ConfigDatabase::ConnectionStringFor(Where::Embedded, name));
    database.SetParams({"user_name=SYSDBA", "password=" + ConfigDatabase::PasswordFor(Where::Embedded)});
    try {
        database.Open();
        FAIL() << "opened";
    } catch (const db::DatabaseError& error) {
        const std::string text = error.what();
        // The engine keeps the first 2048 bytes of a file name in its status;
        // all of them reach the text, and every line after them.
        const size_t at = text.find(name.substr(0, 2048));
        // This has to stop the test: the next check starts at `at + 2048`, which means nothing
        // when the name wasn't found.
        ASSERT_NE(at, std::string::npos) << text.substr(0, 200);
        EXPECT_THAT(text.substr(at + 2048), HasSubstr("\n-Error while trying to open file\n-"));
        EXPECT_THAT(text, testing::EndsWith("No such file or directory"));
    }
}

TEST(DatabaseClientLibrary, AnIncompleteLibraryIsPassedOverForTheNextName) {
    ConfigDatabase fixture;
    // The names are tried in order, so an open that works shows that the second was reached.
    // Declared before the database that uses it, the library also outlives it.
    db::ClientLibrary library({AC_PARTIAL_CLIENT, "libfbclient.so.2"});
    db::Database database(library);
    database.SetDatabaseName(fixture.ConnectionString());
    database.SetParams(fixture.Params());
    database.Open();
    EXPECT_TRUE(database.Connected());
}

TEST(DatabaseClose, CloseAfterTheServerDroppedTheConnectionStillCloses) {
    if (!ConfigDatabase::ServerAvailable()) GTEST_SKIP() << "the loopback test server is not running";
    ConfigDatabase fixture(ConfigDatabase::Variant::Standard, Where::Server);
    db::Database database;
    database.SetDatabaseName(fixture.ConnectionString());
    database.SetParams(fixture.Params());
    database.Open();
    // Another attachment ends ours, as a server restart would.
    fixture.Run("delete from mon$attachments where mon$attachment_id <> current_connection;");
    // The connection is already gone on the server, yet Close must end without an error and leave
    // the object ready for the Open below.
    EXPECT_NO_THROW(database.Close());
    EXPECT_FALSE(database.Connected());
    database.Open();  // a new attempt works
    EXPECT_TRUE(database.Connected());
}

}  // namespace
