/*
 * Writes and reads length-prefixed values, in C++ through Packer and Unpacker and in SQL through
 * generated fragments. No separator stands between values or records, so both ends must use the
 * same digit counts in the same field order. Packer spreads records over several texts, while an
 * Unpacker walks one text, keeping its position between calls.
 */
#include "db/PackedText.h"

#include <algorithm>

#include "db/Database.h"
#include "db/DatabaseError.h"

namespace db::packed {

std::string TextType(std::size_t bytes) {
    return "VARCHAR(" + std::to_string(bytes) + ") CHARACTER SET " + Database::kCharacterSet;
}

unsigned DigitsFor(std::size_t longest) { return static_cast<unsigned>(std::to_string(longest).size()); }

std::size_t Longest(unsigned digits) {
    std::size_t longest = 1;
    for (unsigned i = 0; i < digits; ++i) longest *= 10;
    return longest - 1;
}

Packer::Packer(std::vector<unsigned> digits, std::size_t textBytes)
    : digits_(std::move(digits)), textBytes_(textBytes) {}

// The size checks come before texts_ is touched, so a refused record leaves no trace; one longer
// than a whole text is refused too. With digits {2, 1}, the values "abc" and "" become "03abc0".
bool Packer::Add(const std::vector<std::string>& values) {
    if (values.size() != digits_.size()) throw UsageError("packed::Packer::Add: one value per field");
    std::string record;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (values[i].size() > Longest(digits_[i])) return false;
        const std::string length = std::to_string(values[i].size());
        record.append(digits_[i] - length.size(), '0').append(length).append(values[i]);
    }
    if (record.size() > textBytes_) return false;
    if (texts_.empty() || texts_.back().size() + record.size() > textBytes_) texts_.emplace_back();
    texts_.back() += record;
    ++records_;
    return true;
}

Unpacker::Unpacker(const std::string& text, std::vector<unsigned> digits) : text_(text), digits_(std::move(digits)) {}

bool Unpacker::Next(std::vector<std::string>& values) {
    // The end is normal only between records: running out inside one sets failed_, which stops
    // later calls.
    if (failed_ || at_ == text_.size()) return false;
    values.assign(digits_.size(), std::string());
    for (std::size_t i = 0; i < digits_.size(); ++i) {
        const unsigned digits = digits_[i];
        // Checked before std::stoul, which would skip blanks or accept a sign.
        if (at_ + digits > text_.size() ||
            !std::all_of(text_.begin() + static_cast<std::ptrdiff_t>(at_),
                         text_.begin() + static_cast<std::ptrdiff_t>(at_ + digits),
                         [](char c) { return c >= '0' && c <= '9'; })) {
            failed_ = true;
            return false;
        }
        const std::size_t length = std::stoul(text_.substr(at_, digits));
        if (at_ + digits + length > text_.size()) {
            failed_ = true;
            return false;
        }
        values[i] = text_.substr(at_ + digits, length);
        at_ += digits + length;
    }
    return true;
}

std::string ReadValueSql(const std::string& text, const std::string& at, const std::string& into, unsigned digits,
                         bool emptyIsNull, const std::string& length, const std::string& indent) {
    const std::string d = std::to_string(digits);
    // The position moves last because the value's SUBSTRING still needs the old one. For "003abc"
    // with 3 digits and position 1, the value is read from 4 for 3, and the position becomes 7.
    return indent + length + " = CAST(SUBSTRING(" + text + " FROM " + at + " FOR " + d + ") AS INTEGER);\n" + indent +
           (emptyIsNull ? "IF (" + length + " = 0) THEN " + into + " = NULL; ELSE " : "") + into + " = SUBSTRING(" +
           text + " FROM " + at + " + " + d + " FOR " + length + ");\n" + indent + at + " = " + at + " + " + d +
           " + " + length + ";\n";
}

std::string ValueSql(const std::string& value, unsigned digits) {
    // 10^digits + length, less its leading 1: the length in exactly `digits`
    // digits. The sum cast to INTEGER: SQL dialect 1 adds integers as DOUBLE
    // PRECISION, which would write "1003.000000000000".
    const std::string power = std::to_string(Longest(digits) + 1);
    // For "abc" and 3 digits, 1000 + 3 gives "1003", its part from position 2 is "003", and the
    // result is "003abc". A NULL value makes the whole expression NULL.
    return "SUBSTRING(CAST(CAST(" + power + " + CHAR_LENGTH(" + value + ") AS INTEGER) AS VARCHAR(" +
           std::to_string(digits + 1) + ")) FROM 2 FOR " + std::to_string(digits) + ") || " + value;
}

}  // namespace db::packed
