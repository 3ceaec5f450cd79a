#pragma once
// Internal to db/: include <ibase.h> and db/ClientApi.h first, in a .cpp file only.

#include <string>
#include <vector>

#include "db/Sqlda.h"

namespace db {

// The input parameters of a prepared statement with every one sent as text
// (VARCHAR, character set NONE), so the program's bytes reach the table
// unchanged and the server converts where a column isn't text.
class TextMessage {
public:
    // Describes the statement's parameters; raises db::DatabaseError.
    TextMessage(const ClientApi& api, isc_stmt_handle* statement);
    TextMessage(const TextMessage&) = delete;
    TextMessage& operator=(const TextMessage&) = delete;

    unsigned Count() const { return static_cast<unsigned>(lengths_.size()); }
    // NULL when `value` is null or empty. A text longer than its parameter
    // raises the server's truncation error before anything is sent.
    void Set(unsigned index, const std::string* value);

    // What isc_dsql_execute takes: null when there are no parameters.
    const XSQLDA* Parameters() const { return Count() ? sqlda_.get() : nullptr; }

private:
    Sqlda sqlda_;
    std::vector<unsigned> lengths_;
    std::vector<short> nullFlags_;
    std::vector<char> buffer_;
};

}  // namespace db
