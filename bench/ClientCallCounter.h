#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

class DelayProxy;

// Puts a counting function in front of each function of the client library's
// table (db::ClientLibrary::Default()) for as long as it lives: for each step
// of the conversation, how often the client's function was called, how many
// turns of the conversation through `proxy` the calls began (the client
// speaking after the server did), how many round trips they waited for (the
// server's answers that reached the client during the call), the bytes
// each side sent meanwhile and how long they lasted. A step is a client function, told apart by the statement it
// serves where it takes one (its text, or the statement handle a prepare gave
// it): the name `nameStatement` gives that text. A call whose packet the
// client defers or sends without waiting (the Firebird 3 protocol's lazy
// sends) costs nothing itself: its answer is waited for by a later call.
// Benchmarks only: one at a time, one thread.
class ClientCallCounter {
public:
    struct Figures {
        std::string function;
        std::string statement;  // what the statement does, by `nameStatement`; empty for other calls
        long calls = 0;
        long turns = 0;       // the client speaking after the server, begun in the call
        long roundTrips = 0;  // answers waited for
        long bytesSent = 0;   // by the client, during the calls
        long bytesReceived = 0;
        double seconds = 0;
    };
    using StatementNamer = std::function<std::string(const std::string& sql)>;

    ClientCallCounter(const DelayProxy& proxy, StatementNamer nameStatement);
    ~ClientCallCounter();
    ClientCallCounter(const ClientCallCounter&) = delete;
    ClientCallCounter& operator=(const ClientCallCounter&) = delete;

    // Each step, in the order of its first call.
    const std::vector<Figures>& Steps() const { return steps_; }
    void Clear();

    // For the counting functions.
    struct Traffic {
        long turns, waits, clientBytes, serverBytes;
    };
    Traffic Now() const;
    void Add(const char* function, const std::string& statement, const Traffic& during, double seconds);
    std::string StatementName(const char* sql) const;
    // The statement a handle was prepared for ("" for none known).
    std::map<unsigned long, std::string> prepared;

private:
    const DelayProxy& proxy_;
    StatementNamer nameStatement_;
    std::vector<Figures> steps_;
};
