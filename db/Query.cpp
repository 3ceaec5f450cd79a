#include "db/Query.h"

#include <ibase.h>

#include <cstring>

#include "db/ClientApi.h"
#include "db/Database.h"
#include "db/PreparedStatement.h"
#include "db/Sqlda.h"
#include "db/Transaction.h"

namespace db {

namespace {
// Room for any number, date or time the server writes as text.
constexpr short kNonTextColumnLength = 64;
}  // namespace

// The prepared select and the buffers its rows are fetched into: every column
// asked for as a VARCHAR, which the server converts each value to.
struct Query::Cursor {
    Cursor(Database& database, Transaction& transaction, const std::string& sql)
        : statement(database, transaction, sql), output(statement.DescribeOutput()) {}

    PreparedStatement statement;
    Sqlda output;
    std::vector<short> nullFlags;
    std::vector<char> buffer;
};

Query::Query(Database& database, Transaction& transaction, const std::string& sql)
    : cursor_(std::make_unique<Cursor>(database, transaction, sql)) {
    columns_ = cursor_->statement.Columns();
    XSQLDA* output = cursor_->output.get();
    const auto count = static_cast<size_t>(output->sqld);
    std::vector<size_t> offsets;
    size_t size = 0;
    for (size_t i = 0; i < count; ++i) {
        XSQLVAR& var = output->sqlvar[i];
        const bool text = columns_[i].IsText();
        var.sqllen = text ? var.sqllen : kNonTextColumnLength;
        // A text column keeps its character set; any other becomes plain text.
        if (!text) var.sqlsubtype = 0;
        var.sqltype = SQL_VARYING + 1;
        var.sqlscale = 0;
        offsets.push_back(size);
        size += (sizeof(short) + static_cast<size_t>(var.sqllen) + 1) & ~size_t{1};  // length words on even bytes
    }
    cursor_->buffer.assign(size, 0);
    cursor_->nullFlags.assign(count, 0);
    for (size_t i = 0; i < count; ++i) {
        output->sqlvar[i].sqldata = cursor_->buffer.data() + offsets[i];
        output->sqlvar[i].sqlind = &cursor_->nullFlags[i];
    }
    cursor_->statement.Execute(transaction);
}

Query::~Query() = default;

bool Query::Next() {
    row_.clear();
    if (!cursor_->statement.Fetch(cursor_->output.get())) return false;
    const XSQLDA* output = cursor_->output.get();
    for (short i = 0; i < output->sqld; ++i) {
        const XSQLVAR& var = output->sqlvar[i];
        if (*var.sqlind < 0) {
            row_.emplace_back();
            continue;
        }
        unsigned short length = 0;
        std::memcpy(&length, var.sqldata, sizeof length);
        row_.emplace_back(std::string(var.sqldata + sizeof length, length));
    }
    return true;
}

}  // namespace db
