// The refresh across a slow network: a proxy holds every packet for 0, 1 and
// 5 ms each way between the client and the loopback server. Compares, for the
// same rows, the bare one-row-per-round-trip loop, the row-by-row refresh,
// the batched refresh through the window, and isql-fb running a script of
// INSERTs. Prints a table; asserts nothing.
#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "BenchSupport.h"
#include "DelayProxy.h"
#include "fixtures/ConfigDatabase.h"

namespace {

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
    std::vector<int> delays = {0, 1, 5};
    if (argc > 1) delays = {std::atoi(argv[1])};

    std::printf("| method | rows | delay each way | seconds | round trips |\n|---|---|---|---|---|\n");
    for (int delay : delays) {
        DelayProxy proxy(serverPort, delay);
        const std::string connection = "localhost/" + std::to_string(proxy.Port()) + ":" + fixture.Path();
        auto measure = [&](const char* method, const std::function<void()>& work) {
            proxy.ResetCount();
            const double seconds = Seconds(work);
            std::printf("| %s | %zu | %d ms | %.2f | %ld |\n", method, rows.size(), delay, seconds, proxy.Requests());
            std::fflush(stdout);
        };
        measure("bare prepared-insert loop", [&] { BareInsertLoop(connection, fixture.Params(), rows); });
        measure("row-by-row refresh (before batches)", [&] { RowByRowRefresh(connection, fixture.Params(), rows); });
        measure("batched refresh (the program)", [&] { WindowRefresh(connection, fixture.Params()); });
        const std::string isql = "isql-fb -q -user SYSDBA -password '" + fixture.Password() + "' -i '" + script +
                                 "' '" + connection + "' > /dev/null";
        measure("isql-fb, a script of INSERTs", [&] {
            if (std::system(isql.c_str()) != 0) std::fprintf(stderr, "isql-fb failed\n");
        });
    }
    if (fixture.Count() != static_cast<long>(rows.size())) std::fprintf(stderr, "unexpected row count\n");
    return 0;
}
