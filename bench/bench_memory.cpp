// The memory a refresh, a logged refresh and /CHECK take when table COMUNI
// holds a great many old rows (a million by default), on the loopback server
// (the one AC_TEST_SERVER_DIR names). Each road runs in a child process of
// its own, as the program runs it (the refresh of app/refresh/ with its
// summary or without), on a table filled anew; the figure is the child's
// peak resident memory (getrusage's ru_maxrss), beside the time it took.
// Prints a table; asserts nothing.
//   ac_bench_memory [OLD_ROWS]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/refresh/ComuniRefresh.h"
#include "data/EmbeddedComuni.h"
#include "data/MunicipalityList.h"
#include "db/Database.h"
#include "db/Transaction.h"
#include "fixtures/ConfigDatabase.h"

namespace {

class Quiet : public RefreshObserver {
public:
    RefreshFacts facts;
    void WritingRows(std::size_t) override {}
    void RowsWritten(std::size_t) override {}
    void MunicipalityRefused(const TComune&, const RefusedMunicipality&) override {}
    void Ended(const RefreshFacts& ended) override { facts = ended; }
};

// The road in this process: what the program's own run does, its summary
// kept (a log) or not.
int Road(const std::string& road, bool blocks, const ConfigDatabase& fixture) {
    const TListaComuni list = ReadMunicipalityList(EmbeddedComuni());
    db::Database database;
    if (!blocks) database.LimitCapabilities({false, true});
    db::Transaction transaction(database);
    Quiet quiet;
    RefreshOptions options;
    options.summarize = road != "refresh";
    ComuniRefresh refresh(list, transaction, quiet, options);
    const RefreshTarget target{fixture.ConnectionString(), db::Login::FromParamLines(fixture.Params())};
    try {
        if (road == "check") {
            refresh.Check(target);
        } else {
            refresh.Refresh(target);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", road.c_str(), error.what());
        return 1;
    }
    if (quiet.facts.changes) {
        std::fprintf(stderr, "%s: %ld rows before, %zu removed of which %zu listed\n", road.c_str(),
                     quiet.facts.rowsBefore.value_or(-1), quiet.facts.changes->RemovedCount(),
                     quiet.facts.changes->removed.size());
    }
    return 0;
}

void Fill(const ConfigDatabase& fixture, long rows) {
    fixture.Run("drop table COMUNI;\ncommit;\n"
                "create table COMUNI (CODICE varchar(8) not null primary key, PROVINCIA varchar(2), "
                "COMUNE varchar(35), CAP varchar(5), PREFISSO varchar(6));\ncommit;\n"
                "set term ^ ;\n"
                "execute block as declare i integer = 0; begin\n"
                "  while (i < " + std::to_string(rows) + ") do begin\n"
                "    insert into COMUNI values ('Y' || :i, 'XX', 'UN COMUNE CHE NON ESISTE ' || :i, '00000', null);\n"
                "    i = i + 1;\n"
                "  end\n"
                "end^\n"
                "set term ; ^");
}

}  // namespace

int main(int argc, char* argv[]) {
    if (!ConfigDatabase::ServerAvailable()) {
        std::fprintf(stderr, "the loopback test server is not running (bench/run.sh starts it)\n");
        return 1;
    }
    const long oldRows = argc > 1 ? std::atol(argv[1]) : 1000000;
    std::printf("| road | old rows | peak resident memory | seconds |\n|---|---|---|---|\n");
    for (const bool blocks : {true, false}) {
        for (const char* road : {"refresh", "logged refresh", "check"}) {
            ConfigDatabase fixture(ConfigDatabase::Variant::Standard, ConfigDatabase::Where::Server);
            Fill(fixture, oldRows);
            const auto start = std::chrono::steady_clock::now();
            const pid_t child = fork();
            if (child == 0) _exit(Road(std::strcmp(road, "logged refresh") == 0 ? "logged" : road, blocks, fixture));
            int status = 0;
            rusage usage{};
            wait4(child, &status, 0, &usage);
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            std::printf("| %s%s | %ld | %.1f MB%s | %.1f |\n", road, blocks ? "" : ", row by row", oldRows,
                        usage.ru_maxrss / 1024.0, WIFEXITED(status) && WEXITSTATUS(status) == 0 ? "" : " (failed)",
                        seconds);
            std::fflush(stdout);
        }
    }
    return 0;
}
