#pragma once

#include <stdexcept>
#include <string>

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
    DatabaseError(const std::string& message, long iscCode, std::string sqlState)
        : Error(message), iscCode_(iscCode), sqlState_(std::move(sqlState)) {}

    // The first ISC error code of the status vector (0 when there was none).
    long IscCode() const { return iscCode_; }
    // The SQLSTATE the server gave, or empty.
    const std::string& SqlState() const { return sqlState_; }

private:
    long iscCode_;
    std::string sqlState_;
};

// Misuse of this layer by the program itself (a call out of order).
class UsageError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

}  // namespace db
