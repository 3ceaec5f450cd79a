// The refresh under faults of the server, the network, the database file and
// the login: whatever happens, the program goes on running (or ends cleanly),
// the user sees a box that says what went wrong, and table COMUNI holds either
// its complete old rows or the complete new content. Each test has a Firebird
// server of its own, which it may kill and start again.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "app/TForm3.h"
#include "data/EmbeddedComuni.h"
#include "data/ForeignStates.h"
#include "data/MunicipalityList.h"
#include "db/Database.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "faults/PrivateServer.h"
#include "fixtures/ConfigDatabase.h"
#include "fixtures/RowHolder.h"
#include "faults/TcpProxy.h"
#include "support/CaseName.h"
#include "support/FakePlatform.h"
#include "support/RecordingFrontEnd.h"

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

namespace {

const std::string kTitle = "Aggiornacomuni";
// What a refresh that meets another update of the table shows.
const std::string kUpdateInProgress = "Un altro aggiornamento della tabella COMUNI risulta in corso: riprovare al suo termine.";
const TListaComuni kList = ReadMunicipalityList(EmbeddedComuni());
const int kMunicipalities = static_cast<int>(kList.size());
constexpr int kWatchdogSeconds = 120;

const char* const kSchema =
    "CREATE TABLE COMUNI (CODICE VARCHAR(4) NOT NULL PRIMARY KEY, PROVINCIA VARCHAR(2), COMUNE VARCHAR(35),\n"
    "  CAP VARCHAR(5), PREFISSO VARCHAR(6));\n"
    "COMMIT;\n"
    "INSERT INTO COMUNI (CODICE, PROVINCIA, COMUNE, CAP) VALUES ('X001', 'AA', 'VECCHIO UNO', '00001');\n"
    "INSERT INTO COMUNI (CODICE, PROVINCIA, COMUNE, CAP) VALUES ('X002', 'BB', 'VECCHIO DUE', '00002');\n"
    "INSERT INTO COMUNI (CODICE, PROVINCIA, COMUNE, CAP) VALUES ('X003', 'CC', 'VECCHIO TRE', '00003');\n";

// The rows seeded before each run, as Rows() gives them: what a failed
// refresh must leave behind.
const std::vector<std::string> kOldRows = {"X001|AA|VECCHIO UNO|00001", "X002|BB|VECCHIO DUE|00002",
                                           "X003|CC|VECCHIO TRE|00003"};

// Everything a successful refresh writes, as Rows() gives it.
std::vector<std::string> NewContent() {
    std::vector<std::string> rows;
    for (const TComune& record : kList) {
        rows.push_back(record.CodFisc + "|" + record.provincia + "|" + record.Comune + "|" + record.Cap);
    }
    for (const ForeignState& state : ForeignStates) rows.push_back(std::string(state.code) + "|EE|" + state.name + "|");
    std::sort(rows.begin(), rows.end());
    return rows;
}

std::string FirstDifference(const std::vector<std::string>& actual, const std::vector<std::string>& expected) {
    const auto [a, e] = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    return "rows " + std::to_string(actual.size()) + ", expected " + std::to_string(expected.size()) +
           "; first difference: " + (a == actual.end() ? "(end)" : *a) + " instead of " +
           (e == expected.end() ? "(end)" : *e);
}

// A trigger that, the first time it fires, bumps generator STALLED and keeps
// the server busy for up to 30 s: a window for KillWhenStalled. On the deletion…
const char* const kStallDeletion =
    "CREATE GENERATOR STALLED;\n"
    "SET TERM ^ ;\n"
    "CREATE TRIGGER STALL_DELETION FOR COMUNI BEFORE DELETE AS\n"
    "DECLARE STARTED TIMESTAMP;\n"
    "BEGIN\n"
    "  IF (GEN_ID(STALLED, 1) = 1) THEN BEGIN\n"
    "    STARTED = CAST('NOW' AS TIMESTAMP);\n"
    "    WHILE (DATEDIFF(MILLISECOND FROM STARTED TO CAST('NOW' AS TIMESTAMP)) < 30000) DO BEGIN END\n"
    "  END\n"
    "END^\n"
    "SET TERM ; ^\n";
// …on the first foreign state, while the server writes their block…
const char* const kStallForeignStates =
    "CREATE GENERATOR STALLED;\n"
    "SET TERM ^ ;\n"
    "CREATE TRIGGER STALL_FOREIGN_STATE FOR COMUNI BEFORE INSERT AS\n"
    "DECLARE STARTED TIMESTAMP;\n"
    "BEGIN\n"
    "  IF (NEW.PROVINCIA = 'EE' AND GEN_ID(STALLED, 1) = 1) THEN BEGIN\n"
    "    STARTED = CAST('NOW' AS TIMESTAMP);\n"
    "    WHILE (DATEDIFF(MILLISECOND FROM STARTED TO CAST('NOW' AS TIMESTAMP)) < 30000) DO BEGIN END\n"
    "  END\n"
    "END^\n"
    "SET TERM ; ^\n";
// …and on the commit of a transaction that wrote rows into COMUNI.
const char* const kStallCommit =
    "CREATE GENERATOR STALLED;\n"
    "SET TERM ^ ;\n"
    "CREATE TRIGGER MARK_WRITTEN FOR COMUNI AFTER INSERT AS\n"
    "DECLARE IGNORED INTEGER;\n"
    "BEGIN\n"
    "  IGNORED = RDB$SET_CONTEXT('USER_TRANSACTION', 'COMUNI_WRITTEN', 1);\n"
    "END^\n"
    "CREATE TRIGGER STALL_COMMIT ON TRANSACTION COMMIT AS\n"
    "DECLARE STARTED TIMESTAMP;\n"
    "BEGIN\n"
    "  IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'COMUNI_WRITTEN') IS NOT NULL AND GEN_ID(STALLED, 1) = 1) THEN BEGIN\n"
    "    STARTED = CAST('NOW' AS TIMESTAMP);\n"
    "    WHILE (DATEDIFF(MILLISECOND FROM STARTED TO CAST('NOW' AS TIMESTAMP)) < 30000) DO BEGIN END\n"
    "  END\n"
    "END^\n"
    "SET TERM ; ^\n";
const char* const kDropStalls =
    "SET TERM ^ ;\n"
    "EXECUTE BLOCK AS BEGIN\n"
    "  IF (EXISTS (SELECT 1 FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = 'STALL_DELETION')) THEN\n"
    "    EXECUTE STATEMENT 'DROP TRIGGER STALL_DELETION';\n"
    "  IF (EXISTS (SELECT 1 FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = 'STALL_COMMIT')) THEN\n"
    "    EXECUTE STATEMENT 'DROP TRIGGER STALL_COMMIT';\n"
    "  IF (EXISTS (SELECT 1 FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = 'STALL_FOREIGN_STATE')) THEN\n"
    "    EXECUTE STATEMENT 'DROP TRIGGER STALL_FOREIGN_STATE';\n"
    "END^\n"
    "SET TERM ; ^\n";


// Ends the test process when a test outlives kWatchdogSeconds: a fault that
// froze the window fails the test instead of hanging the suite.
class Watchdog {
public:
    Watchdog()
        : thread_([this] {
              std::unique_lock<std::mutex> lock(mutex_);
              if (!done_changed_.wait_for(lock, std::chrono::seconds(kWatchdogSeconds), [this] { return done_; })) {
                  std::fprintf(stderr, "watchdog: the test ran for %d s; the window froze\n", kWatchdogSeconds);
                  std::_Exit(3);
              }
          }) {}
    ~Watchdog() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        done_changed_.notify_all();
        thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable done_changed_;
    bool done_ = false;
    std::thread thread_;
};

// Kills the server from a thread of its own as soon as a stalling trigger has
// started (generator STALLED above 0), while the window's thread waits for
// the server's answer. Gives up after 300 looks (about 45 s).
class KillWhenStalled {
public:
    KillWhenStalled(PrivateServer& server, const std::string& database)
        : thread_([this, &server, database] {
              for (int i = 0; i < 300 && !stop_; ++i) {
                  try {
                      const std::string output = server.Isql(
                          database, "SET HEADING OFF;\nSELECT GEN_ID(STALLED, 0) FROM RDB$DATABASE;");
                      if (std::atol(output.c_str()) > 0) {  // skips isql's leading blanks
                          server.Kill();
                          killed_ = true;
                          return;
                      }
                  } catch (const std::exception&) {
                      // The server may be busy starting the stall; look again.
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(100));
              }
          }) {}
    ~KillWhenStalled() { Finish(); }
    // Stops looking; whether the server was killed.
    bool Finish() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        return killed_;
    }

private:
    std::atomic<bool> stop_{false};
    std::atomic<bool> killed_{false};
    std::thread thread_;
};

// A host that accepts connections on loopback and never answers, as a hung
// server or a firewall that swallows packets does. Connections stay open
// until the object goes.
class SilentListener {
public:
    SilentListener() {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener_, 8) != 0) {
            throw std::runtime_error("the silent listener can't listen");
        }
        socklen_t length = sizeof address;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] {
            for (;;) {
                const int connection = accept(listener_, nullptr, nullptr);
                if (connection < 0) return;
                std::lock_guard<std::mutex> lock(mutex_);
                accepted_.push_back(connection);
            }
        });
    }
    ~SilentListener() {
        shutdown(listener_, SHUT_RDWR);
        close(listener_);
        thread_.join();
        for (int connection : accepted_) close(connection);
    }
    int Port() const { return port_; }

private:
    int listener_ = -1;
    int port_ = 0;
    std::mutex mutex_;
    std::vector<int> accepted_;
    std::thread thread_;
};

// The window on a platform double, with recorded boxes, pointed at a
// database with three old rows on a private server.
class RefreshFaultTest : public testing::Test {
public:
    void SetUp() override {
        watchdog = std::make_unique<Watchdog>();
        server = std::make_unique<PrivateServer>();
        CreateDatabase(server->Folder() + "/config.fdb");
        const bool installed = Install();
        ui = std::make_unique<RecordingFrontEnd>(FormServices{platform, "plinthova"});
        if (!installed) UseDatabase(databasePath);
    }

    void TearDown() override {
        // No box ever shows a password, the right one or a wrong one...
        std::vector<std::string> passwords;
        if (server) passwords.push_back(server->Password());
        if (!loginPassword.empty()) passwords.push_back(loginPassword);
        for (const auto& box : ui ? Boxes() : std::vector<RecordingFrontEnd::Box>()) {
            for (const auto& password : passwords) EXPECT_THAT(box.text, Not(HasSubstr(password)));
        }
        // Nor does the window, whose only text field is Edit1.
        for (const auto& password : passwords) EXPECT_TRUE(!ui || ui->Edit1.text.find(password) == std::string::npos);
        ui.reset();
        proxy.reset();
        EndFaults();
        if (!mountPoint.empty()) std::system(("umount -l '" + mountPoint + "'").c_str());
        server.reset();
        watchdog.reset();
    }

    // Ends the faults that outlive a run: the other transaction, the immutable file.
    void EndFaults() {
        holder.reset();
        if (!immutableFile.empty() && std::system(("chattr -i '" + immutableFile + "'").c_str()) == 0) {
            immutableFile.clear();
        }
    }

    // Sets up the platform before the window is created; true when it plays
    // an installation that names the database, false to name it by hand.
    virtual bool Install() { return false; }

    void CreateDatabase(const std::string& path, const char* schema = kSchema) {
        databasePath = path;
        server->CreateDatabase(path, schema);
    }

    std::string Connection() const { return server->Endpoint() + ":" + databasePath; }
    // SYSDBA's login on the private server.
    std::vector<std::string> Params() const { return {"user_name=SYSDBA", "password=" + server->Password()}; }

    void UseDatabase(const std::string& path) {
        databasePath = path;
        ui->Edit1.text = Connection();
        ui->form().IBDatabaseConfig.SetParams(Params());
    }

    void UseLogin(const std::string& user, const std::string& password) {
        loginPassword = password;
        ui->form().IBDatabaseConfig.SetParams({"user_name=" + user, "password=" + password});
    }

    void Run(const std::string& sql) const { server->Isql(databasePath, sql); }

    // COMUNI's rows as "CODICE|PROVINCIA|COMUNE|CAP", NULL as empty, in code order.
    std::vector<std::string> Rows() const {
        const std::string output = server->Isql(
            databasePath,
            "SET HEADING OFF;\n"
            "SELECT CODICE || '|' || COALESCE(PROVINCIA, '') || '|' || COALESCE(COMUNE, '') || '|' ||"
            " COALESCE(CAP, '') FROM COMUNI;");
        std::vector<std::string> rows;
        size_t start = 0;
        while (start < output.size()) {
            size_t end = output.find('\n', start);
            if (end == std::string::npos) end = output.size();
            std::string line = output.substr(start, end - start);
            line.erase(line.find_last_not_of(" \r") + 1);
            // isql's own notes (a database of another SQL dialect) aren't rows.
            if (!line.empty() && line.rfind("WARNING:", 0) != 0) rows.push_back(line);
            start = end + 1;
        }
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    // Runs `action` once, when ProgressBar1 first reaches `value`: a moment
    // in the middle of a pass.
    void WhenProgressReaches(int value, std::function<void()> action) {
        ui->ProgressBar1.onPosition = [value, action = std::move(action), done = false](int now) mutable {
            if (done || now < value) return;
            done = true;
            action();
        };
    }

    void Refresh() { ui->ClickButton1(); }

    bool ControlsEnabled() const { return ui->ControlsEnabled(); }
    const std::vector<RecordingFrontEnd::Box>& Boxes() const { return ui->messages.boxes; }

    // One standard error box that holds `text`, and the window as it was.
    void ExpectFailure(const std::string& text) {
        ASSERT_EQ(Boxes().size(), 1u) << Boxes().back().text;
        const auto& box = Boxes()[0];
        EXPECT_TRUE(box.error);
        EXPECT_EQ(box.title, kTitle);
        EXPECT_THAT(box.text, HasSubstr(text));
        EXPECT_TRUE(ui->visible);
        EXPECT_TRUE(ControlsEnabled());
        EXPECT_EQ(ui->Edit1.text, Connection());
    }

    void ExpectCompleted() {
        ASSERT_FALSE(Boxes().empty());
        EXPECT_FALSE(Boxes().back().error);
        EXPECT_EQ(Boxes().back().text, "Aggiornamento Completato");
        EXPECT_FALSE(ui->visible);
    }

    // Waits, up to about 30 s, until the server has let go of every connection
    // but the one asking: a connection cut on the way holds the table until
    // the server sees it gone and rolls its work back. True when it has.
    bool WaitUntilTheServerDropsOtherConnections() const {
        for (int look = 0; look < 300; ++look) {
            const std::string output = server->Isql(
                databasePath,
                "SET HEADING OFF;\nSELECT COUNT(*) FROM MON$ATTACHMENTS\n"
                "WHERE MON$SYSTEM_FLAG = 0 AND MON$ATTACHMENT_ID <> CURRENT_CONNECTION;");
            if (std::atol(output.c_str()) == 0) return true;  // skips isql's leading blanks
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    void ExpectNewContent() {
        static const std::vector<std::string> expected = NewContent();
        const auto rows = Rows();
        EXPECT_TRUE(rows == expected) << FirstDifference(rows, expected);
    }

    std::unique_ptr<Watchdog> watchdog;
    std::unique_ptr<PrivateServer> server;
    std::string databasePath;
    std::string loginPassword;
    FakePlatform platform;
    std::unique_ptr<RecordingFrontEnd> ui;
    std::unique_ptr<RowHolder> holder;
    std::unique_ptr<TcpProxy> proxy;
    std::string immutableFile;
    std::string mountPoint;
};

// ---- The server killed, then started again ----

enum class Moment { Deletion, Municipalities, ForeignStates, Commit };

struct KillCase {
    const char* name;
    Moment moment;
};

const KillCase kKillCases[] = {
    {"DuringTheDeletion", Moment::Deletion},
    {"AmongTheMunicipalities", Moment::Municipalities},
    {"AmongTheForeignStates", Moment::ForeignStates},
    {"AtTheCommit", Moment::Commit},
};

class ServerKilledTest : public RefreshFaultTest, public testing::WithParamInterface<KillCase> {};

TEST_P(ServerKilledTest, KeepsTheOldRowsAndTheNextRunSucceedsOnceTheServerIsBack) {
    std::atomic<bool> killed{false};
    std::unique_ptr<KillWhenStalled> killer;
    const auto kill = [this, &killed] {
        server->Kill();
        killed = true;
    };
    switch (GetParam().moment) {
        case Moment::Deletion:
            Run(kStallDeletion);
            killer = std::make_unique<KillWhenStalled>(*server, databasePath);
            break;
        case Moment::Municipalities:
            WhenProgressReaches(kMunicipalities / 2, kill);
            break;
        case Moment::ForeignStates:
            Run(kStallForeignStates);
            killer = std::make_unique<KillWhenStalled>(*server, databasePath);
            break;
        case Moment::Commit:
            Run(kStallCommit);
            killer = std::make_unique<KillWhenStalled>(*server, databasePath);
            break;
    }
    Refresh();
    if (killer) killed = killer->Finish();
    ASSERT_TRUE(killed);
    ExpectFailure("connection");

    server->Restart();
    EXPECT_EQ(Rows(), kOldRows);
    Run(kDropStalls);
    Refresh();
    ExpectCompleted();
    ExpectNewContent();
}

INSTANTIATE_TEST_SUITE_P(Moments, ServerKilledTest, testing::ValuesIn(kKillCases), CaseName());

// ---- The connection cut on the way ----

TEST_F(RefreshFaultTest, AConnectionCutAmongTheMunicipalitiesKeepsTheOldRowsAndTheNextRunSucceeds) {
    proxy = std::make_unique<TcpProxy>(server->Port());
    // Only the program's connection goes through the relay; the test reads the table directly.
    ui->Edit1.text = "localhost/" + std::to_string(proxy->Port()) + ":" + databasePath;
    WhenProgressReaches(kMunicipalities / 2, [this] { proxy->Cut(); });
    Refresh();
    EXPECT_EQ(proxy->CutConnections(), 1);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_TRUE(Boxes()[0].error);
    EXPECT_THAT(Boxes()[0].text, HasSubstr("connection"));
    EXPECT_TRUE(ui->visible);
    EXPECT_TRUE(ControlsEnabled());
    EXPECT_EQ(Rows(), kOldRows);

    // The network is back, and the server has rolled the cut refresh back
    // (until then the next click meets it still holding COMUNI).
    ASSERT_TRUE(WaitUntilTheServerDropsOtherConnections());
    Refresh();
    ExpectCompleted();
    ExpectNewContent();
}

// ---- Faults that refuse the refresh as a whole ----

struct RefusalCase {
    const char* name;
    // Injects the fault; false (with the reason in `skip`) when this machine can't.
    bool (*inject)(RefreshFaultTest& test, std::string& skip);
    const char* text;  // what the error box says
};

const RefusalCase kRefusalCases[] = {
    {"ReadOnlyDatabase",
     [](RefreshFaultTest& test, std::string&) {
         test.server->Gfix(test.databasePath, "-mode read_only");
         return true;
     },
     "read-only database"},
    {"ImmutableDatabaseFile",
     [](RefreshFaultTest& test, std::string& skip) {
         // chmod doesn't stop the server, which runs as root here; the immutable flag does.
         if (std::system(("chattr +i '" + test.databasePath + "' 2>/dev/null").c_str()) != 0) {
             skip = "the file system can't mark a file immutable (chattr +i)";
             return false;
         }
         test.immutableFile = test.databasePath;
         return true;
     },
     "no permission for read-write access"},
    {"WrongPassword",
     [](RefreshFaultTest& test, std::string&) {
         test.UseLogin("SYSDBA", "sbagliata");
         return true;
     },
     "user name and password are not defined"},
    {"UserWithOnlySelect",
     [](RefreshFaultTest& test, std::string&) {
         test.Run("CREATE USER LIMITATO PASSWORD 'lim1' USING PLUGIN Srp;\nGRANT SELECT ON COMUNI TO LIMITATO;");
         test.UseLogin("LIMITATO", "lim1");
         return true;
     },
     "no permission for DELETE access to TABLE COMUNI"},
    {"UserWithoutDelete",
     [](RefreshFaultTest& test, std::string&) {
         test.Run("CREATE USER LIMITATO PASSWORD 'lim1' USING PLUGIN Srp;\n"
                  "GRANT SELECT, INSERT ON COMUNI TO LIMITATO;");
         test.UseLogin("LIMITATO", "lim1");
         return true;
     },
     "no permission for DELETE access to TABLE COMUNI"},
    {"ForeignStateRefusedByATrigger",
     [](RefreshFaultTest& test, std::string&) {
         test.Run(std::string(ConfigDatabase::kRefusingTriggerSql) + "INSERT INTO RIFIUTATI VALUES ('Z200');");
         return true;
     },
     "riga rifiutata"},
    // An application's changes of COMUNI not yet committed keep the refresh
    // from reserving the table: it ends at once, before deleting anything.
    {"OldRowLockedByAnotherTransaction",
     [](RefreshFaultTest& test, std::string&) {
         test.holder = std::make_unique<RowHolder>(test.Connection(), test.Params(),
                                                   "UPDATE COMUNI SET COMUNE = 'TENUTO' WHERE CODICE = 'X002'");
         return true;
     },
     kUpdateInProgress.c_str()},
    {"ForeignStateCodeTakenByAnotherTransaction",
     [](RefreshFaultTest& test, std::string&) {
         test.holder = std::make_unique<RowHolder>(test.Connection(), test.Params(),
                                                   "INSERT INTO COMUNI (CODICE, COMUNE) VALUES ('Z200', 'ALTRO')");
         return true;
     },
     kUpdateInProgress.c_str()},
};

class RefusedRefreshTest : public RefreshFaultTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusedRefreshTest, ShowsOneErrorBoxAndKeepsTheOldRows) {
    std::string skip;
    if (!GetParam().inject(*this, skip)) GTEST_SKIP() << skip;
    Refresh();
    ExpectFailure(GetParam().text);
    EndFaults();
    EXPECT_EQ(Rows(), kOldRows);
}

INSTANTIATE_TEST_SUITE_P(Faults, RefusedRefreshTest, testing::ValuesIn(kRefusalCases), CaseName());

// ---- Tables the refresh can never fill ----

// COMUNI in a shape no row of the refresh fits: the refresh ends at once, in
// one box with the reason, before a thousand boxes of municipalities.
struct ShapeCase {
    const char* name;
    const char* schema;  // creates COMUNI with rows of its own
    const char* rights;  // run as SYSDBA afterwards: a user LIMITATO and its rights, or nothing
    const char* text;    // what the box says
};

const ShapeCase kShapeCases[] = {
    {"NoColumnPrefisso",
     "CREATE TABLE COMUNI (CODICE VARCHAR(4) NOT NULL PRIMARY KEY, PROVINCIA VARCHAR(2), COMUNE VARCHAR(35),"
     " CAP VARCHAR(5));\nCOMMIT;\nINSERT INTO COMUNI VALUES ('X001', 'AA', 'VECCHIO', '00001');\n",
     nullptr, "La tabella COMUNI non ha la colonna PREFISSO"},
    {"CodiceAsInteger",
     "CREATE TABLE COMUNI (CODICE INTEGER NOT NULL PRIMARY KEY, PROVINCIA VARCHAR(2), COMUNE VARCHAR(35),"
     " CAP VARCHAR(5), PREFISSO VARCHAR(6));\nCOMMIT;\nINSERT INTO COMUNI VALUES (1, 'AA', 'VECCHIO', '00001', NULL);\n",
     nullptr, "La colonna CODICE della tabella COMUNI deve essere di tipo testo"},
    {"ExtraNotNullColumnWithoutDefault",
     "CREATE TABLE COMUNI (CODICE VARCHAR(4) NOT NULL PRIMARY KEY, PROVINCIA VARCHAR(2), COMUNE VARCHAR(35),"
     " CAP VARCHAR(5), PREFISSO VARCHAR(6), REGIONE VARCHAR(3) NOT NULL);\nCOMMIT;\n"
     "INSERT INTO COMUNI VALUES ('X001', 'AA', 'VECCHIO', '00001', NULL, 'ABR');\n",
     nullptr, "REGIONE"},
    {"NoInsertRight", kSchema,
     "CREATE USER LIMITATO PASSWORD 'lim1' USING PLUGIN Srp;\nGRANT SELECT, DELETE ON COMUNI TO LIMITATO;",
     "no permission for INSERT access to TABLE COMUNI"},
    {"ComuneTooNarrowForTheForeignStates",
     "CREATE TABLE COMUNI (CODICE VARCHAR(4) NOT NULL PRIMARY KEY, PROVINCIA VARCHAR(2), COMUNE VARCHAR(20),"
     " CAP VARCHAR(5), PREFISSO VARCHAR(6));\nCOMMIT;\nINSERT INTO COMUNI VALUES ('X001', 'AA', 'VECCHIO', '00001', NULL);\n",
     nullptr, "La colonna COMUNE della tabella COMUNI deve contenere almeno 32 caratteri (ne contiene 20)"},
    // Lengths count characters, not the bytes a character set may take for one (4 in UTF8, 3 in UNICODE_FSS).
    {"ComuneInUtf8TooNarrowForTheForeignStates",
     "CREATE TABLE COMUNI (CODICE VARCHAR(4) NOT NULL PRIMARY KEY, PROVINCIA VARCHAR(2),"
     " COMUNE VARCHAR(30) CHARACTER SET UTF8, CAP VARCHAR(5), PREFISSO VARCHAR(6));\nCOMMIT;\n"
     "INSERT INTO COMUNI VALUES ('X001', 'AA', 'VECCHIO', '00001', NULL);\n",
     nullptr, "La colonna COMUNE della tabella COMUNI deve contenere almeno 32 caratteri (ne contiene 30)"},
    {"CodiceInUnicodeFssTooNarrow",
     "CREATE TABLE COMUNI (CODICE VARCHAR(3) CHARACTER SET UNICODE_FSS NOT NULL PRIMARY KEY, PROVINCIA VARCHAR(2),"
     " COMUNE VARCHAR(35), CAP VARCHAR(5), PREFISSO VARCHAR(6));\nCOMMIT;\n"
     "INSERT INTO COMUNI VALUES ('X01', 'AA', 'VECCHIO', '00001', NULL);\n",
     nullptr, "La colonna CODICE della tabella COMUNI deve contenere almeno 4 caratteri (ne contiene 3)"},
};

class UnfillableTableTest : public RefreshFaultTest, public testing::WithParamInterface<ShapeCase> {};

TEST_P(UnfillableTableTest, EndsInOneBoxWithTheReasonAndKeepsTheOldRows) {
    CreateDatabase(server->Folder() + "/shape.fdb", GetParam().schema);
    UseDatabase(databasePath);
    if (GetParam().rights) {
        Run(GetParam().rights);
        UseLogin("LIMITATO", "lim1");
    }
    const auto before = Rows();
    Refresh();
    ExpectFailure(GetParam().text);
    EXPECT_EQ(Rows(), before);
}

INSTANTIATE_TEST_SUITE_P(Shapes, UnfillableTableTest, testing::ValuesIn(kShapeCases), CaseName());

// PREFISSO only ever gets NULL, which a column of any type takes: the refresh
// writes the whole new content whatever its type.
struct PrefissoCase {
    const char* name;
    const char* type;
};

const PrefissoCase kPrefissoCases[] = {
    {"Integer", "INTEGER"},
    {"Numeric", "NUMERIC(9,2)"},
    {"Date", "DATE"},
    {"TextBlob", "BLOB SUB_TYPE 1"},
};

class PrefissoOfAnyTypeTest : public RefreshFaultTest, public testing::WithParamInterface<PrefissoCase> {};

TEST_P(PrefissoOfAnyTypeTest, TakesTheWholeNewContent) {
    CreateDatabase(server->Folder() + "/prefisso.fdb",
                   (std::string("CREATE TABLE COMUNI (CODICE VARCHAR(4) NOT NULL PRIMARY KEY, PROVINCIA VARCHAR(2),"
                                " COMUNE VARCHAR(35), CAP VARCHAR(5), PREFISSO ") +
                    GetParam().type + ");\nCOMMIT;\nINSERT INTO COMUNI VALUES ('X001', 'AA', 'VECCHIO', '00001', NULL);\n")
                       .c_str());
    UseDatabase(databasePath);
    Refresh();
    ExpectCompleted();
    EXPECT_EQ(ui->Texts().size(), 1u);
    ExpectNewContent();
    EXPECT_THAT(server->Isql(databasePath, "SET HEADING OFF;\nSELECT COUNT(*) FROM COMUNI WHERE PREFISSO IS NOT NULL;"),
                testing::MatchesRegex("\\s*0\\s*"));
}

INSTANTIATE_TEST_SUITE_P(Types, PrefissoOfAnyTypeTest, testing::ValuesIn(kPrefissoCases), CaseName());

// ---- Faults that refuse rows one by one ----

TEST_F(RefreshFaultTest, MunicipalitiesRefusedByATriggerCostOnlyTheirRowsAndOneBoxEach) {
    // The first row written, one in the middle and the last one.
    Run(std::string(ConfigDatabase::kRefusingTriggerSql) +
        "INSERT INTO RIFIUTATI VALUES ('M204');\nINSERT INTO RIFIUTATI VALUES ('H501');\n"
        "INSERT INTO RIFIUTATI VALUES ('A001');");
    Refresh();
    EXPECT_THAT(ui->Texts(), ElementsAre("ZUNGRI", "ROMA", "ABANO TERME", "Aggiornamento Completato"));
    EXPECT_EQ(ui->Errors(), 0u);
    EXPECT_FALSE(ui->visible);

    std::vector<std::string> expected = NewContent();
    expected.erase(std::remove_if(expected.begin(), expected.end(),
                                  [](const std::string& row) {
                                      const std::string code = row.substr(0, 4);
                                      return code == "M204" || code == "H501" || code == "A001";
                                  }),
                   expected.end());
    const auto rows = Rows();
    EXPECT_TRUE(rows == expected) << FirstDifference(rows, expected);
}

// ---- A full disk ----

// The database on a file system too small for the new rows: a tmpfs with a
// size limit, just above the size of the new database.
class FullDiskTest : public RefreshFaultTest {
public:
    void SetUp() override {
        RefreshFaultTest::SetUp();
        mountPoint = server->Folder() + "/small";
        std::system(("mkdir -p '" + mountPoint + "'").c_str());
        if (std::system(("mount -t tmpfs -o size=1200k,mode=0755 tmpfs '" + mountPoint + "' 2>/dev/null").c_str()) != 0) {
            mountPoint.clear();
            GTEST_SKIP() << "can't mount a small file system here (mount -t tmpfs needs root)";
        }
        CreateDatabase(mountPoint + "/config.fdb");
        UseDatabase(databasePath);
    }
};

TEST_F(FullDiskTest, KeepsTheOldRowsAndEndsOnTheServersError) {
    Refresh();
    ASSERT_FALSE(Boxes().empty());
    EXPECT_EQ(ui->Errors(), 1u);
    EXPECT_TRUE(Boxes().back().error);
    EXPECT_THAT(Boxes().back().text, HasSubstr("No space left on device"));
    EXPECT_TRUE(ui->visible);
    EXPECT_TRUE(ControlsEnabled());
    EXPECT_EQ(Rows(), kOldRows);
}

// A full disk is no fault of one municipality: the refresh ends at once with
// the server's error instead of a box for every later row.
TEST_F(FullDiskTest, ShowsOnlyTheErrorBox) {
    Refresh();
    ASSERT_EQ(Boxes().size(), 1u) << "first box: " << Boxes().front().text;
    EXPECT_THAT(Boxes()[0].text, HasSubstr("No space left on device"));
}

// ---- The automatic run ----

// The window started in an installation whose settings name the database on
// the private server: it refreshes by itself once shown.
class AutomaticRunFaultTest : public RefreshFaultTest {
public:
    bool Install() override {
        platform.currentDirectory = "C:\\Zorv\\Orvanto";
        platform.programFolder = "C:\\Zorv\\Orvanto\\";
        platform.AddFile("C:\\Zorv\\Orvanto\\config.ini");
        platform.AddFile("C:\\Zorv\\Orvanto\\Orvanto.exe");
        platform.AddSettingsFile("C:\\Zorv\\Orvanto\\config.ini", "[Database]\r\nhost=" + server->Endpoint() +
                                                                      "\r\nFile=" + databasePath +
                                                                      "\r\npwd=" + server->Password() + "\r\n");
        return true;
    }

    // The timer's moment: the connection test, then the refresh.
    void RunEventsUntilABox() { ui->FireTimer(); }
};

TEST_F(AutomaticRunFaultTest, AServerKilledMidRunLeavesTheWindowToCloseCleanly) {
    EXPECT_FALSE(ControlsEnabled());
    WhenProgressReaches(kMunicipalities / 2, [this] { server->Kill(); });
    RunEventsUntilABox();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_TRUE(Boxes()[0].error);
    EXPECT_THAT(Boxes()[0].text, HasSubstr("connection"));
    // The automatic state stays: the only way on is to close the window.
    EXPECT_TRUE(ui->visible);
    EXPECT_FALSE(ControlsEnabled());
    EXPECT_FALSE(ui->Timer1.enabled);

    ui->CloseWindow();
    EXPECT_FALSE(ui->visible);
    EXPECT_FALSE(ui->form().ListaComuni);
    const auto boxes = Boxes();
    ui.reset();  // releases a connection whose server is gone
    EXPECT_EQ(boxes.size(), 1u);
    server->Restart();
    EXPECT_EQ(Rows(), kOldRows);
}

// ---- A host that never answers ----

// Its settings name a host that accepts the connection and stays silent: the
// connection test gives up after the client's connect time-out, not the
// system's three minutes, and the window is handed back with the message.
class SilentHostTest : public AutomaticRunFaultTest {
public:
    bool Install() override {
        AutomaticRunFaultTest::Install();
        platform.AddSettingsFile("C:\\Zorv\\Orvanto\\config.ini",
                                 "[Database]\r\nhost=localhost/" + std::to_string(silent.Port()) +
                                     "\r\nFile=" + databasePath + "\r\npwd=" + server->Password() + "\r\n");
        return true;
    }
    SilentListener silent;
};

TEST_F(SilentHostTest, TheConnectionTestGivesUpAndHandsTheWindowBack) {
    RunEventsUntilABox();
    EXPECT_THAT(ui->Texts(), ElementsAre("Database di configurazione non trovato! Selezionare il Database Manualmente."));
    EXPECT_TRUE(ControlsEnabled());
    EXPECT_TRUE(ui->visible);
    EXPECT_EQ(Rows(), kOldRows);
}

// ---- A very long name ----

// The box holds the client's whole text: the name and the reason lines after
// it. (The server itself shortens a name of this length in its text.)
TEST_F(RefreshFaultTest, AVeryLongDatabaseNameKeepsTheWholeErrorText) {
    std::string longPath = server->Folder();
    while (longPath.size() < 3000) longPath += "/" + std::string(99, 'x');  // each folder within NAME_MAX
    longPath += "/config.fdb";
    ui->Edit1.text = server->Endpoint() + ":" + longPath;
    Refresh();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_TRUE(Boxes()[0].error);
    EXPECT_THAT(Boxes()[0].text, HasSubstr("I/O error during \"open\" operation for file \"" + longPath.substr(0, 2000)));
    EXPECT_THAT(Boxes()[0].text, HasSubstr("\"\n-Error while trying to open file\n-No such file or directory."));
}

// ---- Two refreshes of one table at once ----

// Another copy of the program, on a connection of its own, refreshes the same
// table while this window's refresh is in flight: it ends at once in one box,
// and the first refresh writes exactly the new content.
enum class Meanwhile { AmongTheMunicipalities, AmongTheForeignStates, UnderAMunicipalityBox };

struct SecondCopyCase {
    const char* name;
    bool oldRows;  // the table holds the three old rows, or none
    Meanwhile moment;
};

const SecondCopyCase kSecondCopyCases[] = {
    {"EmptyTableAmongTheMunicipalities", false, Meanwhile::AmongTheMunicipalities},
    {"OldRowsAmongTheMunicipalities", true, Meanwhile::AmongTheMunicipalities},
    {"EmptyTableAmongTheForeignStates", false, Meanwhile::AmongTheForeignStates},
    {"OldRowsAmongTheForeignStates", true, Meanwhile::AmongTheForeignStates},
    {"EmptyTableUnderAMunicipalityBox", false, Meanwhile::UnderAMunicipalityBox},
    {"OldRowsUnderAMunicipalityBox", true, Meanwhile::UnderAMunicipalityBox},
};

class SecondCopyTest : public RefreshFaultTest {
public:
    // The other copy's window, pointed at the same database with the same login.
    std::unique_ptr<RecordingFrontEnd> OtherCopy() {
        auto other = std::make_unique<RecordingFrontEnd>(FormServices{platform, "plinthova"});
        other->Edit1.text = Connection();
        other->form().IBDatabaseConfig.SetParams(Params());
        return other;
    }

    // Only the one box, and the window as it was.
    static void ExpectTurnedAway(const RecordingFrontEnd& window, const std::string& connection) {
        ASSERT_EQ(window.messages.boxes.size(), 1u);
        EXPECT_TRUE(window.messages.boxes[0].error);
        EXPECT_EQ(window.messages.boxes[0].title, kTitle);
        EXPECT_EQ(window.messages.boxes[0].text, kUpdateInProgress);
        EXPECT_TRUE(window.visible);
        EXPECT_TRUE(window.ControlsEnabled());
        EXPECT_EQ(window.Edit1.text, connection);
    }
};

class SecondCopyMeanwhileTest : public SecondCopyTest, public testing::WithParamInterface<SecondCopyCase> {};

TEST_P(SecondCopyMeanwhileTest, EndsAtOnceInOneBoxAndLeavesTheFirstOnesWorkWhole) {
    const SecondCopyCase& c = GetParam();
    if (!c.oldRows) Run("DELETE FROM COMUNI;");
    std::vector<std::string> expected = NewContent();
    const auto second = OtherCopy();
    int secondRuns = 0;
    const auto startSecond = [&] {
        ++secondRuns;
        second->ClickButton1();
    };
    switch (c.moment) {
        case Meanwhile::AmongTheMunicipalities:
            WhenProgressReaches(kMunicipalities / 2, startSecond);
            break;
        case Meanwhile::AmongTheForeignStates:
            WhenProgressReaches(kMunicipalities + 100, startSecond);
            break;
        case Meanwhile::UnderAMunicipalityBox:
            // ROMA, refused by a trigger, in the middle of the list.
            Run(std::string(ConfigDatabase::kRefusingTriggerSql) + "INSERT INTO RIFIUTATI VALUES ('H501');");
            ui->messages.whileShown = startSecond;
            expected.erase(std::find_if(expected.begin(), expected.end(),
                                        [](const std::string& row) { return row.rfind("H501|", 0) == 0; }));
            break;
    }
    Refresh();

    EXPECT_EQ(secondRuns, 1);
    ExpectTurnedAway(*second, Connection());
    ExpectCompleted();
    EXPECT_EQ(ui->Errors(), 0u);
    const auto rows = Rows();
    EXPECT_TRUE(rows == expected) << FirstDifference(rows, expected);

    // Once the first has ended, the other copy's next click refreshes.
    second->ClickButton1();
    EXPECT_EQ(second->messages.boxes.back().text, "Aggiornamento Completato");
    EXPECT_FALSE(second->visible);
}

INSTANTIATE_TEST_SUITE_P(Moments, SecondCopyMeanwhileTest, testing::ValuesIn(kSecondCopyCases), CaseName());

// The table is held only while a refresh runs: a copy started while the first
// shows its completion box (its work committed) refreshes too.
TEST_F(SecondCopyTest, ACopyStartedAfterTheFirstCommittedRefreshesToo) {
    const auto second = OtherCopy();
    ui->messages.whileShown = [&] { second->ClickButton1(); };
    Refresh();
    ExpectCompleted();
    EXPECT_THAT(second->Texts(), ElementsAre("Aggiornamento Completato"));
    ExpectNewContent();
}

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
