#pragma once

#include <string>

// A Firebird server of one test's own, on loopback, started by
// tests/fixtures/firebird-server.sh (or the script AC_PRIVATE_SERVER_SCRIPT
// names, with the same contract) in a temporary folder of its own, so a
// test may kill it and start it again without touching the shared test server
// other tests use at the same time. The server and the folder go with the
// object. Not thread-safe, except Kill() and Isql(), which a test's helper
// thread may call while the test's thread waits inside the program.
class PrivateServer {
public:
    // Raises std::runtime_error with the script's output when the server
    // doesn't start.
    PrivateServer();
    ~PrivateServer();
    PrivateServer(const PrivateServer&) = delete;
    PrivateServer& operator=(const PrivateServer&) = delete;

    // A temporary folder for the test's files; the server's own files are in
    // its subfolder "server".
    const std::string& Folder() const { return folder_; }
    // "localhost/PORT", the server part of a connection string.
    const std::string& Endpoint() const { return endpoint_; }
    // SYSDBA's password, made up at start.
    const std::string& Password() const { return password_; }
    int Port() const { return port_; }

    // Ends the server at once (SIGKILL, as a crash or a power cut would) and
    // returns when the process is gone. Raises std::runtime_error when it
    // can't.
    void Kill();
    // Starts the killed server again on the same port, with the same users.
    void Restart();

    // Runs an isql-fb script on `database` (a path the server opens) as
    // `user`; the login goes inside the script, never on a command line.
    // Returns isql's output; raises std::runtime_error with it when a
    // statement fails.
    std::string Isql(const std::string& database, const std::string& sql, const std::string& user = "SYSDBA",
                     const std::string& password = "") const;
    // Creates `database` (SQL dialect 1, character set NONE, pages of 4 KiB)
    // and runs `sql` on it as SYSDBA.
    void CreateDatabase(const std::string& database, const std::string& sql) const;
    // Runs gfix with `switches` on `database` as SYSDBA.
    void Gfix(const std::string& database, const std::string& switches) const;

private:
    std::string ServerDir() const { return folder_ + "/server"; }
    int Pid() const;
    std::string Script(const std::string& script) const;

    std::string folder_;
    std::string endpoint_;
    std::string password_;
    int port_ = 0;
};
