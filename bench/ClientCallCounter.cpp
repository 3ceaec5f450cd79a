#include "ClientCallCounter.h"

#include <ibase.h>

#include <chrono>
#include <stdexcept>

#include "fixtures/DelayProxy.h"
#include "db/ClientApi.h"
#include "db/ClientLibrary.h"

namespace {

// The functions as they were before the wrappers went in. A wrapper has to call through this copy:
// through the table it would call itself without end.
db::ClientApi real;
// The table holds plain function pointers, so the wrappers can't capture anything and find their
// counter here. Null while no counter is in place.
ClientCallCounter* active = nullptr;

db::ClientApi& Table() {
    // The library's own table, which the layer reads at every call: not a
    // const object, only handed out as one.
    return const_cast<db::ClientApi&>(db::ClientLibrary::Default().Api());
}

// The proxy's counters are read outside the timed span, so reading them adds nothing to the
// seconds. They are running totals: 10 turns before and 12 after charge 2 to this call. `call`
// must return a value, which is passed on unchanged.
template <typename Call>
auto Counted(const char* function, const std::string& statement, Call call) {
    const ClientCallCounter::Traffic before = active->Now();
    const auto start = std::chrono::steady_clock::now();
    auto result = call();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const ClientCallCounter::Traffic after = active->Now();
    active->Add(function, statement,
                {after.turns - before.turns, after.waits - before.waits, after.clientBytes - before.clientBytes,
                 after.serverBytes - before.serverBytes},
                seconds);
    return result;
}

// Looks up the handle's value, not its address, so it must run before the real call: dropping a
// statement sets its handle to zero. A handle with no recorded prepare gives an empty name.
std::string PreparedFor(const isc_stmt_handle* handle) {
    const auto found = active->prepared.find(handle ? static_cast<unsigned long>(*handle) : 0);
    return found == active->prepared.end() ? std::string() : found->second;
}

}  // namespace

ClientCallCounter::ClientCallCounter(const DelayProxy& proxy, StatementNamer nameStatement)
    : proxy_(proxy), nameStatement_(std::move(nameStatement)) {
    // Thrown before the table is touched. The destructor doesn't run for an object whose
    // constructor throws, so the first counter's wrappers stay in place.
    if (active) throw std::logic_error("one ClientCallCounter at a time");
    db::ClientApi& table = Table();
    // The copy must be taken before the first wrapper is stored, or `real` would hold wrappers.
    real = table;
    active = this;
#define AC_COUNT_CALLS(name) \
    table.name = [](auto... arguments) { return Counted(#name, "", [&] { return real.name(arguments...); }); };
    // Gives each listed function a wrapper with an empty statement name. It has to come before the
    // assignments below, which replace some of these wrappers with ones that know their statement.
    AC_REQUIRED_CLIENT_FUNCTIONS(AC_COUNT_CALLS)
#undef AC_COUNT_CALLS
    // The calls that serve a statement, told apart by it.
    table.isc_dsql_prepare = [](ISC_STATUS* status, isc_tr_handle* transaction, isc_stmt_handle* handle,
                                unsigned short length, const ISC_SCHAR* sql, unsigned short dialect, XSQLDA* sqlda) {
        const std::string statement = active->StatementName(sql);
        // Recorded before the call, so the prepare itself is counted under its statement. When a
        // handle's value is used again, the new name replaces the old one.
        active->prepared[static_cast<unsigned long>(*handle)] = statement;
        return Counted("isc_dsql_prepare", statement,
                       [&] { return real.isc_dsql_prepare(status, transaction, handle, length, sql, dialect, sqlda); });
    };
    table.isc_dsql_execute = [](ISC_STATUS* status, isc_tr_handle* transaction, isc_stmt_handle* handle,
                                unsigned short version, const XSQLDA* sqlda) {
        return Counted("isc_dsql_execute", PreparedFor(handle),
                       [&] { return real.isc_dsql_execute(status, transaction, handle, version, sqlda); });
    };
    table.isc_dsql_fetch = [](ISC_STATUS* status, isc_stmt_handle* handle, unsigned short version,
                              const XSQLDA* sqlda) {
        return Counted("isc_dsql_fetch", PreparedFor(handle),
                       [&] { return real.isc_dsql_fetch(status, handle, version, sqlda); });
    };
    table.isc_dsql_free_statement = [](ISC_STATUS* status, isc_stmt_handle* handle, unsigned short option) {
        return Counted("isc_dsql_free_statement", PreparedFor(handle),
                       [&] { return real.isc_dsql_free_statement(status, handle, option); });
    };
    table.isc_dsql_execute_immediate = [](ISC_STATUS* status, isc_db_handle* database, isc_tr_handle* transaction,
                                          unsigned short length, const ISC_SCHAR* sql, unsigned short dialect,
                                          const XSQLDA* sqlda) {
        // There is no statement handle here, so the name comes straight from the SQL text.
        return Counted("isc_dsql_execute_immediate", active->StatementName(sql), [&] {
            return real.isc_dsql_execute_immediate(status, database, transaction, length, sql, dialect, sqlda);
        });
    };
    table.isc_dsql_exec_immed2 = [](ISC_STATUS* status, isc_db_handle* database, isc_tr_handle* transaction,
                                    unsigned short length, const ISC_SCHAR* sql, unsigned short dialect,
                                    const XSQLDA* in, const XSQLDA* out) {
        return Counted("isc_dsql_exec_immed2", active->StatementName(sql), [&] {
            return real.isc_dsql_exec_immed2(status, database, transaction, length, sql, dialect, in, out);
        });
    };
}

ClientCallCounter::~ClientCallCounter() {
    Table() = real;
    active = nullptr;
}

void ClientCallCounter::Clear() {
    steps_.clear();
    // A statement prepared before Clear and executed after it is counted under an empty name.
    prepared.clear();
}

// Adds one call to the step with the same function and statement, or starts a new step at the end,
// so steps stay in the order of their first call. Two executes of one insert with 1 turn each give
// one step with 2 calls and 2 turns.
void ClientCallCounter::Add(const char* function, const std::string& statement, const Traffic& during,
                            double seconds) {
    auto step = steps_.begin();
    while (step != steps_.end() && (step->function != function || step->statement != statement)) ++step;
    // Continues with the iterator that insert returns, since inserting may invalidate the old one.
    if (step == steps_.end()) step = steps_.insert(steps_.end(), Figures{function, statement});
    ++step->calls;
    step->turns += during.turns;
    step->roundTrips += during.waits;
    step->bytesSent += during.clientBytes;
    step->bytesReceived += during.serverBytes;
    step->seconds += seconds;
}

std::string ClientCallCounter::StatementName(const char* sql) const { return sql ? nameStatement_(sql) : ""; }

ClientCallCounter::Traffic ClientCallCounter::Now() const {
    // The values are matched to Traffic's fields by position: turns, waits, client bytes, server
    // bytes.
    return {proxy_.Requests(), proxy_.Answers(), proxy_.ClientBytes(), proxy_.ServerBytes()};
}
