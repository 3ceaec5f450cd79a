#pragma once

#include <string>

// The server a connection string sends the client library to, read by the
// client's own rules: "host:path" and "host/port:path" (TCP/IP, an IPv6
// address in brackets), "\\host\path" (named pipes), "host@path" (SPX), the
// forms "inet://host[:port]/path", "wnet://host/path" and "xnet://path" of
// Firebird 3 and later, and a path alone, which names no server.
struct ServerAddress {
    enum class Protocol { Local, TcpIp, NamedPipe, Spx, Xnet };
    Protocol protocol = Protocol::Local;
    std::string host;  // empty for Local and Xnet
    std::string port;  // TCP/IP: the port or service given, empty for the client's default
};

// `windowsClient`: a Windows client, which reads "C:" before a path as its
// drive, not as a host named C.
ServerAddress ServerAddressOf(const std::string& connectionString, bool windowsClient);
