/*
 * Turns a failed Firebird call into a db::DatabaseError and lets callers classify it later. The OO
 * API hands its wrapper to checkException after a call; the status vector is then walked once for
 * the ISC codes and once for the SQLSTATE, and both travel in the exception. ConnectionLost and
 * DatabaseUnusable look only at those copied codes, so they need no live connection.
 */
#include "db/FirebirdStatus.h"

#include <string>

#include "db/DatabaseError.h"

namespace db {

namespace {

std::vector<long> CodesOf(const intptr_t* vector) {
    std::vector<long> codes;
    for (const intptr_t* p = vector; *p != isc_arg_end;) {
        const intptr_t kind = *p++;
        if (kind == isc_arg_cstring) {
            // A counted string has two cells after its kind (length, pointer), any other item one;
            // a wrong step would take an argument for a kind.
            p += 2;
            continue;
        }
        if (kind == isc_arg_gds) codes.push_back(static_cast<long>(*p));
        ++p;
    }
    return codes;
}

std::string SqlStateOf(const intptr_t* vector) {
    for (const intptr_t* p = vector; *p != isc_arg_end;) {
        const intptr_t kind = *p++;
        if (kind == isc_arg_cstring) {
            p += 2;
            continue;
        }
        if (kind == isc_arg_sql_state) return reinterpret_cast<const char*>(*p);
        ++p;
    }
    return {};
}

}  // namespace

bool DatabaseError::ConnectionLost() const {
    static constexpr long kLost[] = {isc_network_error, isc_net_read_err,  isc_net_write_err, isc_conn_lost,
                                     isc_lost_db_connection, isc_shutdown, isc_att_shutdown};
    // The telling code may stand behind a more general one, so the whole list is searched, not
    // just IscCode().
    for (long code : iscCodes_) {
        for (long lost : kLost) {
            if (code == lost) return true;
        }
    }
    return false;
}

bool DatabaseError::DatabaseUnusable() const {
    for (long code : iscCodes_) {
        if (code == isc_io_error) return true;
    }
    return ConnectionLost();
}

StatusWrapper::StatusWrapper(Firebird::IMaster* master)
    : BaseStatusWrapper(master->getStatus()), master_(master) {}

StatusWrapper::~StatusWrapper() { status->dispose(); }

void StatusWrapper::checkException(StatusWrapper* wrapper) {
    // A vector holding only warnings doesn't throw.
    if (!wrapper->dirty || !(wrapper->getState() & Firebird::IStatus::STATE_ERRORS)) return;
    const intptr_t* vector = wrapper->getErrors();
    char text[2048] = {};
    wrapper->master_->getUtilInterface()->formatStatus(text, sizeof text - 1, wrapper->status);
    std::vector<long> codes = CodesOf(vector);
    std::string sqlState = SqlStateOf(vector);
    // Clearing comes after the codes and SQLSTATE are copied, since both are read from the vector
    // it resets.
    wrapper->clearException();
    throw DatabaseError(text, std::move(codes), std::move(sqlState));
}

XpbBuilder::XpbBuilder(Firebird::IMaster* master, unsigned kind) {
    StatusWrapper status(master);
    // If this throws, the destructor doesn't run, so the unset builder_ is never disposed.
    builder_ = master->getUtilInterface()->getXpbBuilder(&status, kind, nullptr, 0);
}

XpbBuilder::~XpbBuilder() { builder_->dispose(); }

unsigned XpbBuilder::Length(StatusWrapper& status) const { return builder_->getBufferLength(&status); }

const unsigned char* XpbBuilder::Buffer(StatusWrapper& status) const { return builder_->getBuffer(&status); }

}  // namespace db
