#include "db/Transaction.h"

#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/FirebirdStatus.h"

namespace db {

Transaction::Transaction(Database& database) : database_(database) { database_.Register(this); }

Transaction::~Transaction() {
    EndByDefaultAction();
    database_.Unregister(this);
}

void Transaction::Start() {
    if (Active()) throw UsageError("Transaction::Start on an active transaction");
    Firebird::IAttachment* attachment = database_.Attachment();
    Firebird::IMaster* master = database_.Master();
    StatusWrapper status(master);
    XpbBuilder tpb(master, Firebird::IXpbBuilder::TPB);
    tpb->insertTag(&status, isc_tpb_write);
    tpb->insertTag(&status, isc_tpb_read_committed);
    tpb->insertTag(&status, isc_tpb_rec_version);
    tpb->insertTag(&status, isc_tpb_wait);
    tpb->insertInt(&status, isc_tpb_lock_timeout, kLockTimeoutSeconds);
    handle_ = attachment->startTransaction(&status, tpb.Length(status), tpb.Buffer(status));
}

void Transaction::RequireActive(const char* call) const {
    if (!Active()) throw UsageError(std::string("Transaction::") + call + " without an active transaction: Start() first");
}

void Transaction::CommitRetaining() {
    RequireActive("CommitRetaining");
    StatusWrapper status(database_.Master());
    handle_->commitRetaining(&status);
}

void Transaction::Commit() {
    RequireActive("Commit");
    StatusWrapper status(database_.Master());
    handle_->commit(&status);  // releases the handle on success
    handle_ = nullptr;
}

void Transaction::Rollback() {
    RequireActive("Rollback");
    StatusWrapper status(database_.Master());
    try {
        handle_->rollback(&status);  // releases the handle on success
    } catch (const DatabaseError&) {
        // The server lost the transaction (a dropped connection): it is over anyway.
        handle_->release();
        handle_ = nullptr;
        throw;
    }
    handle_ = nullptr;
}

bool Transaction::EndByDefaultAction() noexcept {
    if (!Active()) return true;
    try {
        Commit();
        return true;
    } catch (...) {
    }
    try {
        Rollback();
    } catch (...) {
    }
    return false;
}

Firebird::ITransaction* Transaction::Handle() const {
    RequireActive("Handle");
    return handle_;
}

}  // namespace db
