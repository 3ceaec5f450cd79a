/*
 * Lays out text values for the client as nullable VARCHARs that share one buffer. Lay fixes the
 * lengths, offsets and pointers; Set and Get then work through them. The XSQLDA points into
 * buffer_ and nullFlags_, so neither vector may be resized after Lay.
 */
#include <ibase.h>

#include <cstring>

#include "db/ClientApi.h"
#include "db/DatabaseError.h"
#include "db/TextMessage.h"

namespace db {

namespace {

std::vector<unsigned> DescribedLengths(const XSQLDA& sqlda) {
    std::vector<unsigned> lengths;
    for (short i = 0; i < sqlda.sqld; ++i) {
        const XSQLVAR& described = sqlda.sqlvar[i];
        // The lowest bit of sqltype only says that the value is nullable, so it is cleared before
        // the comparison.
        const int type = described.sqltype & ~1;
        const bool text = (type == SQL_TEXT || type == SQL_VARYING) && described.sqllen > 0;
        lengths.push_back(text ? static_cast<unsigned>(described.sqllen) : TextMessage::kNonTextLength);
    }
    return lengths;
}

}  // namespace

TextMessage::TextMessage(const ClientApi& api, isc_stmt_handle* statement, Described what, short characterSet)
    : sqlda_(Describe(api, statement, what == Described::Parameters)) {
    // The lengths must be read before Lay overwrites the described types with VARCHAR.
    Lay(DescribedLengths(*sqlda_.get()), characterSet);
}

TextMessage::TextMessage(const std::vector<unsigned>& lengths, short characterSet)
    : sqlda_(static_cast<short>(lengths.size())) {
    // Nothing is described here, so the number of values in use is set by hand.
    sqlda_->sqld = static_cast<short>(lengths.size());
    Lay(lengths, characterSet);
}

void TextMessage::Lay(const std::vector<unsigned>& lengths, short characterSet) {
    lengths_ = lengths;
    const auto count = static_cast<unsigned>(lengths_.size());
    std::vector<size_t> offsets;
    size_t size = 0;
    for (unsigned length : lengths_) {
        offsets.push_back(size);
        // Lengths 5 and 64: the first value needs 2 + 5 = 7 bytes, rounded to 8, so the second
        // starts at offset 8 and the buffer is 74 bytes.
        size += (sizeof(short) + length + 1) & ~size_t{1};  // the next length word on an even byte
    }
    buffer_.assign(size, 0);
    // Each value starts as NULL, so a parameter that is never Set is sent as NULL.
    nullFlags_.assign(count, -1);
    for (unsigned i = 0; i < count; ++i) {
        XSQLVAR& var = sqlda_->sqlvar[i];
        var.sqltype = SQL_VARYING + 1;  // nullable
        var.sqllen = static_cast<short>(lengths_[i]);
        // Whatever the column's character set: the server converts between the two.
        var.sqlsubtype = characterSet;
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
    // This check keeps the copy below inside the value's place; a text of exactly the declared
    // length still fits.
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
    // A VARCHAR is a two-byte length followed by its bytes, with no terminating zero.
    std::memcpy(data, &length, sizeof length);
    std::memcpy(data + sizeof length, value->data(), value->size());
}

std::optional<std::string> TextMessage::Get(unsigned index) const {
    // An empty string from the server comes back as an empty string, not as nullopt, although Set
    // turns an empty text into NULL.
    if (nullFlags_[index] != 0) return std::nullopt;
    const char* data = sqlda_->sqlvar[index].sqldata;
    short length = 0;
    std::memcpy(&length, data, sizeof length);
    return std::string(data + sizeof length, static_cast<size_t>(length));
}

TextRow TextMessage::Row() const {
    TextRow row;
    for (unsigned i = 0; i < Count(); ++i) row.push_back(Get(i));
    return row;
}

}  // namespace db
