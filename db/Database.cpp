#include "db/Database.h"

#include <algorithm>

#include "db/ClientLibrary.h"
#include "db/DataSet.h"
#include "db/DatabaseError.h"
#include "db/FirebirdStatus.h"
#include "db/Transaction.h"

namespace db {

namespace {

struct DpbName {
    const char* name;
    unsigned char tag;
};

constexpr DpbName kDpbNames[] = {
    {"user_name", isc_dpb_user_name},
    {"password", isc_dpb_password},
    {"sql_role_name", isc_dpb_sql_role_name},
};

std::string Lower(std::string text) {
    for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

void AddParamLine(XpbBuilder& dpb, StatusWrapper& status, const std::string& line) {
    const size_t eq = line.find('=');
    const std::string name = Lower(line.substr(0, eq));
    for (const auto& known : kDpbNames) {
        if (name == known.name) {
            const std::string value = (eq == std::string::npos) ? std::string() : line.substr(eq + 1);
            dpb->insertString(&status, known.tag, value.c_str());
            return;
        }
    }
    // Only the name: the value may be a password.
    throw Error("Parametro di connessione sconosciuto: " + line.substr(0, eq));
}

}  // namespace

Database::Database(ClientLibrary& library) : library_(library) {}

Database::Database() : Database(ClientLibrary::Default()) {}

Database::~Database() {
    try {
        Close();
    } catch (...) {
        // A destructor never throws; Close() has released the connection anyway.
    }
}

void Database::SetDatabaseName(const std::string& name) {
    if (Connected()) throw UsageError("Database::SetDatabaseName on an open connection: Close() first");
    name_ = name;
}

void Database::SetParams(const std::vector<std::string>& lines) { params_ = lines; }

void Database::Open() {
    if (Connected()) return;
    Firebird::IMaster* master = library_.Master();
    StatusWrapper status(master);
    XpbBuilder dpb(master, Firebird::IXpbBuilder::DPB);
    dpb->insertInt(&status, isc_dpb_sql_dialect, kSqlDialect);
    for (const auto& line : params_) AddParamLine(dpb, status, line);
    Ref<Firebird::IProvider> provider(master->getDispatcher());
    attachment_ = provider->attachDatabase(&status, name_.c_str(), dpb.Length(status), dpb.Buffer(status));
}

bool Database::Connected() const { return attachment_ != nullptr; }

void Database::Close() {
    if (!Connected()) return;
    for (DataSet* dataSet : dataSets_) dataSet->DatabaseClosing();
    bool committed = true;
    for (Transaction* transaction : transactions_) {
        if (transaction->Active()) committed = transaction->EndByDefaultAction() && committed;
    }
    StatusWrapper status(Master());
    try {
        attachment_->detach(&status);  // releases the attachment on success
    } catch (const DatabaseError&) {
        // A connection the server already dropped can't be detached; let it go.
        attachment_->release();
    }
    attachment_ = nullptr;
    if (!committed) {
        throw Error("Chiusura del database: commit della transazione non riuscito, "
                    "modifiche annullate");
    }
}

bool Database::DefaultTransactionActive() const {
    return defaultTransaction_ && defaultTransaction_->Active();
}

void Database::CommitDefaultTransaction() {
    if (!defaultTransaction_) throw UsageError("Database::CommitDefaultTransaction without a default transaction");
    defaultTransaction_->Commit();
}

Firebird::IMaster* Database::Master() const { return library_.Master(); }

Firebird::IAttachment* Database::Attachment() const {
    if (!attachment_) throw UsageError("Database not connected: call Database::Open() first");
    return attachment_;
}

void Database::Register(Transaction* transaction) { transactions_.push_back(transaction); }

void Database::Unregister(Transaction* transaction) {
    transactions_.erase(std::remove(transactions_.begin(), transactions_.end(), transaction), transactions_.end());
    if (defaultTransaction_ == transaction) defaultTransaction_ = nullptr;
}

void Database::Register(DataSet* dataSet) { dataSets_.push_back(dataSet); }

void Database::Unregister(DataSet* dataSet) {
    dataSets_.erase(std::remove(dataSets_.begin(), dataSets_.end(), dataSet), dataSets_.end());
}

}  // namespace db
