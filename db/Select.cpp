#include "db/Select.h"

#include <ibase.h>

#include <cstring>
#include <utility>

#include "db/ClientApi.h"
#include "db/Database.h"
#include "db/Sqlda.h"
#include "db/StatusVector.h"
#include "db/Transaction.h"

namespace db {

namespace {

// A value that isn't text arrives as text of at most this many bytes.
constexpr short kNonTextValueBytes = 64;

// Output values converted by the server to text of character set NONE (the
// bytes as stored), each into a buffer of its own.
class TextOutput {
public:
    explicit TextOutput(db::Sqlda sqlda) : sqlda_(std::move(sqlda)) {
        const auto count = static_cast<size_t>(sqlda_->sqld);
        values_.resize(count);
        nulls_.assign(count, 0);
        for (size_t i = 0; i < count; ++i) {
            XSQLVAR& var = sqlda_->sqlvar[i];
            const int type = var.sqltype & ~1;
            const bool text = type == SQL_TEXT || type == SQL_VARYING;
            const short length = text && var.sqllen > 0 ? var.sqllen : kNonTextValueBytes;
            values_[i].assign(sizeof(short) + static_cast<size_t>(length), '\0');
            var.sqltype = SQL_VARYING + 1;
            var.sqllen = length;
            var.sqlsubtype = 0;
            var.sqlscale = 0;
            var.sqldata = values_[i].data();
            var.sqlind = &nulls_[i];
        }
    }

    XSQLDA* Area() const { return sqlda_.get(); }

    TextRow Row() const {
        TextRow row;
        for (size_t i = 0; i < values_.size(); ++i) {
            if (nulls_[i]) {
                row.emplace_back(std::nullopt);
                continue;
            }
            short length = 0;
            std::memcpy(&length, values_[i].data(), sizeof length);
            row.emplace_back(std::string(values_[i].data() + sizeof length, static_cast<size_t>(length)));
        }
        return row;
    }

private:
    db::Sqlda sqlda_;
    std::vector<std::vector<char>> values_;
    std::vector<short> nulls_;
};

// Room for one row of `columns` values of kOneRowValueBytes, as no statement describes it.
Sqlda OneRowOf(short columns) {
    Sqlda sqlda(columns);
    sqlda->sqld = columns;
    for (short i = 0; i < columns; ++i) {
        sqlda->sqlvar[i].sqltype = SQL_VARYING + 1;
        sqlda->sqlvar[i].sqllen = kOneRowValueBytes;
    }
    return sqlda;
}

}  // namespace

std::vector<TextRow> SelectRows(Database& database, Transaction& transaction, const std::string& sql, int dialect) {
    const ClientApi& api = database.Api();
    StatusVector status(api);
    isc_stmt_handle statement = 0;
    api.isc_dsql_allocate_statement(status.Vector(), &database.Handle().value, &statement);
    status.Check(DatabaseError::Stage::Prepare);
    struct Free {
        const ClientApi& api;
        isc_stmt_handle& statement;
        ~Free() {
            StatusVector ignored(api);
            api.isc_dsql_free_statement(ignored.Vector(), &statement, DSQL_drop);
        }
    } free{api, statement};
    api.isc_dsql_prepare(status.Vector(), &transaction.Handle().value, &statement, 0, sql.c_str(),
                         static_cast<unsigned short>(dialect), nullptr);
    status.Check(DatabaseError::Stage::Prepare);
    TextOutput output(Describe(api, &statement, false));
    api.isc_dsql_execute(status.Vector(), &transaction.Handle().value, &statement, SQLDA_VERSION1, nullptr);
    status.Check();
    std::vector<TextRow> rows;
    for (;;) {
        const ISC_STATUS fetched = api.isc_dsql_fetch(status.Vector(), &statement, SQLDA_VERSION1, output.Area());
        if (fetched == 100) return rows;  // no more rows
        status.Check();
        rows.push_back(output.Row());
    }
}

TextRow SelectOneRow(Database& database, Transaction& transaction, const std::string& sql, short columns,
                     int dialect) {
    const ClientApi& api = database.Api();
    TextOutput output(OneRowOf(columns));
    StatusVector status(api);
    api.isc_dsql_exec_immed2(status.Vector(), &database.Handle().value, &transaction.Handle().value, 0, sql.c_str(),
                             static_cast<unsigned short>(dialect), nullptr, output.Area());
    status.Check();
    return output.Row();
}

std::string QuotedName(const std::string& name) {
    std::string quoted = "\"";
    for (const char c : name) {
        quoted += c;
        if (c == '"') quoted += '"';
    }
    return quoted + "\"";
}

}  // namespace db
