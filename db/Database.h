#pragma once

#include <memory>
#include <string>
#include <vector>

#include "db/Login.h"

namespace db {

struct AttachmentHandle;
struct ClientApi;
class ClientLibrary;
class DataSet;
class Transaction;

// What the connected server can do, as it tells when asked (never guessed
// from a statement's failure).
struct ServerCapabilities {
    // EXECUTE BLOCK: Firebird 2.0 and later, on a database of ODS 11 or later
    // (never InterBase). Without it the refresh writes row by row.
    bool executeBlock = false;
    // A transaction's lock time-out: Firebird 2.0 and later. Without it a
    // transaction waits for no lock: a row another one holds is an error at once.
    bool lockTimeout = false;
};

// A connection to one InterBase/Firebird database, over the client's C API, named by a connection string
// ("host:path", "\\host\path", "host@path") or a local path, which the
// embedded engine opens, as the Login it is given. SQL dialect 1; connection character
// set WIN1252 (kCharacterSet), the program's own: a column without a
// character set (NONE) receives the program's bytes unchanged, a column with
// one receives the same letters in its own encoding (é as C3 A9 in UTF8), and
// the server describes such a column in WIN1252, its length in characters.
// A server that accepts the connection but never answers is given up after
// kConnectTimeoutSeconds.
// Non-copyable; the transactions and data sets bound to it must not outlive it.
class Database {
public:
    explicit Database(ClientLibrary& library);
    Database();  // the default client library
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Raises db::UsageError while connected.
    void SetDatabaseName(const std::string& name);
    const std::string& DatabaseName() const { return name_; }
    // Who the next Open() logs in as. A login without a user sends none:
    // the embedded engine then takes the system's.
    void SetLogin(const Login& login) { login_ = login; }
    const Login& GetLogin() const { return login_; }
    // The login from the settings' parameter lines (Login::FromParamLines,
    // which raises db::Error for an unknown name).
    void SetParams(const std::vector<std::string>& lines) { SetLogin(Login::FromParamLines(lines)); }
    // Another connection character set than kCharacterSet, for a test of
    // what the server describes over one.
    void SetConnectionCharacterSet(const std::string& name) { characterSet_ = name; }
    // Whether the next Open() asks for a compressed wire (on by default).
    // Only a client of Firebird 3 or later is asked, with isc_dpb_config
    // "WireCompression=true"; an older one never sees the parameter. The
    // attachment is compressed when the server is Firebird 3 or later too:
    // RDB$GET_CONTEXT('SYSTEM', 'WIRE_COMPRESSED') says (WireCompressedSql).
    void SetWireCompression(bool on) { wireCompression_ = on; }
    // The open connection asked for it: the switch was on and the client is
    // Firebird 3 or later, and no refusal made the attachment do without.
    bool WireCompressionAsked() const { return Connected() && wireCompressionAsked_; }
    static constexpr const char* kWireCompressionConfig = "WireCompression=true";
    static constexpr int kSqlDialect = 1;
    static constexpr const char* kCharacterSet = "WIN1252";
    // Enough for a slow WAN handshake; a host that never answers mustn't freeze the window the client's 180 s.
    static constexpr int kConnectTimeoutSeconds = 15;

    // Attaches and asks the server what it can do; nothing happens when
    // already connected. Raises db::Error for a missing or unusable client
    // library, db::DatabaseError with the server's text otherwise. Never
    // puts a password in a message.
    void Open();
    // Closes the data sets (dropping a row being appended), rolls back each
    // active transaction, and detaches. Never raises: a connection the server
    // already dropped is let go all the same, and the server rolls back what
    // it still held of it.
    void Close() noexcept;
    bool Connected() const;

    // What the connected server can do (as limited by LimitCapabilities).
    // Raises db::UsageError when not connected.
    const ServerCapabilities& Capabilities() const;
    // The server's version text ("LI-V3.0.11.33703 Firebird 3.0"), or empty
    // when it gave none.
    const std::string& ServerVersion() const { return serverVersion_; }
    // The connected server's Firebird major version (3 for 3.0.11); 0 for
    // InterBase and Firebird 1.0, which don't say it, and when not connected.
    int FirebirdMajorVersion() const { return Connected() ? firebirdMajorVersion_ : 0; }
    // Lets this connection and later ones use at most `allowed`: a test plays
    // an older server on a Firebird 3 one.
    void LimitCapabilities(ServerCapabilities allowed);

    // For db/ internals: valid while connected (UsageError otherwise).
    const ClientApi& Api() const;
    AttachmentHandle& Handle() const;
    // Counts the connections opened: a statement prepared on an earlier one
    // died with it.
    unsigned long ConnectionNumber() const { return connectionNumber_; }
    // An EXECUTE BLOCK failed to prepare: none is tried again on this connection.
    void ExecuteBlockRefused() { capabilities_.executeBlock = false; }
    void Register(Transaction* transaction);
    void Unregister(Transaction* transaction);
    void Register(DataSet* dataSet);
    void Unregister(DataSet* dataSet);

private:
    void AskCapabilities();

    ClientLibrary& library_;
    std::string name_;
    Login login_;
    std::string characterSet_ = kCharacterSet;
    bool wireCompression_ = true;
    bool wireCompressionAsked_ = false;
    const ClientApi* api_ = nullptr;
    std::unique_ptr<AttachmentHandle> handle_;
    unsigned long connectionNumber_ = 0;
    ServerCapabilities capabilities_;
    ServerCapabilities allowed_{true, true};
    std::string serverVersion_;
    int firebirdMajorVersion_ = 0;
    std::vector<Transaction*> transactions_;
    std::vector<DataSet*> dataSets_;
};

}  // namespace db
