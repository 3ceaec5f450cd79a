#pragma once

#include <cstdint>
#include <string_view>

// The one rule by which every settings integer is read, on every system:
// optional leading blanks (spaces, tabs), an optional "+" or "-", then either
// decimal digits, or hexadecimal digits after "$", "x", "X", "0x" or "0X".
// Anything after the number, blanks included, makes the text non-numeric.
//
// - A hexadecimal number of up to 8 digits is a 32-bit pattern: "FFFFFFFF" is
//   -1. More digits, leading zeros included ("$000000002"), are not a number.
// - A sign applies to the pattern with 32-bit wrap-around: "-$10" is -16 and
//   "-$FFFFFFFF" is 1.
// - A decimal number outside the signed 32-bit range is not a number.
//
// Returns `fallback` for empty or non-numeric text. Never throws.
int32_t ParseSettingsInteger(std::string_view text, int32_t fallback) noexcept;
