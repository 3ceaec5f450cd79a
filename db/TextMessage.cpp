#include "db/TextMessage.h"

#include <cstring>

#include "db/DatabaseError.h"
#include "db/FirebirdStatus.h"

namespace db {

namespace {
// A parameter that isn't text still receives text; the server converts it.
constexpr unsigned kNonTextParameterLength = 64;
}  // namespace

TextMessage::TextMessage(Firebird::IMaster* master, Firebird::IStatement* statement) {
    StatusWrapper status(master);
    Ref<Firebird::IMessageMetadata> described(statement->getInputMetadata(&status));
    Ref<Firebird::IMetadataBuilder> builder(described->getBuilder(&status));
    const unsigned count = described->getCount(&status);
    for (unsigned i = 0; i < count; ++i) {
        const unsigned type = described->getType(&status, i);
        const bool text = (type == SQL_TEXT || type == SQL_VARYING);
        const unsigned length = text ? described->getLength(&status, i) : kNonTextParameterLength;
        builder->setType(&status, i, SQL_VARYING);
        builder->setLength(&status, i, length);
        builder->setCharSet(&status, i, 0);  // NONE: bytes pass unchanged
        builder->setScale(&status, i, 0);
        lengths_.push_back(length);
    }
    metadata_ = builder->getMetadata(&status);
    for (unsigned i = 0; i < count; ++i) {
        offsets_.push_back(metadata_->getOffset(&status, i));
        nullOffsets_.push_back(metadata_->getNullOffset(&status, i));
    }
    buffer_.assign(metadata_->getMessageLength(&status), 0);
}

TextMessage::~TextMessage() {
    if (metadata_) metadata_->release();
}

void TextMessage::Set(unsigned index, const std::string* value) {
    auto* isNull = reinterpret_cast<short*>(&buffer_[nullOffsets_[index]]);
    if (!value || value->empty()) {
        *isNull = -1;
        return;
    }
    if (value->size() > lengths_[index]) {
        // As the server words it, so every refused row reads alike.
        throw DatabaseError("arithmetic exception, numeric overflow, or string truncation\n"
                            "-string right truncation\n-expected length " +
                                std::to_string(lengths_[index]) + ", actual " + std::to_string(value->size()),
                            {isc_arith_except, isc_string_truncation}, "22001");
    }
    *isNull = 0;
    const auto length = static_cast<unsigned short>(value->size());
    std::memcpy(&buffer_[offsets_[index]], &length, sizeof length);
    std::memcpy(&buffer_[offsets_[index] + sizeof length], value->data(), value->size());
}

}  // namespace db
