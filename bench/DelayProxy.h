#pragma once

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

// A TCP proxy on loopback that holds every packet for a set time in each
// direction, to play a slow network between the client and the server. It
// counts round trips: the times the client speaks after the server did, on
// each connection; and the server's answers: the times a reply of the server
// reaches the client, which the client then waited for. It also counts the
// bytes each side sent.
class DelayProxy {
public:
    DelayProxy(int serverPort, int delayMilliseconds);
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
