#include "db/Database.h"

#include <ibase.h>

#include <algorithm>
#include <cctype>
#include <climits>

#include "db/ClientApi.h"
#include "db/ClientLibrary.h"
#include "db/DataSet.h"
#include "db/DatabaseError.h"
#include "db/ParameterBlock.h"
#include "db/StatusVector.h"
#include "db/Transaction.h"
#include "db/Utf8ThreadLocale.h"

namespace db {

namespace {

// Information items: a tag byte, a two-byte length (least significant first), the value.
unsigned ReadNumber(const char* data, size_t length) {
    unsigned value = 0;
    for (size_t i = length; i-- > 0;) value = (value << 8) | static_cast<unsigned char>(data[i]);
    return value;
}

// A list of texts (a count byte, then each text's length byte and bytes): the first one.
std::string FirstText(const char* data, size_t length) {
    if (length < 2 || data[0] == 0) return {};
    const size_t size = std::min<size_t>(static_cast<unsigned char>(data[1]), length - 2);
    return std::string(data + 2, size);
}

// "LI-V3.0.11.33703 Firebird 3.0", "WI-V2.5.9.27139 Firebird 2.5": 3, 2.
int MajorVersion(const std::string& version) {
    const size_t dash = version.find('-');
    if (dash == std::string::npos || dash + 2 >= version.size()) return 0;
    int major = 0;
    for (size_t i = dash + 2; i < version.size() && std::isdigit(static_cast<unsigned char>(version[i])); ++i) {
        major = major * 10 + (version[i] - '0');
    }
    return major;
}

// The attachment's parameters; isc_dpb_config only when `askCompression`.
ParameterBlock AttachmentParameters(const Login& login, const std::string& characterSet, bool askCompression) {
    ParameterBlock dpb(isc_dpb_version1);
    dpb.AddInt(isc_dpb_sql_dialect, Database::kSqlDialect);
    dpb.AddInt(isc_dpb_connect_timeout, Database::kConnectTimeoutSeconds);
    dpb.AddString(isc_dpb_lc_ctype, characterSet, "lc_ctype");
    if (!login.user.empty()) {
        dpb.AddString(isc_dpb_user_name, login.user, "user_name");
        dpb.AddString(isc_dpb_password, login.password, "password");
    }
    if (!login.role.empty()) dpb.AddString(isc_dpb_sql_role_name, login.role, "sql_role_name");
    if (askCompression) dpb.AddString(isc_dpb_config, Database::kWireCompressionConfig, "config");
    return dpb;
}

// What a client or a server says of a parameter block it doesn't take.
bool RefusedParameters(const ISC_STATUS* status) {
    return status[1] == isc_bad_dpb_content || status[1] == isc_bad_dpb_form;
}

}  // namespace

Database::Database(ClientLibrary& library) : library_(library), handle_(std::make_unique<AttachmentHandle>()) {}

Database::Database() : Database(ClientLibrary::Default()) {}

Database::~Database() { Close(); }

void Database::SetDatabaseName(const std::string& name) {
    if (Connected()) throw UsageError("Database::SetDatabaseName on an open connection: Close() first");
    name_ = name;
}

void Database::Open() {
    if (Connected()) return;
    const ClientApi& api = library_.Api();
    bool askCompression = wireCompression_ && api.firebird3OrLater;
    StatusVector status(api);
    isc_db_handle handle = 0;
    const auto attach = [&] {
        const ParameterBlock dpb = AttachmentParameters(login_, characterSet_, askCompression);
        // The name and the login go as the program's text, exactly: the ANSI
        // code page on Windows, which every client reads there; UTF-8 on
        // Linux, which a client reads in the locale's codeset. No
        // isc_dpb_utf8_filename: a client before Firebird 2.5 would pass the
        // name on unconverted, and a server of its age would read it in its
        // own code page, another name ("SocietÃ ").
        const Utf8ThreadLocale utf8;
        api.isc_attach_database(status.Vector(), 0, name_.c_str(), &handle, dpb.Length(), dpb.Data());
    };
    attach();
    // A Firebird 3 client passes isc_dpb_config on to the server, where
    // Firebird 3 and later take it out and Firebird 2 skips it as unknown;
    // should some server refuse it all the same, the attachment does without.
    if (askCompression && status.Failed() && RefusedParameters(status.Vector())) {
        askCompression = false;
        attach();
    }
    status.Check();
    api_ = &api;
    handle_->value = handle;
    wireCompressionAsked_ = askCompression;
    ++connectionNumber_;
    AskCapabilities();
}

void Database::AskCapabilities() {
    const char items[] = {isc_info_ods_version, isc_info_firebird_version, isc_info_version, isc_info_end};
    char buffer[512] = {};
    static_assert(sizeof buffer <= SHRT_MAX, "isc_database_info takes the buffer's length as a short");
    StatusVector status(*api_);
    api_->isc_database_info(status.Vector(), &handle_->value, sizeof items, items, sizeof buffer, buffer);
    capabilities_ = {};
    serverVersion_.clear();
    firebirdMajorVersion_ = 0;
    // A server that can't say what it is gets the plainest path: row by row, no waiting.
    if (status.Failed()) return;
    unsigned ods = 0;
    std::string firebirdVersion, version;
    for (size_t i = 0; i + 3 <= sizeof buffer;) {
        const auto item = static_cast<unsigned char>(buffer[i]);
        if (item == isc_info_end || item == isc_info_truncated) break;
        const size_t length = ReadNumber(buffer + i + 1, 2);
        const char* data = buffer + i + 3;
        if (i + 3 + length > sizeof buffer) break;
        // Another item (isc_info_error for one the server doesn't know) is skipped.
        if (item == isc_info_ods_version) ods = ReadNumber(data, std::min<size_t>(length, 4));
        if (item == isc_info_firebird_version) firebirdVersion = FirstText(data, length);
        if (item == isc_info_version) version = FirstText(data, length);
        i += 3 + length;
    }
    serverVersion_ = firebirdVersion.empty() ? version : firebirdVersion;
    // InterBase and Firebird 1.0 don't know isc_info_firebird_version: no major version, no features.
    const int firebird = MajorVersion(firebirdVersion);
    firebirdMajorVersion_ = firebird;
    capabilities_.lockTimeout = firebird >= 2 && allowed_.lockTimeout;
    capabilities_.executeBlock = firebird >= 2 && ods >= 11 && allowed_.executeBlock;
}

bool Database::Connected() const { return handle_->value != 0; }

void Database::Close() noexcept {
    if (!Connected()) return;
    for (DataSet* dataSet : dataSets_) dataSet->DatabaseClosing();
    for (Transaction* transaction : transactions_) transaction->RollbackIfActive();
    StatusVector status(*api_);
    api_->isc_detach_database(status.Vector(), &handle_->value);
    // A connection the server already dropped can't be detached; the client
    // has let it go (Firebird's) or keeps a handle nobody uses again.
    handle_->value = 0;
}

const ServerCapabilities& Database::Capabilities() const {
    Api();
    return capabilities_;
}

void Database::LimitCapabilities(ServerCapabilities allowed) {
    allowed_ = allowed;
    capabilities_.executeBlock = capabilities_.executeBlock && allowed.executeBlock;
    capabilities_.lockTimeout = capabilities_.lockTimeout && allowed.lockTimeout;
}

const ClientApi& Database::Api() const {
    if (!Connected()) throw UsageError("Database not connected: call Database::Open() first");
    return *api_;
}

AttachmentHandle& Database::Handle() const {
    Api();
    return *handle_;
}

void Database::Register(Transaction* transaction) { transactions_.push_back(transaction); }

void Database::Unregister(Transaction* transaction) {
    transactions_.erase(std::remove(transactions_.begin(), transactions_.end(), transaction), transactions_.end());
}

void Database::Register(DataSet* dataSet) { dataSets_.push_back(dataSet); }

void Database::Unregister(DataSet* dataSet) {
    dataSets_.erase(std::remove(dataSets_.begin(), dataSets_.end(), dataSet), dataSets_.end());
}

}  // namespace db
