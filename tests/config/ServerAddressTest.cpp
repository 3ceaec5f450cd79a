#include "config/ServerAddress.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "support/CaseName.h"

namespace {

using Protocol = ServerAddress::Protocol;

struct AddressCase {
    const char* name;
    std::string connectionString;
    bool windowsClient;
    Protocol protocol;
    std::string host;
    std::string port;
};

void PrintTo(const AddressCase& row, std::ostream* out) { *out << row.name; }

class ServerAddressTest : public ::testing::TestWithParam<AddressCase> {};

// The log names the server a run was sent to, from the name alone, so a
// run that can't connect names it too: it must read the name as the client does.
TEST_P(ServerAddressTest, ReadsTheServerAsTheClientDoes) {
    const AddressCase& row = GetParam();
    const ServerAddress address = ServerAddressOf(row.connectionString, row.windowsClient);
    EXPECT_EQ(address.protocol, row.protocol);
    EXPECT_EQ(address.host, row.host);
    EXPECT_EQ(address.port, row.port);
}

const AddressCase kCases[] = {
    {"HostAndWindowsPath", "srv:C:\\Dati\\CONFIG.GDB", true, Protocol::TcpIp, "srv", ""},
    {"LocalhostSuppliedForAnEmptyHost", "localhost:/opt/prog/database/CONFIG.GDB", false, Protocol::TcpIp,
     "localhost", ""},
    {"HostWithPort", "localhost/3071:/tmp/x.fdb", false, Protocol::TcpIp, "localhost", "3071"},
    {"HostWithService", "srv/gds_db:D:\\x.fdb", true, Protocol::TcpIp, "srv", "gds_db"},
    {"BracketedIpv6WithPort", "[::1]/3050:/tmp/x.fdb", false, Protocol::TcpIp, "[::1]", "3050"},
    {"NamedPipes", "\\\\srv\\D:\\dati\\CONFIG.GDB", true, Protocol::NamedPipe, "srv", ""},
    {"Spx", "srv@D:\\dati\\CONFIG.GDB", true, Protocol::Spx, "srv", ""},
    {"InetUrlWithPort", "inet://db.example:3051/srv/x.fdb", false, Protocol::TcpIp, "db.example", "3051"},
    {"InetUrlIsCaseBlind", "INET4://db/x", false, Protocol::TcpIp, "db", ""},
    {"WnetUrl", "wnet://srv/D:\\x.fdb", true, Protocol::NamedPipe, "srv", ""},
    {"XnetUrl", "xnet://D:\\x.fdb", true, Protocol::Xnet, "", ""},
    // No server named: the embedded engine or the machine's own server opens the path.
    {"DriveLetterIsNoHostOnWindows", "C:\\Dati\\CONFIG.GDB", true, Protocol::Local, "", ""},
    {"DriveLetterIsAHostElsewhere", "C:\\Dati\\CONFIG.GDB", false, Protocol::TcpIp, "C", ""},
    {"PosixPath", "/srv/firebird/config.fdb", false, Protocol::Local, "", ""},
    {"PosixPathWithAColon", "/srv/a:b.fdb", false, Protocol::Local, "", ""},
    {"RelativeWindowsPath", "Database\\config.fdb", true, Protocol::Local, "", ""},
    {"Empty", "", false, Protocol::Local, "", ""},
};

INSTANTIATE_TEST_SUITE_P(Cases, ServerAddressTest, ::testing::ValuesIn(kCases), CaseName());

}  // namespace
