#include "db/Transaction.h"

#include <algorithm>

#include <ibase.h>

#include "db/ClientApi.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/ParameterBlock.h"
#include "db/StatusVector.h"

namespace db {

namespace {

// One database's entry of isc_start_multiple's list, laid out as every client reads it.
struct TransactionExistenceBlock {
    isc_db_handle* database;
    int tpbLength;
    const char* tpb;
};
AC_ASSERT_TEB_LAYOUT(TransactionExistenceBlock, database, tpbLength, tpb);

}  // namespace

Transaction::Transaction(Database& database)
    : database_(database), handle_(std::make_unique<TransactionHandle>()) {
    database_.Register(this);
}

Transaction::~Transaction() {
    RollbackIfActive();
    database_.Unregister(this);
}

bool Transaction::Active() const { return handle_->value != 0; }

void Transaction::ReserveForProtectedWrite(const std::string& table) {
    if (std::find(protectedWriteTables_.begin(), protectedWriteTables_.end(), table) == protectedWriteTables_.end()) {
        protectedWriteTables_.push_back(table);
    }
}

void Transaction::Start() {
    if (Active()) throw UsageError("Transaction::Start on an active transaction");
    const ClientApi& api = database_.Api();
    ParameterBlock tpb(isc_tpb_version3);
    tpb.AddTag(isc_tpb_write);
    tpb.AddTag(isc_tpb_read_committed);
    tpb.AddTag(isc_tpb_rec_version);
    if (!protectedWriteTables_.empty()) {
        // Whoever holds a reserved table (another refresh, an application
        // with unsaved changes) usually holds it for longer than any wait
        // worth making the user sit through; and once the tables are ours no
        // other transaction can hold rows of them, so a wait would only ever
        // delay this start.
        tpb.AddTag(isc_tpb_nowait);
        for (const std::string& table : protectedWriteTables_) {
            tpb.AddString(isc_tpb_lock_write, table, "isc_tpb_lock_write");
            tpb.AddTag(isc_tpb_protected);
        }
    } else if (database_.Capabilities().lockTimeout) {
        tpb.AddTag(isc_tpb_wait);
        tpb.AddInt(isc_tpb_lock_timeout, kLockTimeoutSeconds);
    } else {
        // Waiting without a time-out could freeze the window for good.
        tpb.AddTag(isc_tpb_nowait);
    }
    TransactionExistenceBlock teb{&database_.Handle().value, tpb.Length(), tpb.Data()};
    StatusVector status(api);
    api.isc_start_multiple(status.Vector(), &handle_->value, 1, &teb);
    status.Check();
}

void Transaction::RequireActive(const char* call) const {
    if (!Active()) throw UsageError(std::string("Transaction::") + call + " without an active transaction: Start() first");
}

void Transaction::Commit() {
    RequireActive("Commit");
    const ClientApi& api = database_.Api();
    StatusVector status(api);
    api.isc_commit_transaction(status.Vector(), &handle_->value);  // clears the handle on success
    status.Check();
}

void Transaction::Rollback() {
    RequireActive("Rollback");
    const ClientApi& api = database_.Api();
    StatusVector status(api);
    api.isc_rollback_transaction(status.Vector(), &handle_->value);
    // A failure means the server lost the transaction (a dropped connection): it is over anyway.
    handle_->value = 0;
    status.Check();
}

void Transaction::RollbackIfActive() noexcept {
    if (!Active()) return;
    try {
        Rollback();
    } catch (...) {
        // The server rolls back whatever it still holds of a lost transaction.
    }
}

TransactionHandle& Transaction::Handle() const {
    RequireActive("Handle");
    return *handle_;
}

}  // namespace db
