// In a build with AddressSanitizer, LeakSanitizer checks for leaks at exit.
// The Firebird client's exit-time clean-up tells its threads to end but may
// return before they have, and LeakSanitizer's tracer crashes on the
// thread-local storage of a Firebird thread ("Tracer caught signal 11"): a
// test that passed would fail. So the process first lets its ending threads
// end: it waits until it is the only thread left, or until the number of
// threads has stayed the same for a second (threads that end only much later,
// like Qt's pooled ones, are no harm), at most 10 s.
#if defined(__SANITIZE_ADDRESS__)

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <thread>

namespace {

int ThreadCount() {
    std::error_code error;
    int count = 0;
    for (std::filesystem::directory_iterator task("/proc/self/task", error), end; !error && task != end;
         task.increment(error)) {
        ++count;
    }
    return count;
}

void LetEndingThreadsEnd() {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    int count = ThreadCount();
    auto lastChange = Clock::now();
    while (count > 1 && Clock::now() - lastChange < std::chrono::seconds(1) && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (const int now = ThreadCount(); now != count) {
            count = now;
            lastChange = Clock::now();
        }
    }
}

// Registered before main: exit handlers run in reverse order, so this runs
// after the clean-up of the libraries loaded later (the Firebird client) and
// before the leak check, which the sanitizer registered first of all.
const bool registered = (std::atexit(LetEndingThreadsEnd), true);

}  // namespace

#endif
