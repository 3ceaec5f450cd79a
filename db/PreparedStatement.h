#pragma once
// Internal to db/: include <ibase.h> and db/ClientApi.h first, in a .cpp file only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "db/DataSet.h"
#include "db/Database.h"
#include "db/Select.h"
#include "db/TextMessage.h"

namespace db {

class Transaction;

// A statement prepared on a database's connection, in SQL dialect `dialect`,
// freed when the owner goes unless the connection went first (the client
// freed it then). Its parameters are texts in the program's character set
// (WIN1252); a select's rows are read as texts of the bytes the table holds.
class PreparedStatement {
public:
    // Raises db::DatabaseError of stage Prepare when the server refuses `sql`.
    PreparedStatement(Database& database, Transaction& transaction, const std::string& sql,
                      int dialect = Database::kSqlDialect);
    ~PreparedStatement();
    PreparedStatement(const PreparedStatement&) = delete;
    PreparedStatement& operator=(const PreparedStatement&) = delete;

    // The columns a select returns: name (alias where given), type, length.
    std::vector<Column> Columns();
    // The parameters, every one sent as text.
    TextMessage& Parameters();
    // Runs the statement with the parameters as set; a select's rows then
    // come from Fetch. Raises db::DatabaseError.
    void Execute(Transaction& transaction);
    // The next row of the select Execute ran; nullopt after the last.
    // Raises db::DatabaseError.
    std::optional<TextRow> Fetch();

private:
    Database& database_;
    unsigned long connection_;
    isc_stmt_handle handle_ = 0;
    std::unique_ptr<TextMessage> parameters_;
    std::unique_ptr<TextMessage> row_;
};

}  // namespace db
