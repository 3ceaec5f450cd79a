#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/refresh/ComuniChanges.h"

// A municipality the database refused: its cadastral code (what COMUNI's
// CODICE holds) and name, as Windows-1252 text, and the server's reason.
struct RefusedMunicipality {
    std::string cadastralCode;
    std::string name;
    std::string reason;
};

// What a refresh or a check learned of the server and of table COMUNI, as
// far as it got. Texts from the table and the list (ComuniRow, refused
// municipalities, trigger names) are Windows-1252; the others are the
// program's text.
struct RefreshFacts {
    // Whether the run got as far as a connection to the target.
    bool connected = false;
    // The server's version text, once connected.
    std::string serverVersion;
    // Whether the attachment's wire is compressed, as the server says when
    // COMUNI is inspected (RDB$GET_CONTEXT); nothing when it doesn't (an
    // older server, the embedded engine).
    std::optional<bool> wireCompressed;
    // Whether the rows went in blocks (EXECUTE BLOCK) or one at a time.
    std::optional<bool> inBlocks;
    // The active triggers of COMUNI that fire on a delete, which the refresh
    // sets off for every row it deletes, and why they couldn't be read, when
    // they couldn't.
    std::vector<std::string> deleteTriggers;
    std::string deleteTriggersUnread;
    // COMUNI's rows before and after (the latter read before the commit);
    // a refresh counts them only when asked to summarize.
    std::optional<long> rowsBefore;
    std::optional<long> rowsAfter;
    std::vector<RefusedMunicipality> refused;
    // Against the old table: what the refresh changed, or what it would (a check).
    std::optional<ComuniChanges> changes;
    // Why the old rows couldn't be read, when they couldn't: the refresh went
    // on all the same, and no changes are known.
    std::string oldTableUnread;
};
