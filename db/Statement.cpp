#include "db/Statement.h"

#include <ibase.h>

#include "db/ClientApi.h"
#include "db/Database.h"
#include "db/StatusVector.h"
#include "db/TextMessage.h"
#include "db/Transaction.h"

namespace db {

Statement::Statement(Database& database, Transaction& transaction)
    : database_(database), transaction_(transaction) {}

void Statement::ExecQuery() {
    const ClientApi& api = database_.Api();
    StatusVector status(api);
    api.isc_dsql_execute_immediate(status.Vector(), &database_.Handle().value, &transaction_.Handle().value, 0,
                                   sql_.c_str(), Database::kSqlDialect, nullptr);
    status.Check();
}

void Statement::ExecQuery(const TextMessage& parameters, TextMessage& row) {
    const ClientApi& api = database_.Api();
    StatusVector status(api);
    api.isc_dsql_exec_immed2(status.Vector(), &database_.Handle().value, &transaction_.Handle().value, 0,
                             sql_.c_str(), Database::kSqlDialect, parameters.Xsqlda(), row.Xsqlda());
    status.Check();
}

}  // namespace db
