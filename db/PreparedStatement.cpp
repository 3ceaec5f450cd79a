/*
 * Carries one SQL statement from allocation through prepare, execute and fetch to its release,
 * over the client's C API. The constructor leaves a prepared handle; Execute sends the parameter
 * buffer, and Fetch then reads row after row into a second one. Both buffers are built at first
 * use and kept for later calls.
 */
#include <ibase.h>

#include "db/ClientApi.h"
#include "db/Database.h"
#include "db/PreparedStatement.h"
#include "db/StatusVector.h"
#include "db/Transaction.h"

namespace db {

PreparedStatement::PreparedStatement(Database& database, Transaction& transaction, const std::string& sql,
                                     int dialect)
    : database_(database), connection_(database.ConnectionNumber()) {
    const ClientApi& api = database_.Api();
    StatusVector status(api);
    api.isc_dsql_allocate_statement(status.Vector(), &database_.Handle().value, &handle_);
    status.Check(DatabaseError::Stage::Prepare);
    api.isc_dsql_prepare(status.Vector(), &transaction.Handle().value, &handle_, 0, sql.c_str(),
                         static_cast<unsigned short>(dialect), nullptr);
    if (status.Failed()) {
        // A constructor that throws gets no destructor call, so the allocated handle is dropped
        // here. The second vector takes that call's outcome and leaves the prepare error in status
        // for the Check below.
        StatusVector ignored(api);
        api.isc_dsql_free_statement(ignored.Vector(), &handle_, DSQL_drop);
        status.Check(DatabaseError::Stage::Prepare);
    }
}

PreparedStatement::~PreparedStatement() {
    // After a reconnect Connected() is true again, yet the handle died with its own connection:
    // one made on connection 1 is left alone once the number is 2.
    if (!database_.Connected() || database_.ConnectionNumber() != connection_) return;
    const ClientApi& api = database_.Api();
    StatusVector ignored(api);
    api.isc_dsql_free_statement(ignored.Vector(), &handle_, DSQL_drop);
}

std::vector<Column> PreparedStatement::Columns() {
    const Sqlda output = Describe(database_.Api(), &handle_, false);
    std::vector<Column> columns;
    for (short i = 0; i < output->sqld; ++i) {
        const XSQLVAR& var = output->sqlvar[i];
        const bool aliased = var.aliasname_length > 0;
        std::string name(aliased ? var.aliasname : var.sqlname,
                         static_cast<size_t>(aliased ? var.aliasname_length : var.sqlname_length));
        // The low bit only tells whether NULL is possible: 448 and 449 both become SQL_VARYING
        // (448).
        const int type = var.sqltype & ~1;
        // A text's sqlsubtype holds its character set id in the low byte, its collation's above it.
        const int characterSet = (type == SQL_TEXT || type == SQL_VARYING) ? (var.sqlsubtype & 0xFF) : 0;
        columns.push_back({std::move(name), type, static_cast<unsigned>(var.sqllen), characterSet});
    }
    return columns;
}

TextMessage& PreparedStatement::Parameters() {
    // Later calls return the same object, so values set through it are what Execute sends.
    if (!parameters_) {
        parameters_ = std::make_unique<TextMessage>(database_.Api(), &handle_, TextMessage::Described::Parameters,
                                                    TextMessage::kWin1252);
    }
    return *parameters_;
}

void PreparedStatement::Execute(Transaction& transaction) {
    const ClientApi& api = database_.Api();
    StatusVector status(api);
    api.isc_dsql_execute(status.Vector(), &transaction.Handle().value, &handle_, SQLDA_VERSION1,
                         Parameters().Xsqlda());
    status.Check();
}

std::optional<TextRow> PreparedStatement::Fetch() {
    const ClientApi& api = database_.Api();
    if (!row_) {
        row_ = std::make_unique<TextMessage>(api, &handle_, TextMessage::Described::Columns, TextMessage::kNone);
    }
    StatusVector status(api);
    const ISC_STATUS fetched = api.isc_dsql_fetch(status.Vector(), &handle_, SQLDA_VERSION1, row_->Xsqlda());
    // The end of the rows comes as the return value 100, not as an error, so it is tested before
    // Check.
    if (fetched == 100) return std::nullopt;  // no more rows
    status.Check();
    return row_->Row();
}

}  // namespace db
