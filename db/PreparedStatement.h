#pragma once
// Internal to db/: include <ibase.h> and db/ClientApi.h first, in a .cpp file only.

#include <memory>
#include <string>
#include <vector>

#include "db/DataSet.h"
#include "db/TextMessage.h"

namespace db {

class Database;
class Transaction;

// A statement prepared on a database's connection (SQL dialect 1), freed when
// the owner goes unless the connection went first (the client freed it then).
class PreparedStatement {
public:
    // Raises db::DatabaseError of stage Prepare when the server refuses `sql`.
    PreparedStatement(Database& database, Transaction& transaction, const std::string& sql);
    ~PreparedStatement();
    PreparedStatement(const PreparedStatement&) = delete;
    PreparedStatement& operator=(const PreparedStatement&) = delete;

    // The columns a select returns: name (alias where given), type, length.
    std::vector<Column> Columns();
    // The parameters, every one sent as text.
    TextMessage& Parameters();
    // Runs the statement with the parameters as set; raises db::DatabaseError.
    void Execute(Transaction& transaction);

private:
    Database& database_;
    unsigned long connection_;
    isc_stmt_handle handle_ = 0;
    std::unique_ptr<TextMessage> parameters_;
};

}  // namespace db
