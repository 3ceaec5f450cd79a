#include "db/FirebirdStatus.h"

#include <string>

#include "db/DatabaseError.h"

namespace db {

namespace {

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

StatusWrapper::StatusWrapper(Firebird::IMaster* master)
    : BaseStatusWrapper(master->getStatus()), master_(master) {}

StatusWrapper::~StatusWrapper() { status->dispose(); }

void StatusWrapper::checkException(StatusWrapper* wrapper) {
    if (!wrapper->dirty || !(wrapper->getState() & Firebird::IStatus::STATE_ERRORS)) return;
    const intptr_t* vector = wrapper->getErrors();
    char text[2048] = {};
    wrapper->master_->getUtilInterface()->formatStatus(text, sizeof text - 1, wrapper->status);
    const long code = (vector[0] == isc_arg_gds) ? static_cast<long>(vector[1]) : 0;
    std::string sqlState = SqlStateOf(vector);
    wrapper->clearException();
    throw DatabaseError(text, code, std::move(sqlState));
}

XpbBuilder::XpbBuilder(Firebird::IMaster* master, unsigned kind) {
    StatusWrapper status(master);
    builder_ = master->getUtilInterface()->getXpbBuilder(&status, kind, nullptr, 0);
}

XpbBuilder::~XpbBuilder() { builder_->dispose(); }

unsigned XpbBuilder::Length(StatusWrapper& status) const { return builder_->getBufferLength(&status); }

const unsigned char* XpbBuilder::Buffer(StatusWrapper& status) const { return builder_->getBuffer(&status); }

}  // namespace db
