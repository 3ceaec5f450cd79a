#pragma once

#include <string>
#include <vector>

// The statements of the data set over table COMUNI, one literal per line
// (trailing blanks included): the applications' own, kept as they wrote them.
namespace ComuniStatements {

inline const std::vector<std::string> kSelect = {"select * from COMUNI"};

inline const std::vector<std::string> kInsert = {
    "insert into COMUNI",
    "  (CAP, CODICE, COMUNE, PREFISSO, PROVINCIA)",
    "values",
    "  (:CAP, :CODICE, :COMUNE, :PREFISSO, :PROVINCIA)",
};

}  // namespace ComuniStatements
