#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace db {

// What the world does to a database operation: server down, wrong password,
// a refused row, a missing client library. what() is the text a user is shown.
// Raised as itself (not as a DatabaseError) for a column a data set's select
// doesn't have (DataSet::SetValue): no row can fare better.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An error reported by the InterBase/Firebird client or server; what() is the
// client's formatted text of the whole status vector, line by line, however
// long (a line after the first begins with "-").
class DatabaseError : public Error {
public:
    // Where the error arose: preparing a statement, or any other call.
    enum class Stage { Prepare, Other };

    DatabaseError(const std::string& message, std::vector<long> iscCodes, std::string sqlState, long sqlCode = 0,
                  Stage stage = Stage::Other)
        : Error(message),
          iscCodes_(std::move(iscCodes)),
          sqlState_(std::move(sqlState)),
          sqlCode_(sqlCode),
          stage_(stage) {}

    // The first ISC error code of the status vector (0 when there was none).
    long IscCode() const { return iscCodes_.empty() ? 0 : iscCodes_.front(); }
    // Every ISC error code of the status vector, in order.
    const std::vector<long>& IscCodes() const { return iscCodes_; }
    // The SQLSTATE the client gave (clients from Firebird 2.5 on), or empty.
    const std::string& SqlState() const { return sqlState_; }
    // The SQLCODE the client derived (0 when it can't tell).
    long SqlCode() const { return sqlCode_; }
    Stage ErrorStage() const { return stage_; }

    // The connection itself is gone (network failure, server shut down or
    // restarted): nothing more can be done on it.
    bool ConnectionLost() const;
    // The connection is lost or the database can't be written at all (an I/O
    // error such as a full disk): no later statement can fare better.
    bool DatabaseUnusable() const;
    // The statement can never work on this database, whatever the row: it
    // failed to prepare (a table or column the database lacks, a syntax the
    // server doesn't know), the user lacks a right it needs, or the database
    // or transaction is read-only; and whenever DatabaseUnusable(). False for
    // an error about one row's values, which another row may not meet: a
    // duplicate key, a text longer than its column, a value a check, a
    // foreign key or a trigger refuses, a row another transaction holds.
    bool StatementUnusable() const;
    // A column that takes no NULL was given none ("validation error for
    // column ..., value "*** null ***""): the row's fault when it left that
    // column empty, the table's when the column is one no row sets.
    bool NullRefused() const;
    // Another transaction holds a lock this one asked for: at once on a
    // transaction that doesn't wait ("lock conflict on no wait transaction"),
    // after the lock time-out on one that does ("lock time-out on wait
    // transaction"). At the start of a transaction that reserves tables it
    // means another transaction holds one of them.
    bool LockConflict() const;
    // A table reserved in the transaction's parameters doesn't exist.
    bool ReservedTableUnknown() const;
    // A table the statement names doesn't exist ("Table unknown").
    bool TableUnknown() const;

private:
    bool Has(long iscCode) const;

    std::vector<long> iscCodes_;
    std::string sqlState_;
    long sqlCode_ = 0;
    Stage stage_ = Stage::Other;
};

// Misuse of this layer by the program itself (a call out of order).
class UsageError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

}  // namespace db
