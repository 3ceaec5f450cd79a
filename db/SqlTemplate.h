#pragma once

#include <map>
#include <string>

namespace db {

// A statement written out whole, with named holes "{{NAME}}" where the
// program fills in what only it knows (a variable's length, a column list,
// a generated piece). Raises db::UsageError for a hole `holes` doesn't fill
// and for a filling that names no hole, so template and caller can't drift
// apart unseen.
std::string FillSql(const std::string& sqlTemplate, const std::map<std::string, std::string>& holes);

}  // namespace db
