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
        sql.append(sqlTemplate, at, open - at).append(hole->second);
        used.insert(name);
        at = close + 2;
    }
    for (const auto& [name, filling] : holes) {
        if (!used.count(name)) throw UsageError("FillSql: the template has no hole {{" + name + "}}");
    }
    return sql;
}

}  // namespace db
