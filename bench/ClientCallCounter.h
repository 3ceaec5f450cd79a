#pragma once

#include <map>
#include <string>

class DelayProxy;

// Puts a counting function in front of each function of the client library's
// table (db::ClientLibrary::Default()) for as long as it lives: for each one
// the program calls, how often, how many turns of the conversation through
// `proxy` the calls began (the client speaking after the server did), how many
// round trips they waited for (the server's answers that reached the client
// during the call) and how long they lasted. A call whose packet the client defers or sends
// without waiting (the Firebird 3 protocol's lazy sends) costs nothing
// itself: its answer is waited for by a later call. Benchmarks only: one at a
// time, one thread.
class ClientCallCounter {
public:
    struct Figures {
        long calls = 0;
        long turns = 0;       // the client speaking after the server, begun in the call
        long roundTrips = 0;  // answers waited for
        double seconds = 0;
    };

    explicit ClientCallCounter(const DelayProxy& proxy);
    ~ClientCallCounter();
    ClientCallCounter(const ClientCallCounter&) = delete;
    ClientCallCounter& operator=(const ClientCallCounter&) = delete;

    // By the client function's name ("isc_attach_database").
    const std::map<std::string, Figures>& ByFunction() const { return figures_; }

    // For the counting functions.
    void Add(const char* function, long turns, long roundTrips, double seconds);
    long Turns() const;
    long Waits() const;

private:
    const DelayProxy& proxy_;
    std::map<std::string, Figures> figures_;
};
