// Proves the client forwarder from the Windows side: loads the client library
// the way the program does (by name, from its own folder and the system
// folder), resolves every function the program uses by GetProcAddress, and
// drives a real server through them: a refused login, prepared inserts with
// input parameters (one NULL), a refused duplicate key, an immediate update,
// a singleton select and a select with fetch, each checked against what the
// database must hold.
//
//   client-probe.exe DATABASE PASSWORD    (DATABASE: host/port:path, SQL
//                                          dialect 1, with table COMUNI)
//
// Prints what it sees; exits with 0 only when everything matched.
#include <windows.h>

#include <ibase.h>

#include "db/ClientLayout.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// One list drives both the pointer fields of Client and the lookups in load_client, so a name
// added here is declared and resolved together. Each name must be declared in ibase.h, which
// supplies its type.
#define PROBED_FUNCTIONS(X)                                                                \
    X(isc_attach_database) X(isc_detach_database) X(isc_database_info)                     \
    X(isc_start_transaction) X(isc_start_multiple) X(isc_commit_transaction)               \
    X(isc_commit_retaining) X(isc_rollback_transaction) X(isc_dsql_allocate_statement)     \
    X(isc_dsql_prepare) X(isc_dsql_describe_bind) X(isc_dsql_describe) X(isc_dsql_execute) \
    X(isc_dsql_execute2) X(isc_dsql_fetch) X(isc_dsql_free_statement)                      \
    X(isc_dsql_execute_immediate) X(isc_dsql_exec_immed2) X(isc_dsql_sql_info)             \
    X(fb_interpret) X(isc_sqlcode)                                                         \
    X(isc_sql_interprete) X(fb_sqlstate) X(isc_vax_integer) X(isc_portable_integer)

// Declared deprecated, so its type is spelt out rather than taken from it,
// and checked against it (naming the declaration is no use of it).
using IscInterprete = ISC_LONG(ISC_EXPORT *)(ISC_SCHAR *, ISC_STATUS **);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
static_assert(std::is_same_v<IscInterprete, decltype(&::isc_interprete)>,
              "isc_interprete is not of the type ibase.h declares");
#pragma GCC diagnostic pop

// Table of entry points. The pointers are null until load_client fills them, and it hands the
// table back only once each one has been found.
struct Client {
// The :: is needed because the field takes the same name as the function. decltype does not
// evaluate its operand, so the type comes from ibase.h without linking to the function itself.
#define PROBE_POINTER(name) decltype(&::name) name = nullptr;
    PROBED_FUNCTIONS(PROBE_POINTER)
    IscInterprete isc_interprete = nullptr;
};

Client load_client(const wchar_t *library_name)
{
    // This flag searches the program's own folder, System32 and folders added at run time, but
    // neither the current directory nor PATH, so a gds32.dll lying there is not picked up.
    HMODULE library = LoadLibraryExW(library_name, nullptr, LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
    if (!library)
        throw std::runtime_error("LoadLibraryExW failed, error " + std::to_string(GetLastError()));
    Client client;
    // Generic because each pointer has its own function type: the cast target is deduced from the
    // field passed in. The module stays loaded after return, which the stored addresses depend on.
    auto resolve = [library](auto &pointer, const char *name) {
        pointer = reinterpret_cast<std::remove_reference_t<decltype(pointer)>>(
            reinterpret_cast<void *>(GetProcAddress(library, name)));
        if (!pointer) throw std::runtime_error(std::string("the library lacks ") + name);
    };
// Field and export name come from the same token: isc_sqlcode becomes resolve(client.isc_sqlcode,
// "isc_sqlcode").
#define PROBE_RESOLVE(name) resolve(client.name, #name);
    PROBED_FUNCTIONS(PROBE_RESOLVE)
    resolve(client.isc_interprete, "isc_interprete");
    return client;
}

// Counts failed expectations only. A failed call throws instead and reaches main as an exception,
// and either one makes the exit code 1.
int failures = 0;

// Records a mismatch and lets the run go on, so one run can show several. Session::check is for
// calls whose failure leaves nothing sensible to do next.
void expect(bool holds, const std::string &what)
{
    std::printf("%s %s\n", holds ? "ok:  " : "FAIL:", what.c_str());
    if (!holds) ++failures;
}

// The server's own text for a status vector, as a user would read it.
std::string server_text(const Client &client, const ISC_STATUS *status)
{
    std::string text;
    char line[512];
    const ISC_STATUS *cursor = status;
    // Each call writes one message and moves the cursor past it, returning 0 at the end. Only the
    // local cursor moves, so the same vector can be decoded again afterwards.
    while (client.fb_interpret(line, sizeof line, &cursor) > 0) {
        if (!text.empty()) text += " / ";
        text += line;
    }
    return text;
}

// The status vector is shared by the calls made through the session and overwritten by them, so an
// error has to be read before the next call. The Client is held by reference and must outlive the
// session.
struct Session {
    const Client &api;
    ISC_STATUS_ARRAY status{};

    // Throws with the server's text when the call failed.
    void check(ISC_STATUS result, const char *what)
    {
        // The text comes from the session's own vector, not from result, so the checked call must
        // have been given session.status.
        if (result) throw std::runtime_error(std::string(what) + ": " + server_text(api, status));
    }
};

// An input or output descriptor of n columns.
std::unique_ptr<XSQLDA, void (*)(XSQLDA *)> make_sqlda(short n)
{
    // XSQLDA declares room for a single column, so XSQLDA_LENGTH adds the others. Zeroed memory
    // leaves sqld at 0 and the data pointers null until a describe and a bind fill them.
    auto *sqlda = static_cast<XSQLDA *>(std::calloc(1, XSQLDA_LENGTH(n)));
    sqlda->version = SQLDA_VERSION1;
    // sqln is the capacity offered to the library; the number of columns or parameters actually
    // found comes back in sqld.
    sqlda->sqln = n;
    return {sqlda, [](XSQLDA *p) { std::free(p); }};
}

// Text parameters, bound to the descriptor; a null pointer is SQL NULL.
struct TextParameters {
    // The descriptor points into these two vectors, so this object must stay alive and unchanged
    // until the execute has returned. The next bind replaces the values and sets the pointers
    // again.
    std::vector<std::string> values;
    std::vector<short> nulls;

    // Overwrites the described types with text and leaves conversion to the column types to the
    // database. It does not set sqld, so the describe must come first, and the row may not be
    // longer than sqln.
    void bind(XSQLDA &sqlda, const std::vector<const char *> &row)
    {
        // Both vectors get their full size before any address is taken. Growing them inside the
        // loop could move the elements and leave earlier sqldata and sqlind pointers dangling.
        values.assign(row.size(), {});
        nulls.assign(row.size(), 0);
        for (size_t i = 0; i < row.size(); ++i) {
            XSQLVAR &var = sqlda.sqlvar[i];
            nulls[i] = row[i] ? 0 : -1;
            values[i] = row[i] ? row[i] : "";
            // The low bit marks the parameter as nullable, which makes the indicator count.
            // SQL_TEXT carries no terminator, so sqllen gives the exact bytes: 4 for "Roma", 0 for
            // a NULL.
            var.sqltype = SQL_TEXT | 1;
            var.sqllen = static_cast<ISC_SHORT>(values[i].size());
            var.sqldata = values[i].data();
            var.sqlind = &nulls[i];
        }
    }
};

// Output columns of a described select, with buffers of their own.
struct Row {
    std::vector<std::vector<char>> buffers;
    std::vector<short> nulls;

    // The descriptor must already be described, since sqld gives the number of buffers and sqllen
    // their sizes. It then points into this object, which has to outlive the fetches.
    explicit Row(XSQLDA &sqlda) : buffers(sqlda.sqld), nulls(sqlda.sqld)
    {
        for (short i = 0; i < sqlda.sqld; ++i) {
            XSQLVAR &var = sqlda.sqlvar[i];
            // A VARYING value starts with a two-byte length that sqllen leaves out, so a column of
            // 40 bytes needs 42. For other types the two bytes are spare.
            buffers[i].resize(var.sqllen + sizeof(short));
            var.sqldata = buffers[i].data();
            var.sqlind = &nulls[i];
        }
    }

    std::string text(const XSQLDA &sqlda, short i) const
    {
        // The indicator is tested first because the buffer of a NULL column holds no value to
        // decode.
        if (nulls[i] < 0) return "NULL";
        const XSQLVAR &var = sqlda.sqlvar[i];
        // Clears the nullable bit, so that nullable and NOT NULL columns of a type share one case.
        switch (var.sqltype & ~1) {
        case SQL_VARYING: {
            short length;
            std::memcpy(&length, var.sqldata, sizeof length);
            return std::string(var.sqldata + sizeof length, length);
        }
        // Fixed-length text has no length of its own, so the full sqllen is returned, including
        // any blanks that pad the column.
        case SQL_TEXT: return std::string(var.sqldata, var.sqllen);
        case SQL_LONG: {
            ISC_LONG value;
            std::memcpy(&value, var.sqldata, sizeof value);
            return std::to_string(value);
        }
        case SQL_INT64: {
            ISC_INT64 value;
            std::memcpy(&value, var.sqldata, sizeof value);
            return std::to_string(value);
        }
        default: return "(type " + std::to_string(var.sqltype) + ")";
        }
    }
};

// Builds a version byte followed by items of tag, one length byte and value: the user name SYSDBA
// becomes its tag, 6 and six letters. The length byte limits a value to 255 bytes. The block is
// binary, so callers pass its size along.
std::string database_parameters(const std::string &user, const std::string &password)
{
    std::string dpb(1, isc_dpb_version1);
    auto add = [&dpb](char tag, const std::string &value) {
        dpb += tag;
        dpb += static_cast<char>(value.size());
        dpb += value;
    };
    add(isc_dpb_user_name, user);
    add(isc_dpb_password, password);
    return dpb;
}

// Needs COMUNI to start empty, with a key that refuses a repeated row. The inserts are committed
// and stay behind, so a second run on the same database stops at the first insert.
void probe(const Client &client, const std::string &database, const std::string &password)
{
    Session session{client};
    isc_db_handle db = 0;

    const std::string wrong = database_parameters("SYSDBA", password + "x");
    // Not passed through check, because failure is the wanted result here. The attach needs a zero
    // handle, and db is still zero after the refusal, so the real login below can use it.
    ISC_STATUS refused = client.isc_attach_database(session.status, 0, database.c_str(), &db,
                                                    static_cast<short>(wrong.size()), wrong.data());
    const std::string refusal = server_text(client, session.status);
    std::printf("wrong password: %s\n", refusal.c_str());
    expect(refused && session.status[1] == isc_login, "a wrong password is refused as a login error");
    expect(refusal.find("password") != std::string::npos, "fb_interpret gives the server's text");
    char old_text[512];
    ISC_STATUS *old_cursor = session.status;
    // isc_interprete is called once and gives the first message only, while refusal joins them
    // all. rfind from position 0 therefore tests that refusal begins with old_text.
    expect(client.isc_interprete(old_text, &old_cursor) > 0 && refusal.rfind(old_text, 0) == 0,
           "isc_interprete gives the same text");

    const std::string dpb = database_parameters("SYSDBA", password);
    session.check(client.isc_attach_database(session.status, 0, database.c_str(), &db,
                                             static_cast<short>(dpb.size()), dpb.data()),
                  "attach");

    const char dialect_item[] = {isc_info_db_sql_dialect, isc_info_end};
    char info[32] = {};
    session.check(client.isc_database_info(session.status, &db, sizeof dialect_item, dialect_item,
                                           sizeof info, info),
                  "database info");
    // The reply is the item byte, a two-byte length with the low byte first, then the value, hence
    // offsets 0, 1 and 3.
    const short length = static_cast<short>(client.isc_vax_integer(info + 1, 2));
    expect(info[0] == isc_info_db_sql_dialect && client.isc_vax_integer(info + 3, length) == 1 &&
               client.isc_portable_integer(reinterpret_cast<ISC_UCHAR *>(info + 3), length) == 1,
           "the database reports SQL dialect 1");

    // Read committed with record versions reads the latest committed version of a row; nowait
    // turns a lock conflict into an immediate error instead of a hang. Both transactions use this
    // block.
    static const char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed,
                               isc_tpb_rec_version, isc_tpb_nowait};
    isc_tr_handle tr = 0;
    // The arguments after the count are variadic, so the compiler does not check them: handle
    // address, block length and block, in that order, for each database.
    session.check(client.isc_start_transaction(session.status, &tr, 1, &db,
                                               static_cast<unsigned short>(sizeof tpb), tpb),
                  "start transaction");

    isc_stmt_handle insert = 0;
    session.check(client.isc_dsql_allocate_statement(session.status, &db, &insert), "allocate");
    const char insert_sql[] =
        "INSERT INTO COMUNI (CODICE, PROVINCIA, COMUNE, CAP, PREFISSO) VALUES (?, ?, ?, ?, ?)";
    // Length 0 means the statement is null-terminated. The insert is prepared once and executed
    // three times with different parameters.
    session.check(client.isc_dsql_prepare(session.status, &tr, &insert, 0, insert_sql,
                                          SQL_DIALECT_V5, nullptr),
                  "prepare insert");
    const char type_item[] = {isc_info_sql_stmt_type};
    session.check(client.isc_dsql_sql_info(session.status, &insert, sizeof type_item, type_item,
                                           sizeof info, info),
                  "statement info");
    expect(client.isc_vax_integer(info + 3, static_cast<short>(client.isc_vax_integer(info + 1, 2))) ==
               isc_info_sql_stmt_insert,
           "the insert is described as an insert");

    auto in = make_sqlda(5);
    session.check(client.isc_dsql_describe_bind(session.status, &insert, SQLDA_VERSION1, in.get()),
                  "describe bind");
    expect(in->sqld == 5, "the insert takes 5 parameters");
    TextParameters parameters;
    const std::vector<std::vector<const char *>> rows = {
        {"H501", "RM", "Roma", "00118", "06"},
        {"F205", "MI", "Milano", "20121", nullptr},
    };
    for (const auto &row : rows) {
        parameters.bind(*in, row);
        session.check(client.isc_dsql_execute(session.status, &tr, &insert, SQLDA_VERSION1, in.get()),
                      "insert");
    }
    // Makes the two rows permanent but keeps the transaction handle in use, so the prepared insert
    // can run again at once.
    session.check(client.isc_commit_retaining(session.status, &tr), "commit retaining");

    parameters.bind(*in, rows[0]);
    // Repeats the H501 row and expects a refusal. The text, SQLSTATE and SQLCODE below are all
    // taken from this one status vector, so no other database call may come in between.
    ISC_STATUS duplicate =
        client.isc_dsql_execute(session.status, &tr, &insert, SQLDA_VERSION1, in.get());
    const std::string duplicate_text = server_text(client, session.status);
    char sqlstate[FB_SQLSTATE_SIZE] = {};
    client.fb_sqlstate(sqlstate, session.status);
    const ISC_LONG sqlcode = client.isc_sqlcode(session.status);
    char sqlcode_text[256] = {};
    client.isc_sql_interprete(static_cast<short>(sqlcode), sqlcode_text, sizeof sqlcode_text);
    std::printf("duplicate key: %s (SQLCODE %ld, SQLSTATE %s: %s)\n", duplicate_text.c_str(),
                static_cast<long>(sqlcode), sqlstate, sqlcode_text);
    expect(duplicate && session.status[1] == isc_unique_key_violation && sqlcode == -803 &&
               std::strcmp(sqlstate, "23000") == 0,
           "a duplicate key is refused as a unique key violation");
    session.check(client.isc_dsql_free_statement(session.status, &insert, DSQL_drop), "free insert");

    const char update_sql[] = "UPDATE COMUNI SET CAP = '00100' WHERE CODICE = 'H501'";
    // The refused insert undid only itself, so the same transaction can still carry this update.
    session.check(client.isc_dsql_execute_immediate(session.status, &db, &tr, 0, update_sql,
                                                    SQL_DIALECT_V5, nullptr),
                  "update");
    // A successful commit also zeroes tr, which isc_start_multiple needs in order to start a new
    // transaction in it.
    session.check(client.isc_commit_transaction(session.status, &tr), "commit");

    // A second transaction through the block form the variadic one stands for.
    struct TransactionDatabase {
        isc_db_handle *db;
        ISC_LONG tpb_length;
        const char *tpb;
    } teb{&db, sizeof tpb, tpb};
    // isc_start_multiple takes the block as an untyped pointer, so a wrong field order or padding
    // would compile unnoticed without this check.
    AC_ASSERT_TEB_LAYOUT(TransactionDatabase, db, tpb_length, tpb);
    session.check(client.isc_start_multiple(session.status, &tr, 1, &teb), "start multiple");

    isc_stmt_handle count = 0;
    session.check(client.isc_dsql_allocate_statement(session.status, &db, &count), "allocate");
    auto count_out = make_sqlda(1);
    // Passing the output descriptor makes prepare describe the result as well, so the Row can be
    // built right after it. The second select takes the other route, with a separate describe.
    session.check(client.isc_dsql_prepare(session.status, &tr, &count, 0,
                                          "SELECT COUNT(*) FROM COMUNI", SQL_DIALECT_V5,
                                          count_out.get()),
                  "prepare count");
    Row count_row(*count_out);
    // With an output descriptor, execute2 returns the single row directly, with no cursor and no
    // fetch.
    session.check(client.isc_dsql_execute2(session.status, &tr, &count, SQLDA_VERSION1, nullptr,
                                           count_out.get()),
                  "count");
    // Row::text gives the same "2" whether the count arrives as a 32-bit or a 64-bit integer.
    expect(count_row.text(*count_out, 0) == "2", "the table holds 2 rows");
    session.check(client.isc_dsql_free_statement(session.status, &count, DSQL_drop), "free count");

    isc_stmt_handle select = 0;
    session.check(client.isc_dsql_allocate_statement(session.status, &db, &select), "allocate");
    auto out = make_sqlda(5);
    session.check(client.isc_dsql_prepare(
                      session.status, &tr, &select, 0,
                      "SELECT CODICE, PROVINCIA, COMUNE, CAP, PREFISSO FROM COMUNI ORDER BY CODICE",
                      SQL_DIALECT_V5, nullptr),
                  "prepare select");
    session.check(client.isc_dsql_describe(session.status, &select, SQLDA_VERSION1, out.get()),
                  "describe");
    Row row(*out);
    session.check(client.isc_dsql_execute(session.status, &tr, &select, SQLDA_VERSION1, nullptr),
                  "select");
    std::string fetched;
    ISC_STATUS fetch;
    // 0 means a row was delivered, 100 the end of the rows, anything else an error. Each fetch
    // reuses the same buffers, so a row is turned into text before the next one.
    while ((fetch = client.isc_dsql_fetch(session.status, &select, SQLDA_VERSION1, out.get())) == 0) {
        for (short i = 0; i < out->sqld; ++i) fetched += (i ? "|" : "") + row.text(*out, i);
        fetched += "\n";
    }
    if (fetch != 100) session.check(fetch, "fetch");
    std::printf("rows:\n%s", fetched.c_str());
    // The order comes from ORDER BY, not from insertion. 00100 shows the update in place of the
    // inserted 00118, and the missing PREFISSO of F205 must come back as NULL.
    expect(fetched == "F205|MI|Milano|20121|NULL\nH501|RM|Roma|00100|06\n",
           "the select returns the inserted and updated rows, NULL as NULL");
    session.check(client.isc_dsql_free_statement(session.status, &select, DSQL_drop), "free select");

    session.check(client.isc_rollback_transaction(session.status, &tr), "rollback");
    session.check(client.isc_detach_database(session.status, &db), "detach");
    expect(db == 0, "detach clears the handle");
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: client-probe DATABASE PASSWORD\n");
        return 2;
    }
    try {
        // The temporary Client lives until probe returns, which covers the reference that Session
        // keeps to it.
        probe(load_client(L"gds32.dll"), argv[1], argv[2]);
    } catch (const std::exception &error) {
        std::printf("FAIL: %s\n", error.what());
        return 1;
    }
    std::printf("%s\n", failures ? "client probe: FAILED" : "client probe: passed");
    return failures ? 1 : 0;
}
