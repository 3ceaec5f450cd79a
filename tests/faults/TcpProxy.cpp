/*
 * Relays TCP connections between loopback clients and a target port, on one background thread that
 * polls the listener and both sockets of each pair. Whatever arrives on one socket is sent on to
 * the other, and the end of either one closes both. Cut, called from another thread, only shuts
 * sockets down; the relay loop then sees them as ended and closes them. The mutex keeps Cut's walk
 * over the pairs apart from the relay thread's additions and removals.
 */
#include "faults/TcpProxy.h"

#include "fixtures/Loopback.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace {

sockaddr_in Loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// Sends all of `size` bytes; false when the peer is gone.
bool SendAll(int fd, const char* data, ssize_t size) {
    while (size > 0) {
        // MSG_NOSIGNAL makes a send to a closed peer return an error; otherwise SIGPIPE could end
        // the whole test process.
        const ssize_t sent = send(fd, data, static_cast<size_t>(size), MSG_NOSIGNAL);
        if (sent <= 0) return false;
        data += sent;
        size -= sent;
    }
    return true;
}

// Moves what `from` has to `to`; false when either end is closed.
bool Relay(int from, int to) {
    char buffer[65536];
    const ssize_t received = recv(from, buffer, sizeof buffer, 0);
    return received > 0 && SendAll(to, buffer, received);
}

}  // namespace

TcpProxy::TcpProxy(int targetPort) : targetPort_(targetPort) {
    listener_ = ListenOnLoopback(8, port_, "the proxy");
    // Started last, since Run uses the listener at once.
    thread_ = std::thread([this] { Run(); });
}

TcpProxy::~TcpProxy() {
    stop_ = true;
    thread_.join();
    // The thread is joined, so the pairs it left open can be closed from here.
    for (size_t i = pairs_.size(); i-- > 0;) ClosePair(i);
    close(listener_);
}

void TcpProxy::Cut() {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const Pair& pair : pairs_) {
        // Only shut down here: the relay thread closes, so no descriptor is reused under it.
        shutdown(pair.client, SHUT_RDWR);
        shutdown(pair.server, SHUT_RDWR);
        ++cut_;
    }
}

void TcpProxy::Accept() {
    const int client = accept(listener_, nullptr, nullptr);
    if (client < 0) return;
    const int server = socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in target = Loopback(targetPort_);
    if (server < 0 || connect(server, reinterpret_cast<const sockaddr*>(&target), sizeof target) != 0 ||
        pairs_.size() >= static_cast<size_t>(kMaxConnections)) {
        if (server >= 0) close(server);
        close(client);
        return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    pairs_.push_back({client, server});
}

void TcpProxy::ClosePair(size_t index) {
    std::lock_guard<std::mutex> lock(mutex_);
    close(pairs_[index].client);
    close(pairs_[index].server);
    pairs_.erase(pairs_.begin() + static_cast<std::ptrdiff_t>(index));
}

void TcpProxy::Run() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(kLifetimeSeconds);
    while (!stop_ && std::chrono::steady_clock::now() < end) {
        // Only this thread changes the pairs, so it reads them without the lock.
        std::vector<pollfd> fds{{listener_, POLLIN, 0}};
        for (const Pair& pair : pairs_) {
            fds.push_back({pair.client, POLLIN, 0});
            fds.push_back({pair.server, POLLIN, 0});
        }
        // The 50 ms limit lets the loop notice stop_ even when no traffic arrives.
        if (poll(fds.data(), fds.size(), 50) <= 0) continue;
        if (fds[0].revents & POLLIN) Accept();
        // Counted from fds, as Accept may just have added a pair that wasn't polled: 5 entries
        // give 2 pairs, with pair 1 at fds[3] and fds[4]. Going backwards keeps the lower indexes
        // valid when ClosePair erases.
        for (size_t i = (fds.size() - 1) / 2; i-- > 0;) {
            const pollfd& client = fds[1 + 2 * i];
            const pollfd& server = fds[2 + 2 * i];
            bool open = true;
            // Any event counts, hang-ups and errors included: recv then returns 0 or less and the
            // pair is closed.
            if (client.revents) open = Relay(client.fd, server.fd);
            if (open && server.revents) open = Relay(server.fd, client.fd);
            if (!open) ClosePair(i);
        }
    }
}
