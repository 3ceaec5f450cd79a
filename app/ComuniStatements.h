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

inline const std::vector<std::string> kModify = {
    "update COMUNI",  "set",   "  CAP = :CAP,", "  CODICE = :CODICE,", "  COMUNE = :COMUNE,", "  PREFISSO = :PREFISSO,",
    "  PROVINCIA = :PROVINCIA", "where", "  CODICE = :OLD_CODICE",
};

inline const std::vector<std::string> kDelete = {"delete from COMUNI", "where", "  CODICE = :OLD_CODICE"};

inline const std::vector<std::string> kRefresh = {
    "Select ", "  CODICE,", "  PROVINCIA,", "  COMUNE,", "  CAP,", "  PREFISSO", "from COMUNI ", "where", "  CODICE = :CODICE",
};

}  // namespace ComuniStatements
