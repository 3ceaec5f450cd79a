#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// A TCP proxy on loopback that holds every packet for a set time in each
// direction, to play a slow network between the client and the server, and
// that can let through at most a set number of bits a second each way, as a
// link of that rate does: a byte leaves when the link has sent the ones before
// it, then takes the delay to arrive (the rate counts the bytes relayed, not
// TCP/IP's headers; the connections through the proxy share it). It
// counts round trips: the times the client speaks after the server did, on
// each connection; and the server's answers: the times a reply of the server
// reaches the client, which the client then waited for. It also counts the
// bytes each side sent.
class DelayProxy {
public:
    // `bitsPerSecond`: the link's rate each way; 0, none.
    DelayProxy(int serverPort, int delayMilliseconds, long bitsPerSecond = 0);
    ~DelayProxy();
    DelayProxy(const DelayProxy&) = delete;
    DelayProxy& operator=(const DelayProxy&) = delete;

    int Port() const { return port_; }
    long Requests() const { return requests_; }
    long Answers() const { return answers_; }
    long ClientBytes() const { return clientBytes_; }
    long ServerBytes() const { return serverBytes_; }
    void ResetCount() {
        requests_ = 0;
        answers_ = 0;
        clientBytes_ = 0;
        serverBytes_ = 0;
    }

private:
    void AcceptLoop();
    // `clientSpokeLast` is the connection's own: whose turn it was.
    void Relay(int from, int to, bool fromClient, std::shared_ptr<std::atomic<bool>> clientSpokeLast);

    int serverPort_;
    int delay_;
    long bitsPerSecond_;
    // When each direction's link is free again (0: towards the server).
    std::mutex linkMutex_;
    std::chrono::steady_clock::time_point linkFree_[2];
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<long> requests_{0};
    std::atomic<long> answers_{0};
    std::atomic<long> clientBytes_{0};
    std::atomic<long> serverBytes_{0};
    std::thread acceptor_;
    std::vector<std::thread> relays_;
    std::vector<int> sockets_;
};
