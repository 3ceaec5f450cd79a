#include "BareInsertLoop.h"

#include <ibase.h>

#include <cstring>
#include <stdexcept>

#include "fixtures/BareClient.h"

void BareInsertLoop(const std::string& connection, const std::vector<std::string>& params,
                    const std::vector<BareRow>& rows) {
    BareClient client;
    std::string dpb = {isc_dpb_version1, isc_dpb_sql_dialect, 1, 1};
    for (const auto& line : params) {
        const auto eq = line.find('=');
        const std::string name = line.substr(0, eq), value = line.substr(eq + 1);
        dpb += {static_cast<char>(name == "user_name" ? isc_dpb_user_name : isc_dpb_password),
                static_cast<char>(value.size())};
        dpb += value;
    }
    isc_db_handle attachment = 0;
    isc_tr_handle transaction = 0;
    isc_stmt_handle statement = 0;
    client->isc_attach_database(client.Status(), 0, connection.c_str(), &attachment, static_cast<short>(dpb.size()),
                                dpb.data());
    client.Check();
    const char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_nowait};
    struct {
        isc_db_handle* database;
        int length;
        const char* tpb;
    } teb = {&attachment, sizeof tpb, tpb};
    client->isc_start_multiple(client.Status(), &transaction, 1, &teb);
    client.Check();
    client->isc_dsql_execute_immediate(client.Status(), &attachment, &transaction, 0, "Delete from Comuni", 1, nullptr);
    client.Check();
    const char* sql = "insert into COMUNI (CAP, CODICE, COMUNE, PREFISSO, PROVINCIA) values (?, ?, ?, ?, ?)";
    client->isc_dsql_allocate_statement(client.Status(), &attachment, &statement);
    client->isc_dsql_prepare(client.Status(), &transaction, &statement, 0, sql, 1, nullptr);
    client.Check();
    // The parameters as the layer sends them: VARCHAR of the column's length, character set NONE.
    constexpr short kCount = 5;
    const short lengths[kCount] = {5, 4, 35, 6, 2};
    std::vector<char> sqldaBytes(XSQLDA_LENGTH(kCount));
    auto* sqlda = reinterpret_cast<XSQLDA*>(sqldaBytes.data());
    sqlda->version = SQLDA_VERSION1;
    sqlda->sqln = sqlda->sqld = kCount;
    char data[kCount][40] = {};
    short nulls[kCount] = {};
    for (short i = 0; i < kCount; ++i) {
        XSQLVAR& var = sqlda->sqlvar[i];
        var.sqltype = SQL_VARYING + 1;
        var.sqllen = lengths[i];
        var.sqldata = data[i];
        var.sqlind = &nulls[i];
    }
    auto put = [&](short i, const std::string& text) {
        nulls[i] = text.empty() ? -1 : 0;
        const auto length = static_cast<short>(text.size());
        std::memcpy(data[i], &length, 2);
        std::memcpy(data[i] + 2, text.data(), text.size());
    };
    for (const auto& row : rows) {
        put(0, row.cap);
        put(1, row.cadastralCode);
        put(2, row.comune);
        put(3, "");
        put(4, row.provincia);
        client->isc_dsql_execute(client.Status(), &transaction, &statement, SQLDA_VERSION1, sqlda);
        client.Check();
    }
    client->isc_commit_transaction(client.Status(), &transaction);
    client.Check();
    client->isc_dsql_free_statement(client.Status(), &statement, DSQL_drop);
    client->isc_detach_database(client.Status(), &attachment);
    client.Check();
}
