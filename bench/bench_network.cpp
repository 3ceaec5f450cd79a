// The refresh across a slow network: a proxy holds every packet for 0, 1, 5
// and 25 ms each way between the client and the loopback server. Compares,
// for the same rows, the bare one-row-per-round-trip loop, the row-by-row
// refresh, the program's automatic run (Timer1's connection test, the refresh
// and its completion box) on the server as it is and taken for one without
// EXECUTE BLOCK, and isql-fb running a script of INSERTs (left out from 25 ms
// on: 16,320 round trips). Then counts the automatic run's round trips step by
// step, and the time the slowest link adds to it. The program's run is timed
// five times (the median), the others once.
// Prints tables; asserts nothing.
//   ac_bench_network [--program] [DELAY_MS...]   --program: only the program's runs
#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "ClientCallCounter.h"
#include "DelayProxy.h"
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

std::string IsqlScript(const std::vector<BareRow>& rows, const std::string& dir) {
    const std::string path = dir + "/inserts.sql";
    std::ofstream script(path, std::ios::binary);
    script << "SET SQL DIALECT 1;\nDelete from Comuni;\n";
    auto quoted = [](const std::string& text) {
        if (text.empty()) return std::string("NULL");
        std::string out = "'";
        for (char c : text) out += (c == '\'') ? std::string("''") : std::string(1, c);
        return out + "'";
    };
    for (const auto& row : rows) {
        script << "insert into COMUNI (CAP, CODICE, COMUNE, PREFISSO, PROVINCIA) values (" << quoted(row.cap) << ", "
               << quoted(row.codice) << ", " << quoted(row.comune) << ", NULL, " << quoted(row.provincia) << ");\n";
    }
    script << "COMMIT;\n";
    return path;
}

// The client functions the program calls, in the order of the steps they serve.
struct StepFunction {
    const char* step;
    const char* function;
};
const StepFunction kSteps[] = {
    {"attach", "isc_attach_database"},
    {"ask what the server can do", "isc_database_info"},
    {"start the transaction", "isc_start_multiple"},
    {"prepare", "isc_dsql_allocate_statement"},
    {"prepare", "isc_dsql_prepare"},
    {"prepare", "isc_dsql_describe"},
    {"prepare", "isc_dsql_describe_bind"},
    {"delete", "isc_dsql_execute_immediate"},
    {"the cascade check's select and the blocks of rows", "isc_dsql_exec_immed2"},
    {"run a prepared insert or block", "isc_dsql_execute"},
    {"fetch", "isc_dsql_fetch"},
    {"free statements", "isc_dsql_free_statement"},
    {"commit", "isc_commit_transaction"},
    {"commit", "isc_commit_retaining"},
    {"roll back", "isc_rollback_transaction"},
    {"detach", "isc_detach_database"},
};

void PrintSteps(const ClientCallCounter& counter, int delay, double seconds, const DelayProxy& proxy) {
    std::printf("\nThe automatic run step by step, %d ms each way: %.2f s, %ld round trips (the client speaking "
                "after the server), %ld answers of the server waited for:\n\n",
                delay, seconds, proxy.Requests(), proxy.Answers());
    std::printf("| step | client function | calls | turns begun | answers waited for | seconds in the calls |\n"
                "|---|---|---|---|---|---|\n");
    long turns = 0, waits = 0;
    for (const auto& [step, function] : kSteps) {
        const auto figures = counter.ByFunction().find(function);
        if (figures == counter.ByFunction().end()) continue;
        std::printf("| %s | %s | %ld | %ld | %ld | %.2f |\n", step, function, figures->second.calls,
                    figures->second.turns, figures->second.roundTrips, figures->second.seconds);
        turns += figures->second.turns;
        waits += figures->second.roundTrips;
    }
    std::printf("| all | | | %ld | %ld | |\n", turns, waits);
    std::fflush(stdout);
}

// The time the link adds to the automatic run: runs with no delay and with
// `delay` each way, taken in turns so that the server's own pace (a commit's
// writes to a shared disk vary by a second) weighs alike on both.
void PrintAddedTime(int serverPort, int delay, const ConfigDatabase& fixture) {
    DelayProxy direct(serverPort, 0), slow(serverPort, delay);
    std::vector<double> without, with, added;
    for (int i = 0; i < kAddedTimePairs; ++i) {
        without.push_back(Seconds(
            [&] { AutomaticRun("localhost/" + std::to_string(direct.Port()), fixture.Path(), fixture.Password()); }));
        with.push_back(Seconds(
            [&] { AutomaticRun("localhost/" + std::to_string(slow.Port()), fixture.Path(), fixture.Password()); }));
        added.push_back(with.back() - without.back());
    }
    auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    std::printf("\nThe time %d ms each way adds to the automatic run (%d runs in turns, medians): "
                "%.2f s with no delay, %.2f s with it, %.2f s added (each pair: %.2f to %.2f s)\n",
                delay, kAddedTimePairs, median(without), median(with), median(added),
                *std::min_element(added.begin(), added.end()), *std::max_element(added.begin(), added.end()));
    std::fflush(stdout);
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
        if (delay == 1 || delay == kSlowDelay) {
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
    if (stepDelay > 0) PrintAddedTime(serverPort, stepDelay, fixture);
    DelayProxy proxy(serverPort, stepDelay);
    ClientCallCounter counter(proxy);
    const double seconds = Seconds([&] {
        AutomaticRun("localhost/" + std::to_string(proxy.Port()), fixture.Path(), fixture.Password());
    });
    PrintSteps(counter, stepDelay, seconds, proxy);
    if (fixture.Count() != static_cast<long>(rows.size())) std::fprintf(stderr, "unexpected row count\n");
    return 0;
}
