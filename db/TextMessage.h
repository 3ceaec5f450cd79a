#pragma once
// Internal to db/.

#include <string>
#include <vector>

namespace Firebird {
class IMaster;
class IMessageMetadata;
class IStatement;
}  // namespace Firebird

namespace db {

// The input message of a prepared statement with every parameter sent as text
// (VARCHAR, character set NONE), so the program's bytes reach the table
// unchanged and the server converts where a column isn't text.
class TextMessage {
public:
    TextMessage(Firebird::IMaster* master, Firebird::IStatement* statement);
    ~TextMessage();
    TextMessage(const TextMessage&) = delete;
    TextMessage& operator=(const TextMessage&) = delete;

    unsigned Count() const { return static_cast<unsigned>(offsets_.size()); }
    // NULL when `value` is null or empty. A text longer than its parameter
    // raises the server's truncation error before anything is sent.
    void Set(unsigned index, const std::string* value);

    Firebird::IMessageMetadata* Metadata() const { return metadata_; }
    unsigned char* Buffer() { return buffer_.data(); }

private:
    Firebird::IMessageMetadata* metadata_ = nullptr;
    std::vector<unsigned> offsets_;
    std::vector<unsigned> nullOffsets_;
    std::vector<unsigned> lengths_;
    std::vector<unsigned char> buffer_;
};

}  // namespace db
