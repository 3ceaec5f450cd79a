/*
 * Decodes the text one sequence at a time and stops at the first malformed one; empty or pure
 * ASCII text also gives false, so false alone doesn't mean bad UTF-8.
 */
#include "platform/Utf8Text.h"

#include <cstddef>

bool IsUtf8BeyondAscii(std::string_view text) {
    bool beyondAscii = false;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        size_t length;
        char32_t codePoint;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2, codePoint = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3, codePoint = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4, codePoint = lead & 0x07;
        } else {
            return false;  // a continuation byte alone, or a lead UTF-8 never uses
        }
        // Keeps the reads of text[i + k] below inside the text when its last sequence is cut
        // short.
        if (i + length > text.size()) return false;
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        // Overlong forms, UTF-16's surrogates and what lies past U+10FFFF are no UTF-8.
        static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        // E0 80 AF decodes to 0x2F, below the 0x800 a three-byte form must reach, so it is
        // refused.
        if (codePoint < kSmallest[length] || (codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF) {
            return false;
        }
        beyondAscii = true;
        i += length;
    }
    return beyondAscii;
}
