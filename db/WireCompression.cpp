/*
 * Chooses by server version the SQL expression that reports wire compression, and reads its
 * answer.
 */
#include "db/WireCompression.h"

#include "db/Database.h"

namespace db {

std::string WireCompressedSql(const Database& database) {
    if (database.FirebirdMajorVersion() >= 3) return "RDB$GET_CONTEXT('SYSTEM', 'WIRE_COMPRESSED')";
    return "CAST(NULL AS VARCHAR(5))";
}

std::optional<bool> WireCompressedFromText(const std::optional<std::string>& text) {
    // A missing value equals neither text and so ends as nullopt.
    if (text == "TRUE") return true;
    if (text == "FALSE") return false;
    return std::nullopt;
}

}  // namespace db
