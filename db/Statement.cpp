#include "db/Statement.h"

#include "db/Database.h"
#include "db/FirebirdStatus.h"
#include "db/Transaction.h"

namespace db {

Statement::Statement(Database& database, Transaction& transaction)
    : database_(database), transaction_(transaction) {}

void Statement::ExecQuery() {
    StatusWrapper status(database_.Master());
    database_.Attachment()->execute(&status, transaction_.Handle(), 0, sql_.c_str(), Database::kSqlDialect,
                                    nullptr, nullptr, nullptr, nullptr);
}

}  // namespace db
