// Finds, on the loopback server (the one AC_TEST_SERVER_DIR names), the limits
// that bound a block of rows: the statement text, a VARCHAR's length, the
// parameters of a statement, the size of a request (its message and its
// compiled statements), and the tables one statement may name. Each limit is
// searched by halving between a size the server takes and one it refuses, and
// printed with the server's own text. Prints a table; asserts nothing.
#include <ibase.h>

#include <cstdio>
#include <functional>
#include <string>

#include "fixtures/BareClient.h"
#include "fixtures/ConfigDatabase.h"

namespace {

class Probe {
public:
    explicit Probe(const ConfigDatabase& fixture) {
        std::string dpb = {isc_dpb_version1, isc_dpb_user_name, 6};
        dpb += "SYSDBA";
        dpb += {isc_dpb_password, static_cast<char>(fixture.Password().size())};
        dpb += fixture.Password();
        dpb += {isc_dpb_sql_dialect, 1, 1, isc_dpb_lc_ctype, 7};
        dpb += "WIN1252";
        client_->isc_attach_database(client_.Status(), 0, fixture.ConnectionString().c_str(), &attachment_,
                                     static_cast<short>(dpb.size()), dpb.data());
        client_.Check();
        struct {
            isc_db_handle* database;
            int length;
            const char* tpb;
        } teb = {&attachment_, 0, nullptr};
        client_->isc_start_multiple(client_.Status(), &transaction_, 1, &teb);
        client_.Check();
    }
    ~Probe() {
        client_->isc_rollback_transaction(client_.Status(), &transaction_);
        client_->isc_detach_database(client_.Status(), &attachment_);
    }

    // Whether the server prepares `sql`; its text when it doesn't.
    bool Prepares(const std::string& sql, std::string& refusal) {
        isc_stmt_handle statement = 0;
        client_->isc_dsql_allocate_statement(client_.Status(), &attachment_, &statement);
        client_.Check();
        client_->isc_dsql_prepare(client_.Status(), &transaction_, &statement, 0, sql.c_str(), 1, nullptr);
        bool prepared = true;
        try {
            client_.Check();
        } catch (const std::exception& error) {
            refusal = error.what();
            prepared = false;
        }
        client_->isc_dsql_free_statement(client_.Status(), &statement, DSQL_drop);
        return prepared;
    }

private:
    BareClient client_;
    isc_db_handle attachment_ = 0;
    isc_tr_handle transaction_ = 0;
};

std::string OneLine(std::string text) {
    for (char& c : text) {
        if (c == '\n') c = ' ';
    }
    return text;
}

// The largest n in [low, high) whose statement the server prepares, `low`
// being one it does and `high` one it doesn't.
void Limit(Probe& probe, const char* what, long low, long high, const std::function<std::string(long)>& sql) {
    std::string refusal;
    if (!probe.Prepares(sql(low), refusal) || probe.Prepares(sql(high), refusal)) {
        std::printf("| %s | not between %ld and %ld | %s |\n", what, low, high, OneLine(refusal).c_str());
        return;
    }
    while (high - low > 1) {
        const long middle = low + (high - low) / 2;
        std::string text;
        if (probe.Prepares(sql(middle), text)) {
            low = middle;
        } else {
            high = middle;
            refusal = text;
        }
    }
    std::printf("| %s | %ld | %s |\n", what, low, OneLine(refusal).c_str());
    std::fflush(stdout);
}

std::string Repeated(long count, const std::function<std::string(long)>& item, const char* separator = "") {
    std::string text;
    for (long i = 0; i < count; ++i) text += (i ? separator : "") + item(i);
    return text;
}

}  // namespace

int main() {
    if (!ConfigDatabase::ServerAvailable()) {
        std::fprintf(stderr, "the loopback test server is not running (bench/run.sh starts it)\n");
        return 1;
    }
    ConfigDatabase fixture(ConfigDatabase::Variant::Standard, ConfigDatabase::Where::Server);
    Probe probe(fixture);
    const auto version = fixture.Query("select rdb$get_context('SYSTEM', 'ENGINE_VERSION') from rdb$database");
    std::printf("Firebird %s at %s\n\n", version.at(0).at(0).value_or("?").c_str(),
                ConfigDatabase::ServerEndpoint().c_str());
    std::printf("| limit | largest the server takes | its text beyond it |\n|---|---|---|\n");
    Limit(probe, "statement text, bytes", 65536, 20 << 20, [](long n) {
        const std::string sql = "select 1 from rdb$database /*";
        return sql + std::string(static_cast<size_t>(n) - sql.size() - 2, 'x') + "*/";
    });
    Limit(probe, "VARCHAR CHARACTER SET WIN1252, bytes", 1000, 65536, [](long n) {
        return "execute block (a varchar(" + std::to_string(n) + ") character set WIN1252 = ?) as begin end";
    });
    Limit(probe, "parameters of a statement", 1000, 65536, [](long n) {
        return "execute block (" +
               Repeated(n, [](long i) { return "a" + std::to_string(i) + " char(1) character set WIN1252 = ?"; }, ", ") +
               ") as begin end";
    });
    Limit(probe, "VARCHAR(32765) parameters of a block (request size)", 1, 2000, [](long n) {
        return "execute block (" +
               Repeated(n, [](long i) { return "a" + std::to_string(i) + " varchar(32765) character set WIN1252 = ?"; },
                        ", ") +
               ") as begin end";
    });
    Limit(probe, "statements of a block (request size)", 1000, 950000, [](long n) {
        return "execute block returns (x integer) as begin x = 0;\n" + Repeated(n, [](long) { return "x = x + 1;\n"; }) +
               "suspend; end";
    });
    Limit(probe, "inserts into one table in a block (contexts)", 1, 2000, [](long n) {
        return "execute block as begin\n" +
               Repeated(n, [](long) { return std::string("insert into COMUNI (CODICE) values ('A001');\n"); }) + "end";
    });
    return 0;
}
