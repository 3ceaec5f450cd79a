/*
 * Allocates a zeroed XSQLDA and has the client describe a statement into it, with a larger one
 * when the first is too small.
 */
#include <ibase.h>

#include <new>

#include "db/ClientApi.h"
#include "db/Sqlda.h"
#include "db/StatusVector.h"

namespace db {

Sqlda::Sqlda(short count) {
    const short room = count > 0 ? count : 1;
    sqlda_.reset(static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(room))));
    if (!sqlda_) throw std::bad_alloc();
    sqlda_->version = SQLDA_VERSION1;
    sqlda_->sqln = room;
}

Sqlda Describe(const ClientApi& api, isc_stmt_handle* statement, bool bind) {
    const auto describe = bind ? api.isc_dsql_describe_bind : api.isc_dsql_describe;
    Sqlda sqlda(8);
    for (;;) {
        StatusVector status(api);
        describe(status.Vector(), statement, SQLDA_VERSION1, sqlda.get());
        status.Check();
        // sqld is what the statement has, sqln what fits: 12 columns fail against 8, then return
        // on the second pass.
        if (sqlda->sqld <= sqlda->sqln) return sqlda;
        sqlda = Sqlda(sqlda->sqld);  // too few places: describe again into enough
    }
}

}  // namespace db
