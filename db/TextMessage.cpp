#include <ibase.h>

#include <cstring>

#include "db/ClientApi.h"
#include "db/DatabaseError.h"
#include "db/TextMessage.h"

namespace db {

namespace {
// A parameter that isn't text still receives text; the server converts it.
constexpr unsigned kNonTextParameterLength = 64;
}  // namespace

TextMessage::TextMessage(const ClientApi& api, isc_stmt_handle* statement)
    : sqlda_(Describe(api, statement, true)) {
    const auto count = static_cast<unsigned>(sqlda_->sqld);
    std::vector<size_t> offsets;
    size_t size = 0;
    for (unsigned i = 0; i < count; ++i) {
        const XSQLVAR& described = sqlda_->sqlvar[i];
        const int type = described.sqltype & ~1;
        const bool text = (type == SQL_TEXT || type == SQL_VARYING);
        const unsigned length = text ? static_cast<unsigned>(described.sqllen) : kNonTextParameterLength;
        lengths_.push_back(length);
        offsets.push_back(size);
        size += (sizeof(short) + length + 1) & ~size_t{1};  // the next length word on an even byte
    }
    buffer_.assign(size, 0);
    nullFlags_.assign(count, -1);
    for (unsigned i = 0; i < count; ++i) {
        XSQLVAR& var = sqlda_->sqlvar[i];
        var.sqltype = SQL_VARYING + 1;  // nullable
        var.sqllen = static_cast<short>(lengths_[i]);
        var.sqlsubtype = 0;  // character set NONE: bytes pass unchanged
        var.sqlscale = 0;
        var.sqldata = buffer_.data() + offsets[i];
        var.sqlind = &nullFlags_[i];
    }
}

void TextMessage::Set(unsigned index, const std::string* value) {
    if (!value || value->empty()) {
        nullFlags_[index] = -1;
        return;
    }
    if (value->size() > lengths_[index]) {
        // As the server words it, so every refused row reads alike.
        throw DatabaseError("arithmetic exception, numeric overflow, or string truncation\n"
                            "-string right truncation\n-expected length " +
                                std::to_string(lengths_[index]) + ", actual " + std::to_string(value->size()),
                            {isc_arith_except, isc_string_truncation}, "22001", -802);
    }
    nullFlags_[index] = 0;
    char* data = sqlda_->sqlvar[index].sqldata;
    const auto length = static_cast<short>(value->size());
    std::memcpy(data, &length, sizeof length);
    std::memcpy(data + sizeof length, value->data(), value->size());
}

}  // namespace db
