#include "db/SqlParameters.h"

#include <cctype>

namespace db {

namespace {

bool IsNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$';
}

}  // namespace

PositionalSql ToPositional(const std::string& sql) {
    PositionalSql result;
    result.text.reserve(sql.size());
    size_t i = 0;
    auto copyUntil = [&](const std::string& end) {
        const size_t stop = sql.find(end, i);
        const size_t next = (stop == std::string::npos) ? sql.size() : stop + end.size();
        result.text.append(sql, i, next - i);
        i = next;
    };
    while (i < sql.size()) {
        const char c = sql[i];
        if (c == '\'' || c == '"') {
            result.text += c;
            ++i;
            copyUntil(std::string(1, c));  // a doubled quote just reopens the string
        } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            copyUntil("\n");
        } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
            copyUntil("*/");
        } else if (c == ':' && i + 1 < sql.size() && IsNameStart(sql[i + 1])) {
            size_t end = i + 1;
            while (end < sql.size() && IsNameChar(sql[end])) ++end;
            std::string name = sql.substr(i + 1, end - i - 1);
            for (auto& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            result.names.push_back(std::move(name));
            result.text += '?';
            i = end;
        } else {
            result.text += c;
            ++i;
        }
    }
    return result;
}

}  // namespace db
