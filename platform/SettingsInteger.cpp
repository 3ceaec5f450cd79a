#include "platform/SettingsInteger.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The 32-bit pattern as a signed value, without relying on the
// implementation-defined narrowing of C++17.
int32_t FromPattern(uint32_t pattern) {
    if (pattern <= 0x7FFFFFFFu) return static_cast<int32_t>(pattern);
    return static_cast<int32_t>(static_cast<int64_t>(pattern) - 0x100000000LL);
}

}  // namespace

int32_t ParseSettingsInteger(std::string_view text, int32_t fallback) noexcept {
    size_t pos = 0;
    while (pos < text.size() && IsBlank(text[pos])) ++pos;

    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }

    std::string_view rest = text.substr(pos);
    size_t hexDigitsAt = 0;
    if (!rest.empty() && (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X')) {
        hexDigitsAt = 1;
    } else if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) {
        hexDigitsAt = 2;
    }

    if (hexDigitsAt != 0) {
        std::string_view digits = rest.substr(hexDigitsAt);
        // Up to 8 digits, leading zeros included: a longer number is no 32-bit pattern.
        if (digits.empty() || digits.size() > 8) return fallback;
        uint64_t pattern = 0;
        for (char c : digits) {
            int digit = HexDigitValue(c);
            if (digit < 0) return fallback;
            pattern = pattern * 16 + static_cast<uint64_t>(digit);
        }
        uint32_t bits = static_cast<uint32_t>(pattern);
        if (negative) bits = 0u - bits;
        return FromPattern(bits);
    }

    if (rest.empty()) return fallback;
    // The magnitude of INT32_MIN; the limit is checked as digits arrive so a
    // long run of digits can't overflow the accumulator.
    const uint64_t limit = negative ? 0x80000000u : 0x7FFFFFFFu;
    uint64_t magnitude = 0;
    for (char c : rest) {
        if (c < '0' || c > '9') return fallback;
        magnitude = magnitude * 10 + static_cast<uint64_t>(c - '0');
        if (magnitude > limit) return fallback;
    }
    uint32_t bits = static_cast<uint32_t>(magnitude);
    if (negative) bits = 0u - bits;
    return FromPattern(bits);
}
