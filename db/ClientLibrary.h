#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace Firebird {
class IMaster;
}

namespace db {

// The Firebird client library, loaded at run time on first use so the program
// starts (and shows its window) without it. Only fb_get_master_interface is
// looked up. The library stays loaded until the process ends.
class ClientLibrary {
public:
    // Tries `names` in order: file names resolved by the system's own search.
    explicit ClientLibrary(std::vector<std::string> names);
    ClientLibrary(const ClientLibrary&) = delete;
    ClientLibrary& operator=(const ClientLibrary&) = delete;

    // The library's master interface. Raises db::Error naming the library when
    // none of the names can be loaded. Thread-safe.
    Firebird::IMaster* Master();

    // The names tried, joined for messages.
    std::string Names() const;

    // libfbclient.so.2 on POSIX; fbclient.dll, then gds32.dll, on Windows.
    static ClientLibrary& Default();

private:
    std::vector<std::string> names_;
    std::mutex mutex_;
    Firebird::IMaster* master_ = nullptr;
};

}  // namespace db
