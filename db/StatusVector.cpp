#include <ibase.h>

#include "db/ClientApi.h"
#include "db/StatusVector.h"

#include <algorithm>
#include <string_view>

#include "platform/ProgramText.h"

namespace db {

namespace {

// isc_interprete writes without a bound, at most one line: room for the
// longest, a message around a name of the client's 32767-byte limit.
constexpr size_t kInterpreteBuffer = 32767 + 4096;
constexpr size_t kFirstBuffer = 1024;

// The next line, or false after the last. fb_interpret cuts a line that fills
// its buffer: the line is then formatted again into one twice as large.
bool NextLine(const ClientApi& api, const ISC_STATUS*& position, std::string& line) {
    if (api.fb_interpret) {
        for (size_t size = kFirstBuffer;; size *= 2) {
            line.assign(size, '\0');
            const ISC_STATUS* next = position;
            const ISC_LONG length = api.fb_interpret(&line[0], static_cast<unsigned>(size), &next);
            if (length <= 0) return false;
            // A result that fills the buffer may be a cut one, so only a shorter one is taken:
            // 1023 characters in 1024 bytes go round again with 2048. The call moves `next`, not
            // `position`, so the retry formats the same line.
            if (static_cast<size_t>(length) + 1 < size) {
                line.resize(static_cast<size_t>(length));
                position = next;
                return true;
            }
        }
    }
    line.assign(kInterpreteBuffer, '\0');
    auto* next = const_cast<ISC_STATUS*>(position);  // isc_interprete only reads through it
    if (api.isc_interprete(&line[0], &next) <= 0) return false;
    line.resize(line.find('\0'));
    position = next;
    return true;
}

std::vector<long> CodesOf(const ISC_STATUS* vector) {
    std::vector<long> codes;
    // Stopping at a warning keeps warning codes out of the error's list.
    for (const ISC_STATUS* p = vector; *p != isc_arg_end && *p != isc_arg_warning;) {
        const ISC_STATUS kind = *p++;
        // A counted string takes two slots after its kind, length and pointer, where the other
        // kinds take one. Skipping just one would read the pointer as the next kind.
        if (kind == isc_arg_cstring) {
            p += 2;
            continue;
        }
        if (kind == isc_arg_gds) codes.push_back(static_cast<long>(*p));
        ++p;
    }
    return codes;
}

std::string SqlStateOf(const ClientApi& api, const ISC_STATUS* vector) {
    if (!api.fb_sqlstate) return {};
    char state[6] = {};
    static_assert(sizeof state == FB_SQLSTATE_SIZE, "fb_sqlstate writes five characters and a zero");
    api.fb_sqlstate(state, vector);
    return std::string(state, 5);
}

}  // namespace

std::string StatusText(const ClientApi& api, const ISC_STATUS* vector) {
    std::string text, line;
    const ISC_STATUS* position = vector;
    while (NextLine(api, position, line)) {
        if (!text.empty()) text += "\n-";
        // Line by line: a file name the server wrote in UTF-8 and a system
        // reason in its code page may come in one message.
        text += ProgramTextFromServerText(line);
    }
    return text;
}

void StatusVector::Check(DatabaseError::Stage stage) const {
    if (!Failed()) return;
    // A client without isc_sqlcode leaves the SQL code at 0; the other details are still filled
    // in.
    const long sqlCode = api_.isc_sqlcode ? static_cast<long>(api_.isc_sqlcode(vector_)) : 0;
    throw DatabaseError(StatusText(api_, vector_), CodesOf(vector_), SqlStateOf(api_, vector_), sqlCode, stage);
}

bool DatabaseError::ConnectionLost() const {
    static constexpr long kLost[] = {isc_network_error, isc_net_read_err,  isc_net_write_err, isc_conn_lost,
                                     isc_lost_db_connection, isc_shutdown, isc_att_shutdown};
    for (long code : iscCodes_) {
        for (long lost : kLost) {
            if (code == lost) return true;
        }
    }
    return false;
}

bool DatabaseError::DatabaseUnusable() const {
    for (long code : iscCodes_) {
        // ConnectionLost() doesn't look for this code, so it is tested here.
        if (code == isc_io_error) return true;
    }
    return ConnectionLost();
}

bool DatabaseError::StatementUnusable() const {
    static constexpr long kNeverWorks[] = {isc_no_priv,           isc_read_only_database, isc_read_only_trans,
                                           isc_dsql_relation_err, isc_dsql_field_err,     isc_dsql_command_err,
                                           isc_bad_stmt_handle,   isc_unprepared_stmt};
    // A failure while preparing counts whatever its code, since it leaves no prepared statement to
    // run.
    if (stage_ == Stage::Prepare || DatabaseUnusable()) return true;
    for (long code : iscCodes_) {
        for (long never : kNeverWorks) {
            if (code == never) return true;
        }
    }
    return false;
}

// The code alone also covers other values that fail validation, so the message must show that the
// refused value was NULL.
bool DatabaseError::NullRefused() const {
    // The server names the NULL so, whatever its version.
    return std::find(iscCodes_.begin(), iscCodes_.end(), isc_not_valid) != iscCodes_.end() &&
           std::string_view(what()).find("\"*** null ***\"") != std::string_view::npos;
}

bool DatabaseError::Has(long iscCode) const {
    return std::find(iscCodes_.begin(), iscCodes_.end(), iscCode) != iscCodes_.end();
}

// The first code comes from a transaction that doesn't wait, the second from one whose wait ran
// out; Transaction::Start can set up either kind.
bool DatabaseError::LockConflict() const { return Has(isc_lock_conflict) || Has(isc_lock_timeout); }

bool DatabaseError::ReservedTableUnknown() const { return Has(isc_tpb_reserv_relnotfound); }

bool DatabaseError::TableUnknown() const { return Has(isc_dsql_relation_err); }

}  // namespace db
