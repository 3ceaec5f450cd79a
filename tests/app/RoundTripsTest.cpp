// The program's three roads across a network, counted by the proxy the slow
// links of the benchmarks use, at 25 ms each way (with no delay, whether a
// packet the client sends without waiting begins a turn of its own depends on
// how fast the server answers): on a table that already holds the list, the
// window's automatic run and the refresh with its log each cost at most 12
// round trips (the client speaking after the server), /CHECK at most 10, and
// the list crosses the network once on every road: the refresh with its log
// sends the automatic run's bytes and only a few more.
// The bounds count a Firebird 3 server's login; a server that takes more trips
// to log in (a Firebird 4 one, with its default authentication, has a
// Firebird 3 client start its proof again) moves them by as many.
#include <gtest/gtest.h>

#include <memory>

#include "app/unattended/UnattendedRun.h"
#include "db/Database.h"
#include "fixtures/ConfigDatabase.h"
#include "fixtures/DelayProxy.h"
#include "support/FakePlatform.h"
#include "support/RecordingFrontEnd.h"

namespace {

// What opening a connection and closing it costs on a Firebird 3 server, four
// of them the login (two steps of SRP, the key of the wire's encryption, the
// attachment).
constexpr long kFirebird3ConnectionTrips = 7;
constexpr int kDelayEachWay = 25;

struct Road {
    long roundTrips = 0;
    long bytesSent = 0;
};

class RoundTripsTest : public testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        if (!ConfigDatabase::ServerAvailable()) GTEST_SKIP() << "the loopback test server is not running";
        database = std::make_unique<ConfigDatabase>(ConfigDatabase::Variant::Standard, ConfigDatabase::Where::Server);
        const std::string endpoint = ConfigDatabase::ServerEndpoint();
        proxy = std::make_unique<DelayProxy>(std::stoi(endpoint.substr(endpoint.find('/') + 1)), kDelayEachWay);
        // The table holds the list: what every road then finds.
        ASSERT_EQ(WithoutWindow(false).outcome, RunReport::Outcome::Refreshed);
        ASSERT_TRUE(proxy->WaitForClosedConnections());
    }

    std::string Host() const { return "localhost/" + std::to_string(proxy->Port()); }

    RunRequest Request() const {
        RunRequest request;
        request.wireCompression = GetParam();
        return request;
    }

    // The window's automatic run: an Orvanto installation in the current
    // folder names the database through the proxy.
    Road AutomaticRun() {
        FakePlatform platform;
        platform.currentDirectory = "C:\\Zorv\\Orvanto";
        platform.programFolder = "C:\\Zorv\\Orvanto\\";
        platform.AddFile("C:\\Zorv\\Orvanto\\config.ini");
        platform.AddFile("C:\\Zorv\\Orvanto\\Orvanto.exe");
        platform.AddSettingsFile("C:\\Zorv\\Orvanto\\config.ini", "[Database]\r\nhost=" + Host() + "\r\nFile=" +
                                                                      database->Path() + "\r\npwd=" +
                                                                      database->Password() + "\r\n");
        proxy->ResetCount();
        {
            RecordingFrontEnd ui(RunServices{platform, "plinthova", Request()});
            EXPECT_TRUE(ui.FireTimer());
            EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Aggiornamento Completato"});
        }
        return Counted();
    }

    // What the proxy counted, once the road's connections have ended.
    Road Counted() {
        EXPECT_TRUE(proxy->WaitForClosedConnections()) << "a connection through the proxy stayed open";
        return {proxy->Requests(), proxy->ClientBytes()};
    }

    // A run with no window, its report kept as its log's is.
    RunReport WithoutWindow(bool check) {
        FakePlatform platform;
        RunRequest request = Request();
        request.target = RefreshTarget{Host() + ":" + database->Path(), {"SYSDBA", database->Password(), ""}};
        request.check = check;
        request.unattended = true;
        RunReport report;
        proxy->ResetCount();
        UnattendedRun(RunServices{platform, database->Password(), request, &report}).Run();
        return report;
    }

    Road WithoutWindowCounted(bool check) {
        const RunReport report = WithoutWindow(check);
        EXPECT_EQ(report.outcome, check ? RunReport::Outcome::Checked : RunReport::Outcome::Refreshed);
        EXPECT_TRUE(report.facts.changes && report.facts.changes->Empty());
        return Counted();
    }

    // The trips of opening a connection and closing it, and nothing between.
    long ConnectionTrips() {
        db::Database connection;
        connection.SetDatabaseName(Host() + ":" + database->Path());
        connection.SetParams(database->Params());
        proxy->ResetCount();
        connection.Open();
        connection.Close();
        return Counted().roundTrips;
    }

    std::unique_ptr<ConfigDatabase> database;
    std::unique_ptr<DelayProxy> proxy;
};

TEST_P(RoundTripsTest, EachRoadStaysWithinItsRoundTripsAndSendsTheListOnce) {
    const Road automatic = AutomaticRun();
    const Road logged = WithoutWindowCounted(false);
    const Road check = WithoutWindowCounted(true);
    const long beyondFirebird3 = ConnectionTrips() - kFirebird3ConnectionTrips;
    EXPECT_LE(automatic.roundTrips, 12 + beyondFirebird3);
    EXPECT_LE(logged.roundTrips, 12 + beyondFirebird3);
    EXPECT_LE(check.roundTrips, 10 + beyondFirebird3);
    // The list alone is some 230 KB plain: sent twice it would show.
    EXPECT_LT(logged.bytesSent - automatic.bytesSent, 32 * 1024)
        << automatic.bytesSent << " bytes sent by the automatic run, " << logged.bytesSent << " with the log";
}

std::string WireName(const testing::TestParamInfo<bool>& wire) { return wire.param ? "Compressed" : "Plain"; }

INSTANTIATE_TEST_SUITE_P(Wire, RoundTripsTest, testing::Values(false, true), WireName);

}  // namespace
