#pragma once
// Internal to db/: include <ibase.h> and db/ClientApi.h first, in a .cpp file only.

#include <optional>
#include <string>
#include <vector>

#include "db/Select.h"
#include "db/Sqlda.h"

namespace db {

// A message of text values, each a VARCHAR declared in one character set: a
// statement's parameters, sent as text so the server converts where a column
// has another character set or isn't text; or the row a statement returns,
// read as text.
class TextMessage {
public:
    // The program's own character set, in which its texts are written.
    static constexpr short kWin1252 = 53;
    // No character set: a column's bytes as the table holds them.
    static constexpr short kNone = 0;
    // The text a value that isn't text takes, which the server converts.
    static constexpr unsigned kNonTextLength = 64;

    enum class Described { Parameters, Columns };
    // The parameters or the columns of a prepared statement as it describes
    // them, each as text in `characterSet`; raises db::DatabaseError.
    TextMessage(const ClientApi& api, isc_stmt_handle* statement, Described what, short characterSet);
    // Values of at most the given lengths in bytes (each below 32767), for a
    // statement run without being prepared first.
    TextMessage(const std::vector<unsigned>& lengths, short characterSet);
    TextMessage(const TextMessage&) = delete;
    TextMessage& operator=(const TextMessage&) = delete;

    unsigned Count() const { return static_cast<unsigned>(lengths_.size()); }
    // NULL when `value` is null or empty. A text longer than its place
    // raises the server's truncation error before anything is sent.
    void Set(unsigned index, const std::string* value);
    // A value as the server returned it; nullopt for NULL.
    std::optional<std::string> Get(unsigned index) const;
    // Every value, in order.
    TextRow Row() const;

    // What the client's calls take: null when there are no values.
    XSQLDA* Xsqlda() const { return Count() ? sqlda_.get() : nullptr; }

private:
    void Lay(const std::vector<unsigned>& lengths, short characterSet);

    Sqlda sqlda_;
    std::vector<unsigned> lengths_;
    std::vector<short> nullFlags_;
    std::vector<char> buffer_;
};

}  // namespace db
