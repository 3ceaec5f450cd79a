#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace db {

// What the world does to a database operation: server down, wrong password,
// a refused row, a missing client library. what() is the text a user is shown.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An error reported by the Firebird client or server; what() is the server's
// own formatted status text.
class DatabaseError : public Error {
public:
    DatabaseError(const std::string& message, std::vector<long> iscCodes, std::string sqlState)
        : Error(message), iscCodes_(std::move(iscCodes)), sqlState_(std::move(sqlState)) {}

    // The first ISC error code of the status vector (0 when there was none).
    long IscCode() const { return iscCodes_.empty() ? 0 : iscCodes_.front(); }
    // Every ISC error code of the status vector, in order.
    const std::vector<long>& IscCodes() const { return iscCodes_; }
    // The SQLSTATE the server gave, or empty.
    const std::string& SqlState() const { return sqlState_; }
    // The connection itself is gone (network failure, server shut down or
    // restarted): nothing more can be done on it.
    bool ConnectionLost() const;
    // The connection is lost or the database can't be written at all (an I/O
    // error such as a full disk): no later statement can fare better.
    bool DatabaseUnusable() const;

private:
    std::vector<long> iscCodes_;
    std::string sqlState_;
};

// Misuse of this layer by the program itself (a call out of order).
class UsageError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

}  // namespace db
