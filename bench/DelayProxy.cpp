#include "DelayProxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// What one TCP segment carries on an Ethernet link.
constexpr ssize_t kSegmentBytes = 1448;

// Gives the caller a connected descriptor to close, or -1 when the connection fails, with nothing
// left open.
int Connect(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    const int one = 1;
    // Without this the kernel may hold small packets back until earlier ones are acknowledged,
    // adding a wait beyond the set delay.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

}  // namespace

DelayProxy::DelayProxy(int serverPort, int delayMilliseconds, long bitsPerSecond)
    : serverPort_(serverPort), delay_(delayMilliseconds), bitsPerSecond_(bitsPerSecond) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    const int one = 1;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener_, 16) != 0) {
        throw std::runtime_error("the delay proxy can't listen");
    }
    socklen_t length = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { AcceptLoop(); });
}

DelayProxy::~DelayProxy() {
    stopping_ = true;
    shutdown(listener_, SHUT_RDWR);
    close(listener_);
    acceptor_.join();
    // Shutdown wakes the relays blocked in recv. The descriptors are closed only after the joins,
    // so their numbers can't be reused while a relay still holds them.
    for (int fd : sockets_) shutdown(fd, SHUT_RDWR);
    for (auto& relay : relays_) relay.join();
    for (int fd : sockets_) close(fd);
}

void DelayProxy::AcceptLoop() {
    while (!stopping_) {
        pollfd waiting{listener_, POLLIN, 0};
        // The wait ends after 100 ms at the latest, so the loop looks at `stopping_` again even
        // when no client comes.
        if (poll(&waiting, 1, 100) <= 0) continue;
        const int client = accept(listener_, nullptr, nullptr);
        if (client < 0) continue;
        const int one = 1;
        setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        const int server = Connect(serverPort_);
        if (server < 0) {
            close(client);
            continue;
        }
        sockets_.push_back(client);
        sockets_.push_back(server);
        // Starts false, so the client's first bytes count as a turn, while a server's bytes before
        // them are no answer.
        auto clientSpokeLast = std::make_shared<std::atomic<bool>>(false);
        relays_.emplace_back([this, client, server, clientSpokeLast] { Relay(client, server, true, clientSpokeLast); });
        relays_.emplace_back([this, client, server, clientSpokeLast] { Relay(server, client, false, clientSpokeLast); });
    }
}

// Reads on one side and hands each packet to a writer that sends it when its
// delay is up, so packets keep their order and each waits the same time.
void DelayProxy::Relay(int from, int to, bool fromClient, std::shared_ptr<std::atomic<bool>> clientSpokeLast) {
    struct Packet {
        Clock::time_point due;
        std::string bytes;
        bool answer;  // the first packet of a reply of the server
    };
    std::deque<Packet> queue;
    std::mutex mutex;
    std::condition_variable ready;
    bool done = false;
    std::thread writer([&] {
        std::unique_lock<std::mutex> lock(mutex);
        while (true) {
            ready.wait(lock, [&] { return done || !queue.empty(); });
            if (queue.empty()) return;
            Packet packet = std::move(queue.front());
            queue.pop_front();
            lock.unlock();
            std::this_thread::sleep_until(packet.due);
            if (packet.answer) ++answers_;
            for (size_t sent = 0; sent < packet.bytes.size();) {
                const ssize_t n = send(to, packet.bytes.data() + sent, packet.bytes.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += static_cast<size_t>(n);
            }
            lock.lock();
        }
    });
    char buffer[65536];
    while (true) {
        const ssize_t n = recv(from, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        (fromClient ? clientBytes_ : serverBytes_) += n;
        // A round trip is a turn of the conversation: the client speaking after
        // the server did (a request split over several reads counts once).
        if (fromClient && !clientSpokeLast->exchange(true)) ++requests_;
        const bool answer = !fromClient && clientSpokeLast->exchange(false);
        const Clock::time_point now = Clock::now();
        std::lock_guard<std::mutex> lock(mutex);
        if (bitsPerSecond_ <= 0) {
            queue.push_back({now + std::chrono::milliseconds(delay_), std::string(buffer, static_cast<size_t>(n)), answer});
        } else {
            // Segment by segment, so the far side gets the first bytes of a
            // long send before the link has sent the last.
            std::lock_guard<std::mutex> link(linkMutex_);
            Clock::time_point& free = linkFree_[fromClient ? 0 : 1];
            for (ssize_t at = 0; at < n; at += kSegmentBytes) {
                const ssize_t size = std::min<ssize_t>(kSegmentBytes, n - at);
                free = std::max(free, now) + std::chrono::duration_cast<Clock::duration>(
                                                 std::chrono::duration<double>(size * 8.0 / bitsPerSecond_));
                queue.push_back({free + std::chrono::milliseconds(delay_),
                                 std::string(buffer + at, static_cast<size_t>(size)), answer && at == 0});
            }
        }
        ready.notify_one();
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
        ready.notify_one();
    }
    writer.join();
    shutdown(to, SHUT_WR);
}
