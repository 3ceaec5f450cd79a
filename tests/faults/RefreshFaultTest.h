#pragma once
// The refresh under faults of the server, the network, the database file and
// the login: whatever happens, the program goes on running (or ends cleanly),
// the user sees a box that says what went wrong, and table COMUNI holds either
// its complete old rows or the complete new content. Each test has a Firebird
// server of its own, which it may kill and start again.
//
// What the fault tests share: a window on a platform double, pointed at a
// database with three old rows on a private server, and the faults' tools.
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

#include <sys/socket.h>
#include <unistd.h>

#include "app/window/TForm3.h"
#include "data/EmbeddedComuni.h"
#include "data/ForeignStates.h"
#include "data/MunicipalityList.h"
#include "db/Database.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "faults/PrivateServer.h"
#include "faults/TcpProxy.h"
#include "fixtures/ConfigDatabase.h"
#include "fixtures/Loopback.h"
#include "fixtures/RowHolder.h"
#include "support/CaseName.h"
#include "support/FakePlatform.h"
#include "support/RecordingFrontEnd.h"

inline const std::string kTitle = "Aggiornacomuni";
// What a refresh that meets another update of the table shows.
inline const std::string kUpdateInProgress = "Un altro aggiornamento della tabella COMUNI risulta in corso: riprovare al suo termine.";
inline const TListaComuni kList = ReadMunicipalityList(EmbeddedComuni());
inline const int kMunicipalities = static_cast<int>(kList.size());
inline constexpr int kWatchdogSeconds = 120;

inline const char* const kSchema =
    "CREATE TABLE COMUNI (CODICE VARCHAR(4) NOT NULL PRIMARY KEY, PROVINCIA VARCHAR(2), COMUNE VARCHAR(35),\n"
    "  CAP VARCHAR(5), PREFISSO VARCHAR(6));\n"
    "COMMIT;\n"
    "INSERT INTO COMUNI (CODICE, PROVINCIA, COMUNE, CAP) VALUES ('X001', 'AA', 'VECCHIO UNO', '00001');\n"
    "INSERT INTO COMUNI (CODICE, PROVINCIA, COMUNE, CAP) VALUES ('X002', 'BB', 'VECCHIO DUE', '00002');\n"
    "INSERT INTO COMUNI (CODICE, PROVINCIA, COMUNE, CAP) VALUES ('X003', 'CC', 'VECCHIO TRE', '00003');\n";

// The rows seeded before each run, as Rows() gives them: what a failed
// refresh must leave behind.
inline const std::vector<std::string> kOldRows = {"X001|AA|VECCHIO UNO|00001", "X002|BB|VECCHIO DUE|00002",
                                           "X003|CC|VECCHIO TRE|00003"};

// Everything a successful refresh writes, as Rows() gives it.
inline std::vector<std::string> NewContent() {
    std::vector<std::string> rows;
    for (const TComune& record : kList) {
        rows.push_back(record.CodFisc + "|" + record.provincia + "|" + record.Comune + "|" + record.Cap);
    }
    for (const ForeignState& state : ForeignStates) rows.push_back(std::string(state.code) + "|EE|" + state.name + "|");
    std::sort(rows.begin(), rows.end());
    return rows;
}

inline std::string FirstDifference(const std::vector<std::string>& actual, const std::vector<std::string>& expected) {
    const auto [a, e] = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    return "rows " + std::to_string(actual.size()) + ", expected " + std::to_string(expected.size()) +
           "; first difference: " + (a == actual.end() ? "(end)" : *a) + " instead of " +
           (e == expected.end() ? "(end)" : *e);
}

// A trigger that, the first time it fires, bumps generator STALLED and keeps
// the server busy for up to 30 s: a window for KillWhenStalled. On the deletion…
inline const char* const kStallDeletion =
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
inline const char* const kStallForeignStates =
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
inline const char* const kStallCommit =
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
inline const char* const kDropStalls =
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
        listener_ = ListenOnLoopback(8, port_, "the silent listener");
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
        ui = std::make_unique<RecordingFrontEnd>(RunServices{platform, "plinthova"});
        if (!installed) UseDatabase(databasePath);
    }

    void TearDown() override {
        // No box ever shows a password, the right one or a wrong one...
        std::vector<std::string> passwords;
        if (server) passwords.push_back(server->Password());
        if (!loginPassword.empty()) passwords.push_back(loginPassword);
        for (const auto& box : ui ? Boxes() : std::vector<RecordingFrontEnd::Box>()) {
            for (const auto& password : passwords) EXPECT_THAT(box.text, testing::Not(testing::HasSubstr(password)));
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
        EXPECT_THAT(box.text, testing::HasSubstr(text));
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
