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

// `sql` as it goes over the network: each line without its indentation, and
// without the lines that are only a comment ("-- ..."). The statements are
// written to be read; a slow link needn't carry their layout. Only for
// statements whose string literals never span a line.
std::string CompactSql(const std::string& sql);

}  // namespace db
