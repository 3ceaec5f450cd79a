#pragma once

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

// A TCP relay on loopback that a test puts between the program and its
// server, to cut the connection at a moment the test picks. It listens on
// 127.0.0.1 at a port of the system's choosing, relays every byte both ways
// to 127.0.0.1:targetPort, and runs in a thread of its own that ends by
// itself after kLifetime, or when the object goes.
class TcpProxy {
public:
    static constexpr int kLifetimeSeconds = 300;
    static constexpr int kMaxConnections = 64;

    // Raises std::runtime_error when it can't listen.
    explicit TcpProxy(int targetPort);
    ~TcpProxy();
    TcpProxy(const TcpProxy&) = delete;
    TcpProxy& operator=(const TcpProxy&) = delete;

    int Port() const { return port_; }
    // Cuts every connection relayed now, at once and from any thread: both
    // ends see the connection close. Connections made later are relayed.
    void Cut();
    // How many connections were cut.
    int CutConnections() const { return cut_; }

private:
    struct Pair {
        int client;
        int server;
    };
    void Run();
    void Accept();
    void ClosePair(size_t index);

    int listener_ = -1;
    int port_ = 0;
    int targetPort_;
    std::atomic<bool> stop_{false};
    std::atomic<int> cut_{0};
    std::mutex mutex_;  // guards pairs_
    std::vector<Pair> pairs_;
    std::thread thread_;
};
