// Feeds arbitrary bytes to the settings parser and the integer rule. Besides
// crashes and sanitizer reports, it aborts when a result breaks a rule that
// holds for every input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/IniDocument.h"
#include "platform/SettingsInteger.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

bool StartsWithUtf16Mark(std::string_view bytes) {
    return bytes.size() >= 2 && ((bytes[0] == '\xFF' && bytes[1] == '\xFE') || (bytes[0] == '\xFE' && bytes[1] == '\xFF'));
}

void CheckInteger(std::string_view text) {
    int32_t withZero = ParseSettingsInteger(text, 0);
    int32_t withOne = ParseSettingsInteger(text, 1);
    // The fallback only shows through for text that isn't a number.
    if (withZero != withOne) Require(withZero == 0 && withOne == 1);
}

void CheckValue(const std::string& value, bool fromUtf16) {
    // A UTF-16 unit becomes at most 3 UTF-8 bytes.
    Require(value.size() <= IniDocument::kMaxValueLength * (fromUtf16 ? 3 : 1));
    Require(value.find_first_of("\r\n") == std::string::npos);
    CheckInteger(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const bool fromUtf16 = StartsWithUtf16Mark(bytes);
    CheckInteger(bytes);

    const IniDocument document = IniDocument::Parse(bytes);
    static const char* const kKeys[] = {"protocollo", "File", "host", "user", "pwd", "ruolo", ""};
    for (const char* key : kKeys) {
        if (auto value = document.Find("Database", key)) CheckValue(*value, fromUtf16);
    }
    // Names taken from the input itself reach sections and keys the fixed
    // names never would.
    std::string_view name = bytes.substr(0, 8);
    if (auto value = document.Find(name, name)) CheckValue(*value, fromUtf16);

    // A section added after any 8-bit text is always found: nothing before it
    // can swallow the lines that follow.
    if (!fromUtf16) {
        std::string extended(bytes);
        extended += "\n[Database]\nzz_fuzz_key=v\n";
        Require(IniDocument::Parse(extended).Find("DATABASE", "ZZ_FUZZ_KEY").has_value());
    }
    return 0;
}
