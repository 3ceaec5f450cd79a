#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace db {

// Records of text values packed into long texts, the way many rows cross the
// network in one statement: as an EXECUTE BLOCK's text parameters, or as the
// texts it returns. Each value is its length, written in decimal in a fixed
// number of digits (its field's), then its bytes; a record is its values in
// order, and a text holds whole records only. The texts are single-byte
// (WIN1252 or NONE): a character is a byte.
//
// Both ends speak it: the program with Packer and Unpacker, the server with
// the statements' fragments below (ReadValueSql decodes a value inside a
// block, ValueSql encodes one for the answer). Every fragment needs only
// SUBSTRING, CHAR_LENGTH and CAST, which every server with EXECUTE BLOCK has.
namespace packed {

// The longest VARCHAR the server takes: the most a text holds.
constexpr std::size_t kTextBytes = 32765;

// "VARCHAR(bytes) CHARACTER SET WIN1252", the program's character set.
std::string TextType(std::size_t bytes);
// The digits a value of up to `longest` bytes needs for its length (1 for 0 to 9).
unsigned DigitsFor(std::size_t longest);
// The most bytes a value of `digits` digits carries.
std::size_t Longest(unsigned digits);

// Packs records into texts of at most `textBytes` each.
class Packer {
public:
    explicit Packer(std::vector<unsigned> digits, std::size_t textBytes = kTextBytes);

    // Appends a record of one value per field; false, and nothing appended,
    // when a value is longer than its field carries.
    bool Add(const std::vector<std::string>& values);
    // The texts so far, in order; none before the first record.
    const std::vector<std::string>& Texts() const { return texts_; }
    std::size_t Records() const { return records_; }

private:
    std::vector<unsigned> digits_;
    std::size_t textBytes_;
    std::vector<std::string> texts_;
    std::size_t records_ = 0;
};

// Reads the records of one text back.
class Unpacker {
public:
    Unpacker(const std::string& text, std::vector<unsigned> digits);

    // The next record into `values`; false after the last one, or when the
    // text doesn't read as records of these fields (then Failed()).
    bool Next(std::vector<std::string>& values);
    bool Failed() const { return failed_; }

private:
    std::string text_;
    std::vector<unsigned> digits_;
    std::size_t at_ = 0;
    bool failed_ = false;
};

// PSQL that reads the value at position `at` (1-based, an INTEGER variable)
// of text variable `text` into variable `into`, and moves `at` past it. An
// empty value reads as NULL when `emptyIsNull`, as '' otherwise. Needs an
// INTEGER variable `length` of the block's own.
std::string ReadValueSql(const std::string& text, const std::string& at, const std::string& into, unsigned digits,
                         bool emptyIsNull, const std::string& length, const std::string& indent);
// A PSQL expression: the text expression `value` as a packed value of
// `digits` digits (its length at most Longest(digits)).
std::string ValueSql(const std::string& value, unsigned digits);

}  // namespace packed

}  // namespace db
