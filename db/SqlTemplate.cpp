/*
 * Builds the text of SQL statements by filling named holes in a template and by dropping layout.
 * Both functions scan their input once from left to right and append to a new string. FillSql also
 * records which names it met, which lets it check the fillings against the template afterwards.
 */
#include "db/SqlTemplate.h"

#include <set>

#include "db/DatabaseError.h"

namespace db {

std::string FillSql(const std::string& sqlTemplate, const std::map<std::string, std::string>& holes) {
    std::string sql;
    std::set<std::string> used;
    for (std::size_t at = 0;;) {
        const std::size_t open = sqlTemplate.find("{{", at);
        if (open == std::string::npos) {
            sql.append(sqlTemplate, at, std::string::npos);
            break;
        }
        const std::size_t close = sqlTemplate.find("}}", open + 2);
        if (close == std::string::npos) throw UsageError("FillSql: a hole \"{{\" without its \"}}\"");
        const std::string name = sqlTemplate.substr(open + 2, close - open - 2);
        const auto hole = holes.find(name);
        if (hole == holes.end()) throw UsageError("FillSql: nothing fills the hole {{" + name + "}}");
        // The scan goes on in the template behind the hole, so a "{{" inside a filling is copied
        // as it is. A name may fill several holes.
        sql.append(sqlTemplate, at, open - at).append(hole->second);
        used.insert(name);
        at = close + 2;
    }
    for (const auto& [name, filling] : holes) {
        if (!used.count(name)) throw UsageError("FillSql: the template has no hole {{" + name + "}}");
    }
    return sql;
}

std::string CompactSql(const std::string& sql) {
    std::string compact;
    for (std::size_t start = 0; start < sql.size();) {
        std::size_t end = sql.find('\n', start);
        if (end == std::string::npos) end = sql.size();
        const std::size_t first = sql.find_first_not_of(" \t", start);
        // On a blank line the first other character is its line end or lies beyond it, so the line
        // is dropped. "  A", "" and "  -- x" leave just "A".
        if (first < end && sql.compare(first, 2, "--") != 0) {
            if (!compact.empty()) compact += '\n';
            compact.append(sql, first, end - first);
        }
        start = end + 1;
    }
    return compact;
}

}  // namespace db
