/*
 * Turns named parameters into positional markers in one left-to-right pass over the SQL.
 * RewriteParameters does the scanning and hands each name to a callback; ToPositional's callback
 * records the name and answers "?", so the names line up with the markers it writes.
 */
#include "db/SqlParameters.h"

#include <cctype>

#include "platform/AsciiText.h"

namespace db {

namespace {

bool IsNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$';
}

// Copies `sql`, handing each parameter's upper-cased name to `replace` for
// the text that stands in its place (colon included).
template <typename Replace>
std::string RewriteParameters(const std::string& sql, Replace replace) {
    std::string text;
    text.reserve(sql.size());
    size_t i = 0;
    // Copies from `i` through the end marker. Without a marker it takes the rest of the text, so
    // an unterminated quote ends the scan.
    auto copyUntil = [&](const std::string& end) {
        const size_t stop = sql.find(end, i);
        const size_t next = (stop == std::string::npos) ? sql.size() : stop + end.size();
        text.append(sql, i, next - i);
        i = next;
    };
    while (i < sql.size()) {
        const char c = sql[i];
        if (c == '\'' || c == '"') {
            text += c;
            ++i;
            copyUntil(std::string(1, c));  // a doubled quote just reopens the string
        } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            copyUntil("\n");
        } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
            copyUntil("*/");
        } else if (c == ':' && i + 1 < sql.size() && IsNameStart(sql[i + 1])) {
            // ":id_1," yields ID_1 and leaves `end` on the comma; a colon before a digit is copied
            // as plain text.
            size_t end = i + 1;
            while (end < sql.size() && IsNameChar(sql[end])) ++end;
            text += replace(UpperAscii(sql.substr(i + 1, end - i - 1)));
            i = end;
        } else {
            text += c;
            ++i;
        }
    }
    return text;
}

}  // namespace

PositionalSql ToPositional(const std::string& sql) {
    PositionalSql result;
    result.text = RewriteParameters(sql, [&](const std::string& name) {
        // A repeated name is recorded each time: ":A + :a" gives two markers and the names A, A.
        result.names.push_back(name);
        return std::string("?");
    });
    return result;
}


}  // namespace db
