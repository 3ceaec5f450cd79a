#pragma once

#include <memory>
#include <string>
#include <vector>

#include "config/ConfigurableConnection.h"

namespace Firebird {
class IAttachment;
class IMaster;
}

namespace db {

class ClientLibrary;
class DataSet;
class Transaction;

// A connection to one Firebird database, named by a connection string
// ("host:path", "\\host\path", "host@path") or a local path, which the
// embedded engine opens. Login data comes from parameter lines name=value
// (user_name, password, sql_role_name). SQL dialect 1; no connection
// character set, so texts travel as the program's 8-bit bytes, unchanged.
// Non-copyable; the transactions and data sets bound to it must not outlive it.
class Database : public ConfigurableConnection {
public:
    explicit Database(ClientLibrary& library);
    Database();  // the default client library
    ~Database() override;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void SetDatabaseName(const std::string& name) override;
    const std::string& DatabaseName() const { return name_; }
    void SetParams(const std::vector<std::string>& lines) override;
    const std::vector<std::string>& Params() const { return params_; }
    // Kept for the settings readings; this program never prompts for a login.
    void SetLoginPrompt(bool on) override { loginPrompt_ = on; }
    bool LoginPrompt() const { return loginPrompt_; }
    static constexpr int kSqlDialect = 1;

    // Attaches; nothing happens when already connected. Raises db::Error for a
    // missing client library or an unknown parameter name, db::DatabaseError
    // with the server's text otherwise. Never puts a password in a message.
    void Open();
    // Closes the data sets (dropping a row being appended), ends each active
    // transaction by its default action, and detaches. The connection is
    // closed afterwards even when that fails; a failed commit is then raised.
    void Close() override;
    bool Connected() const override;

    void SetDefaultTransaction(Transaction* transaction) { defaultTransaction_ = transaction; }
    Transaction* DefaultTransaction() const { return defaultTransaction_; }
    bool DefaultTransactionActive() const override;
    void CommitDefaultTransaction() override;

    // For db/ internals.
    Firebird::IMaster* Master() const;
    Firebird::IAttachment* Attachment() const;
    void Register(Transaction* transaction);
    void Unregister(Transaction* transaction);
    void Register(DataSet* dataSet);
    void Unregister(DataSet* dataSet);

private:
    ClientLibrary& library_;
    std::string name_;
    std::vector<std::string> params_;
    bool loginPrompt_ = false;
    Firebird::IAttachment* attachment_ = nullptr;
    Transaction* defaultTransaction_ = nullptr;
    std::vector<Transaction*> transactions_;
    std::vector<DataSet*> dataSets_;
};

}  // namespace db
