// The refresh across a slow network: a proxy holds every packet for 0, 1, 5
// and 25 ms each way between the client and the loopback server. Compares,
// for the same rows, the bare one-row-per-round-trip loop, the row-by-row
// refresh, the program's automatic run (Timer1's connection test, the refresh
// and its completion box) on the server as it is and taken for one without
// EXECUTE BLOCK, the program's two roads with a log on a table that already
// holds the full list (the refresh with no window and its log, as
// /VERYSILENT runs it, and /CHECK), and isql-fb running a script of INSERTs
// (left out from 25 ms on: 16,320 round trips). Then, for the automatic run,
// the logged refresh and /CHECK, the time the slowest link adds to each and
// its round trips and bytes step by step. The program's runs are timed five
// times (the median), the others once. Last, the bandwidth table: the three
// roads and an isql-fb script of 32 EXECUTE BLOCKs, each with a plain and a
// compressed wire, their round trips and bytes each way, and their time at
// 25 ms each way alone, with 2 Mbit/s and with 512 kbit/s each way, beside
// the goals at 512 kbit/s.
// Prints tables; asserts nothing.
//   ac_bench_network [--program] [DELAY_MS...]
//   ac_bench_network --bandwidth
//   --program: only the program's runs (without EXECUTE BLOCK only at 1 ms)
//   --bandwidth: only the bandwidth table (a few minutes)
#include <QApplication>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "ClientCallCounter.h"
#include "fixtures/DelayProxy.h"
#include "fixtures/ConfigDatabase.h"

namespace {

constexpr int kSlowDelay = 25;
constexpr int kProgramRepeats = 5;  // the program's own run: the median of five
constexpr int kAddedTimePairs = 7;
constexpr db::ServerCapabilities kWithoutExecuteBlock{false, true};

double Seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A value as an SQL literal: quoted, its quotes doubled; empty as NULL.
std::string SqlLiteral(const std::string& text) {
    if (text.empty()) return "NULL";
    std::string out = "'";
    for (char c : text) out += (c == '\'') ? std::string("''") : std::string(1, c);
    return out + "'";
}

// One row's insert, as an isql-fb script writes it.
std::string InsertStatement(const BareRow& row) {
    return "insert into COMUNI (CAP, CODICE, COMUNE, PREFISSO, PROVINCIA) values (" + SqlLiteral(row.cap) + ", " +
           SqlLiteral(row.cadastralCode) + ", " + SqlLiteral(row.comune) + ", NULL, " + SqlLiteral(row.provincia) +
           ");";
}

std::string IsqlScript(const std::vector<BareRow>& rows, const std::string& dir) {
    const std::string path = dir + "/inserts.sql";
    std::ofstream script(path, std::ios::binary);
    script << "SET SQL DIALECT 1;\nDelete from Comuni;\n";
    for (const auto& row : rows) script << InsertStatement(row) << '\n';
    script << "COMMIT;\n";
    return path;
}

// The same rows as a script of kScriptBlocks EXECUTE BLOCKs, as someone who
// knows Firebird would write the refresh for isql-fb: the bandwidth table's
// anchor.
constexpr size_t kScriptBlocks = 32;

std::string IsqlBlockScript(const std::vector<BareRow>& rows, const std::string& dir) {
    const std::string path = dir + "/blocks.sql";
    std::ofstream script(path, std::ios::binary);
    script << "SET SQL DIALECT 1;\nDelete from Comuni;\nSET TERM ^ ;\n";
    const size_t perBlock = (rows.size() + kScriptBlocks - 1) / kScriptBlocks;
    for (size_t first = 0; first < rows.size(); first += perBlock) {
        script << "EXECUTE BLOCK AS BEGIN\n";
        for (size_t i = first; i < std::min(rows.size(), first + perBlock); ++i) {
            script << InsertStatement(rows[i]) << '\n';
        }
        script << "END^\n";
    }
    script << "SET TERM ; ^\nCOMMIT;\n";
    return path;
}

// A folder for the client's configuration (variable FIREBIRD) that asks for
// a compressed wire, as an isql-fb user would: a firebird.conf of its own,
// the client's messages beside it.
std::string CompressingClientFolder(const std::string& dir) {
    const std::string folder = dir + "/compressing-client";
    const std::string make = "mkdir -p '" + folder + "' && echo 'WireCompression = true' > '" + folder +
                             "/firebird.conf' && for m in /usr/lib/*/firebird/3.0/firebird.msg; do cp \"$m\" '" +
                             folder + "/' && break; done";
    if (std::system(make.c_str()) != 0) std::fprintf(stderr, "the compressing client's folder was not made\n");
    return folder;
}

// What a statement the program sends does, for the step tables.
std::string StatementStep(const std::string& sql) {
    std::string text;
    for (const char c : sql) text += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const bool block = text.rfind("execute block", 0) == 0;
    const auto has = [&](const char* part) { return text.find(part) != std::string::npos; };
    const bool inspection = has("rdb$ref_constraints") && has("rdb$triggers");
    if (block && has("insert into comuni")) return "the refresh block";
    if (inspection && has("from comuni")) return "the check block";
    if (inspection) return "the inspection of COMUNI";
    if (block && has("from comuni")) return "a walk of COMUNI beside the rows written";
    if (has("select * from comuni")) return "the data set's select";
    if (has("select count(*) from comuni")) return "the rows counted after the blocks";
    if (has("delete from comuni")) return "the deletion";
    if (has("from comuni")) return "the old rows read";
    if (has("insert into comuni")) return "one row's insert";
    return sql.substr(0, 40);
}

// What the calls that serve no statement do.
std::string CallStep(const std::string& function) {
    const struct {
        const char* function;
        const char* step;
    } kCalls[] = {
        {"isc_attach_database", "attach"},
        {"isc_database_info", "ask what the server can do"},
        {"isc_start_multiple", "start the transaction"},
        {"isc_dsql_allocate_statement", "allocate a statement (sent with its prepare)"},
        {"isc_dsql_describe", "describe a select's columns (from the prepare's answer)"},
        {"isc_dsql_describe_bind", "describe the parameters (from the prepare's answer)"},
        {"isc_commit_transaction", "commit"},
        {"isc_rollback_transaction", "roll back"},
        {"isc_detach_database", "detach"},
    };
    for (const auto& call : kCalls) {
        if (function == call.function) return call.step;
    }
    return "";
}

void PrintSteps(const char* road, const ClientCallCounter& counter, int delay, double seconds,
                const DelayProxy& proxy) {
    std::printf("\nStep by step, %s, %d ms each way: %.2f s, %ld round trips (the client speaking "
                "after the server), %ld answers of the server waited for, %.0f KB sent and %.0f KB received:\n\n",
                road, delay, seconds, proxy.Requests(), proxy.Answers(), proxy.ClientBytes() / 1024.0,
                proxy.ServerBytes() / 1024.0);
    std::printf("| step | client function | calls | turns begun | answers waited for | KB sent | KB received | "
                "seconds in the calls |\n|---|---|---|---|---|---|---|---|\n");
    long turns = 0, waits = 0;
    for (const ClientCallCounter::Figures& step : counter.Steps()) {
        const std::string name = step.statement.empty() ? CallStep(step.function) : step.statement;
        std::printf("| %s | %s | %ld | %ld | %ld | %.1f | %.1f | %.2f |\n", name.c_str(), step.function.c_str(),
                    step.calls, step.turns, step.roundTrips, step.bytesSent / 1024.0, step.bytesReceived / 1024.0,
                    step.seconds);
        turns += step.turns;
        waits += step.roundTrips;
    }
    std::printf("| all | | | %ld | %ld | | | |\n", turns, waits);
    std::fflush(stdout);
}

// A road of the program through a proxy on `port`: the automatic run, or a
// run with no window and its log.
using Road = std::function<void(int port)>;

// The time the link adds to `road`: runs with no delay and with `delay`
// each way, taken in turns so that the server's own pace (a commit's writes
// to a shared disk vary by a second) weighs alike on both.
void PrintAddedTime(const char* name, const Road& road, int serverPort, int delay) {
    DelayProxy direct(serverPort, 0), slow(serverPort, delay);
    std::vector<double> without, with, added;
    for (int i = 0; i < kAddedTimePairs; ++i) {
        without.push_back(Seconds([&] { road(direct.Port()); }));
        with.push_back(Seconds([&] { road(slow.Port()); }));
        added.push_back(with.back() - without.back());
    }
    auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    std::printf("\nThe time %d ms each way adds to %s (%d runs in turns, medians): "
                "%.2f s with no delay, %.2f s with it, %.2f s added (each pair: %.2f to %.2f s)\n",
                delay, name, kAddedTimePairs, median(without), median(with), median(added),
                *std::min_element(added.begin(), added.end()), *std::max_element(added.begin(), added.end()));
    std::fflush(stdout);
}

struct Link {
    const char* name;
    int delay;
    long bitsPerSecond;
};

const Link kLinks[] = {
    {"25 ms", kSlowDelay, 0},
    {"25 ms + 2 Mbit/s", kSlowDelay, 2'000'000},
    {"25 ms + 512 kbit/s", kSlowDelay, 512'000},
};

constexpr int kBandwidthRepeats = 3;  // the median of three

struct BandwidthRoad {
    const char* name;
    double goal;  // seconds at 512 kbit/s each way, compressed; 0: none
    int repeats;
    std::function<void(int port, bool compressed)> run;
};

// The bandwidth table. The program's roads first, the automatic run before
// the two that expect a table holding the full list (it leaves one), the
// script last.
void PrintBandwidthTable(int serverPort, const ConfigDatabase& fixture, const std::vector<BareRow>& rows) {
    const std::string dir = fixture.Path().substr(0, fixture.Path().rfind('/'));
    const std::string script = IsqlBlockScript(rows, dir);
    const std::string client = CompressingClientFolder(dir);
    const auto at = [](int port) { return "localhost/" + std::to_string(port); };
    const BandwidthRoad roads[] = {
        {"the window's automatic run", 2.6, kBandwidthRepeats,
         [&](int port, bool compressed) {
             AutomaticRun(at(port), fixture.Path(), fixture.Password(), {true, true}, compressed);
         }},
        {"`--verysilent --log` (the refresh, its log)", 2.8, kBandwidthRepeats,
         [&](int port, bool compressed) {
             RunWithoutWindow(at(port) + ":" + fixture.Path(), fixture.Password(), false, {true, true}, compressed);
         }},
        {"`--check`", 2.6, kBandwidthRepeats,
         [&](int port, bool compressed) {
             RunWithoutWindow(at(port) + ":" + fixture.Path(), fixture.Password(), true, {true, true}, compressed);
         }},
        {"isql-fb, a script of 32 EXECUTE BLOCKs", 0, 1,
         [&](int port, bool compressed) {
             const std::string isql = std::string(compressed ? "FIREBIRD='" + client + "' " : "") +
                                      "isql-fb -q -user SYSDBA -password '" + fixture.Password() + "' -i '" + script +
                                      "' '" + at(port) + ":" + fixture.Path() + "' > /dev/null";
             if (std::system(isql.c_str()) != 0) std::fprintf(stderr, "isql-fb failed\n");
         }},
    };
    {
        // A table that holds the full list, as every road but the first run finds it.
        DelayProxy direct(serverPort, 0);
        roads[0].run(direct.Port(), true);
    }
    std::printf("\nBandwidth: each road with a plain and a compressed wire; round trips and bytes counted at 25 ms "
                "each way; the program's times the median of %d runs, the script's of one.\n\n",
                kBandwidthRepeats);
    std::printf("| road | wire | round trips | KB sent | KB received |");
    for (const Link& link : kLinks) std::printf(" %s |", link.name);
    std::printf(" goal at 512 kbit/s |\n|---|---|---|---|---|---|---|---|---|\n");
    for (const BandwidthRoad& road : roads) {
        for (const bool compressed : {false, true}) {
            long requests = 0, sent = 0, received = 0;
            std::vector<double> medians;
            for (const Link& link : kLinks) {
                DelayProxy proxy(serverPort, link.delay, link.bitsPerSecond);
                std::vector<double> times;
                for (int i = 0; i < road.repeats; ++i) {
                    proxy.ResetCount();
                    times.push_back(Seconds([&] { road.run(proxy.Port(), compressed); }));
                }
                if (&link == &kLinks[0]) {
                    requests = proxy.Requests();
                    sent = proxy.ClientBytes();
                    received = proxy.ServerBytes();
                }
                std::sort(times.begin(), times.end());
                medians.push_back(times[times.size() / 2]);
            }
            std::printf("| %s | %s | %ld | %.1f | %.1f |", road.name, compressed ? "compressed" : "plain", requests,
                        sent / 1024.0, received / 1024.0);
            for (const double seconds : medians) std::printf(" %.2f s |", seconds);
            if (road.goal > 0 && compressed) {
                std::printf(" %.1f s: %s |\n", road.goal, medians.back() <= road.goal ? "met" : "not met");
            } else {
                std::printf(" |\n");
            }
            std::fflush(stdout);
        }
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    if (!ConfigDatabase::ServerAvailable()) {
        std::fprintf(stderr, "the loopback test server is not running (bench/run.sh starts it)\n");
        return 1;
    }
    const std::string endpoint = ConfigDatabase::ServerEndpoint();
    const int serverPort = std::stoi(endpoint.substr(endpoint.find('/') + 1));
    ConfigDatabase fixture(ConfigDatabase::Variant::Standard, ConfigDatabase::Where::Server);
    const auto rows = RefreshRows();
    const std::string script = IsqlScript(rows, fixture.Path().substr(0, fixture.Path().rfind('/')));
    std::vector<int> delays;
    bool programOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--program") {
            programOnly = true;
        } else if (std::string(argv[i]) == "--bandwidth") {
            PrintBandwidthTable(serverPort, fixture, rows);
            return 0;
        } else {
            delays.push_back(std::atoi(argv[i]));
        }
    }
    if (delays.empty()) delays = {0, 1, 5, kSlowDelay};

    std::printf("| method | rows | delay each way | seconds | round trips |\n|---|---|---|---|---|\n");
    for (int delay : delays) {
        DelayProxy proxy(serverPort, delay);
        const std::string host = "localhost/" + std::to_string(proxy.Port());
        const std::string connection = host + ":" + fixture.Path();
        // The median of `repeats` runs; each counts the same round trips.
        auto measure = [&](const char* method, const std::function<void()>& work, int repeats = 1) {
            std::vector<double> times;
            for (int i = 0; i < repeats; ++i) {
                proxy.ResetCount();
                times.push_back(Seconds(work));
            }
            std::sort(times.begin(), times.end());
            std::printf("| %s | %zu | %d ms | %.2f | %ld |\n", method, rows.size(), delay, times[times.size() / 2],
                        proxy.Requests());
            std::fflush(stdout);
        };
        if (!programOnly) {
            measure("bare prepared-insert loop", [&] { BareInsertLoop(connection, fixture.Params(), rows); });
            measure("row-by-row refresh (before batches)",
                    [&] { RowByRowRefresh(connection, fixture.Params(), rows); });
        }
        measure(
            "automatic run (the program)", [&] { AutomaticRun(host, fixture.Path(), fixture.Password()); },
            kProgramRepeats);
        measure(
            "refresh with no window and its log, table current",
            [&] { RunWithoutWindow(connection, fixture.Password(), false); }, kProgramRepeats);
        measure(
            "/CHECK, table current", [&] { RunWithoutWindow(connection, fixture.Password(), true); },
            kProgramRepeats);
        if (delay == 1 || (delay == kSlowDelay && !programOnly)) {
            measure("automatic run, server without EXECUTE BLOCK",
                    [&] { AutomaticRun(host, fixture.Path(), fixture.Password(), kWithoutExecuteBlock); });
        }
        if (!programOnly && delay < kSlowDelay) {
            const std::string isql = "isql-fb -q -user SYSDBA -password '" + fixture.Password() + "' -i '" + script +
                                     "' '" + connection + "' > /dev/null";
            measure("isql-fb, a script of INSERTs", [&] {
                if (std::system(isql.c_str()) != 0) std::fprintf(stderr, "isql-fb failed\n");
            });
        }
    }

    const int stepDelay = delays.back();
    const auto at = [](int port) { return "localhost/" + std::to_string(port); };
    const struct {
        const char* name;
        Road run;
    } kRoads[] = {
        {"the automatic run", [&](int port) { AutomaticRun(at(port), fixture.Path(), fixture.Password()); }},
        {"the refresh with no window and its log, on a table that holds the full list",
         [&](int port) { RunWithoutWindow(at(port) + ":" + fixture.Path(), fixture.Password(), false); }},
        {"/CHECK of a table that holds the full list",
         [&](int port) { RunWithoutWindow(at(port) + ":" + fixture.Path(), fixture.Password(), true); }},
    };
    if (stepDelay > 0) {
        for (const auto& road : kRoads) PrintAddedTime(road.name, road.run, serverPort, stepDelay);
    }
    DelayProxy proxy(serverPort, stepDelay);
    ClientCallCounter counter(proxy, StatementStep);
    for (const auto& road : kRoads) {
        counter.Clear();
        proxy.ResetCount();
        const double seconds = Seconds([&] { road.run(proxy.Port()); });
        PrintSteps(road.name, counter, stepDelay, seconds, proxy);
    }
    PrintBandwidthTable(serverPort, fixture, rows);
    if (fixture.Count() != static_cast<long>(rows.size())) std::fprintf(stderr, "unexpected row count\n");
    return 0;
}
