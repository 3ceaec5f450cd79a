#pragma once
// Internal to db/: include <ibase.h> and db/ClientApi.h first, in a .cpp file only.

#include <cstdlib>
#include <memory>

namespace db {

// An XSQLDA (version 1, which every client since InterBase 6 reads) with room
// for `count` variables, zeroed; freed when the owner goes.
class Sqlda {
public:
    explicit Sqlda(short count);
    XSQLDA* get() const { return sqlda_.get(); }
    XSQLDA* operator->() const { return sqlda_.get(); }

private:
    struct Free {
        void operator()(XSQLDA* sqlda) const { std::free(sqlda); }
    };
    std::unique_ptr<XSQLDA, Free> sqlda_;
};

// A prepared statement's input parameters (`bind`) or output columns,
// described into an XSQLDA that holds them all. Raises db::DatabaseError.
Sqlda Describe(const ClientApi& api, isc_stmt_handle* statement, bool bind);

}  // namespace db
