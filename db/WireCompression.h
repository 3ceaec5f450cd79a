#pragma once

#include <optional>
#include <string>

namespace db {

class Database;

// A value for a select list or an EXECUTE BLOCK that tells whether
// `database`'s attachment is compressed (Database::SetWireCompression), safe
// on every server. Firebird 3 and later: RDB$GET_CONTEXT('SYSTEM',
// 'WIRE_COMPRESSED'), 'TRUE' or 'FALSE' over the network and NULL in the
// embedded engine. An older server, which compresses nothing, gets a NULL
// VARCHAR(5): Firebird 2's RDB$GET_CONTEXT raises "Context variable
// WIRE_COMPRESSED is not found in namespace SYSTEM" for a name it doesn't
// know, and InterBase and Firebird 1.5 have no RDB$GET_CONTEXT at all.
// Decided by the server's version, so `database` must be connected.
std::string WireCompressedSql(const Database& database);

// What that value says: true for 'TRUE', false for 'FALSE', nothing for NULL
// (an older server, the embedded engine) or anything else.
std::optional<bool> WireCompressedFromText(const std::optional<std::string>& text);

}  // namespace db
