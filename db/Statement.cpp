/*
 * Runs SQL text in a single client call, inside the caller's database and transaction, and turns a
 * reported failure into an exception.
 */
#include "db/Statement.h"

#include <ibase.h>

#include "db/ClientApi.h"
#include "db/Database.h"
#include "db/StatusVector.h"
#include "db/TextMessage.h"
#include "db/Transaction.h"

namespace db {

Statement::Statement(Database& database, Transaction& transaction, int dialect)
    : database_(database),
      transaction_(transaction),
      dialect_(static_cast<unsigned short>(dialect)) {}

void Statement::ExecQuery() {
    const ClientApi& api = database_.Api();
    StatusVector status(api);
    // The length of 0 tells the client that the text ends at its zero byte.
    api.isc_dsql_execute_immediate(status.Vector(), &database_.Handle().value, &transaction_.Handle().value, 0,
                                   sql_.c_str(), dialect_, nullptr);
    status.Check();
}

void Statement::ExecQuery(const TextMessage& parameters, TextMessage& row) {
    const ClientApi& api = database_.Api();
    StatusVector status(api);
    // Xsqlda() is null for a message without values, so a text without markers passes no input
    // descriptor.
    api.isc_dsql_exec_immed2(status.Vector(), &database_.Handle().value, &transaction_.Handle().value, 0,
                             sql_.c_str(), dialect_, parameters.Xsqlda(), row.Xsqlda());
    status.Check();
}

}  // namespace db
