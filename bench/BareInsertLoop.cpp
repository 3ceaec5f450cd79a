#include "BareInsertLoop.h"

#include <firebird/Interface.h>

#include <cstring>
#include <stdexcept>

#include "db/ClientLibrary.h"

using namespace Firebird;

namespace {

void Check(CheckStatusWrapper& status, IMaster* master) {
    if (status.getState() & IStatus::STATE_ERRORS) {
        char text[1024] = {};
        master->getUtilInterface()->formatStatus(text, sizeof text - 1, &status);
        throw std::runtime_error(text);
    }
}

}  // namespace

void BareInsertLoop(const std::string& connection, const std::vector<std::string>& params,
                    const std::vector<BareRow>& rows) {
    IMaster* master = db::ClientLibrary::Default().Master();
    IStatus* raw = master->getStatus();
    CheckStatusWrapper status(raw);
    IXpbBuilder* dpb = master->getUtilInterface()->getXpbBuilder(&status, IXpbBuilder::DPB, nullptr, 0);
    for (const auto& line : params) {
        const auto eq = line.find('=');
        const std::string name = line.substr(0, eq), value = line.substr(eq + 1);
        dpb->insertString(&status, name == "user_name" ? isc_dpb_user_name : isc_dpb_password, value.c_str());
    }
    dpb->insertInt(&status, isc_dpb_sql_dialect, 1);
    IProvider* provider = master->getDispatcher();
    IAttachment* attachment = provider->attachDatabase(&status, connection.c_str(), dpb->getBufferLength(&status),
                                                       dpb->getBuffer(&status));
    Check(status, master);
    ITransaction* transaction = attachment->startTransaction(&status, 0, nullptr);
    attachment->execute(&status, transaction, 0, "Delete from Comuni", 1, nullptr, nullptr, nullptr, nullptr);
    Check(status, master);
    const char* sql = "insert into COMUNI (CAP, CODICE, COMUNE, PREFISSO, PROVINCIA) values (?, ?, ?, ?, ?)";
    IStatement* statement = attachment->prepare(&status, transaction, 0, sql, 1, 0);
    Check(status, master);
    IMetadataBuilder* builder = master->getMetadataBuilder(&status, 5);
    const unsigned lengths[] = {5, 4, 35, 6, 2};
    for (unsigned i = 0; i < 5; ++i) {
        builder->setType(&status, i, SQL_VARYING);
        builder->setLength(&status, i, lengths[i]);
        builder->setCharSet(&status, i, 0);
    }
    IMessageMetadata* metadata = builder->getMetadata(&status);
    Check(status, master);
    std::vector<unsigned char> buffer(metadata->getMessageLength(&status));
    auto put = [&](unsigned i, const std::string& text) {
        auto* isNull = reinterpret_cast<short*>(&buffer[metadata->getNullOffset(&status, i)]);
        *isNull = text.empty() ? -1 : 0;
        const auto length = static_cast<unsigned short>(text.size());
        const unsigned offset = metadata->getOffset(&status, i);
        std::memcpy(&buffer[offset], &length, 2);
        std::memcpy(&buffer[offset + 2], text.data(), text.size());
    };
    for (const auto& row : rows) {
        put(0, row.cap);
        put(1, row.codice);
        put(2, row.comune);
        put(3, "");
        put(4, row.provincia);
        statement->execute(&status, transaction, metadata, buffer.data(), nullptr, nullptr);
        Check(status, master);
    }
    transaction->commit(&status);
    Check(status, master);
    statement->release();
    metadata->release();
    builder->release();
    attachment->detach(&status);
    dpb->dispose();
    provider->release();
    raw->dispose();
}
