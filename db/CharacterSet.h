#pragma once

namespace db {

// The most bytes one character takes in the Firebird character set whose id
// is `characterSet` (RDB$CHARACTER_SETS.RDB$BYTES_PER_CHARACTER): 4 for UTF8,
// 3 for UNICODE_FSS, 2 for the Far Eastern double-byte sets. 1 for every
// other id, including one this table doesn't know, whose length is then
// counted in bytes.
unsigned BytesPerCharacter(int characterSet);

}  // namespace db
