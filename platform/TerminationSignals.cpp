#include "platform/TerminationSignals.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

struct Watch {
    std::mutex mutex;
    std::condition_variable second;
    int received = 0;  // the first signal
    bool again = false;
    std::function<void()> wake;
    std::function<int()> lastWords;
    std::chrono::milliseconds grace{5000};
};

// Never destroyed: the signal thread may still wait on it while the process
// exits.
Watch& TheWatch() {
    static Watch* const watch = new Watch;
    return *watch;
}

std::string SignalName(int signal) {
    switch (signal) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    default: return "signal " + std::to_string(signal);
    }
}

// Ends the process by the signal's own default action.
[[noreturn]] void DieOf(int signal) {
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    sigaction(signal, &byDefault, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal);
    _exit(128 + signal);
}

// After the first signal: the run's own ending, or the last words once the
// grace is over or at a second signal.
void AwaitTheEnd(Watch& watch, int signal) {
    std::function<int()> lastWords;
    {
        std::unique_lock<std::mutex> lock(watch.mutex);
        watch.second.wait_for(lock, watch.grace, [&] { return watch.again; });
        lastWords = watch.lastWords;
    }
    if (!lastWords) DieOf(signal);
    _exit(lastWords());
}

}  // namespace

namespace TerminationSignals {

void Take() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);
    // Threads started from here on, the client library's among them, inherit
    // the mask, so no handler of theirs ever runs: sigwait takes the signal.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::thread([signals] {
        Watch& watch = TheWatch();
        std::thread ending;
        for (;;) {
            int signal = 0;
            if (sigwait(&signals, &signal) != 0) continue;
            std::function<void()> wake;
            {
                const std::lock_guard<std::mutex> lock(watch.mutex);
                if (watch.received) {
                    watch.again = true;
                    watch.second.notify_all();
                    continue;
                }
                watch.received = signal;
                wake = watch.wake;
            }
            if (wake) wake();
            ending = std::thread(AwaitTheEnd, std::ref(watch), signal);
            ending.detach();
        }
    }).detach();
}

std::string Received() {
    Watch& watch = TheWatch();
    const std::lock_guard<std::mutex> lock(watch.mutex);
    return watch.received ? SignalName(watch.received) : std::string();
}

void OnFirstSignal(std::function<void()> wake) {
    Watch& watch = TheWatch();
    const std::lock_guard<std::mutex> lock(watch.mutex);
    watch.wake = std::move(wake);
}

void SetLastWords(std::function<int()> lastWords, std::chrono::milliseconds grace) {
    Watch& watch = TheWatch();
    const std::lock_guard<std::mutex> lock(watch.mutex);
    watch.lastWords = std::move(lastWords);
    watch.grace = grace;
}

}  // namespace TerminationSignals
