#pragma once
// Internal to db/: the one path every client call's status takes. Include
// <ibase.h> and db/ClientApi.h first, in a .cpp file only.

#include <string>

#include "db/DatabaseError.h"

namespace db {

struct ClientApi;

// The status vector of client calls. Pass Vector() to a call, then Check():
// an error becomes db::DatabaseError with the client's text of every line.
class StatusVector {
public:
    explicit StatusVector(const ClientApi& api) : api_(api) {}
    StatusVector(const StatusVector&) = delete;
    StatusVector& operator=(const StatusVector&) = delete;

    ISC_STATUS* Vector() { return vector_; }
    bool Failed() const { return vector_[0] == 1 && vector_[1] != 0; }
    // Raises the error the last call reported, if any.
    void Check(DatabaseError::Stage stage = DatabaseError::Stage::Other) const;

private:
    const ClientApi& api_;
    ISC_STATUS_ARRAY vector_ = {};
};

// The client's text of a status vector as the program's text: every line,
// whole, the lines after the first each begun with "-"; what a line quotes
// from the server read in the server's encoding (ProgramTextFromServerText).
std::string StatusText(const ClientApi& api, const ISC_STATUS* vector);

}  // namespace db
