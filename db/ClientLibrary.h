#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace db {

struct ClientApi;

// The InterBase/Firebird client library, loaded at run time on first use so
// the program starts (and shows its window) without it, and links to none.
// Every function the program calls is looked up by name once, into one table;
// a library lacking one of them is released again. A usable library stays
// loaded until the process ends.
class ClientLibrary {
public:
    // Tries `names` in order: file names, looked for where the system's own
    // search (POSIX) or the program's and the system's folder (Windows) have
    // them, or paths.
    explicit ClientLibrary(std::vector<std::string> names);
    ~ClientLibrary();
    ClientLibrary(const ClientLibrary&) = delete;
    ClientLibrary& operator=(const ClientLibrary&) = delete;

    // The table of the library's functions (db/ClientApi.h). Raises db::Error
    // naming the library file and the function when a library loads but lacks
    // one this program needs, or naming every name tried when none loads.
    // A failed attempt is made again at the next call. Thread-safe.
    const ClientApi& Api();

    // The names tried, joined for messages.
    std::string Names() const;

    // POSIX: libfbclient.so.2, then libfbclient.so. Windows: gds32.dll (every
    // InterBase and Firebird up to 2.5, and a Firebird 3 or later installed
    // for its older applications), then fbclient.dll.
    static ClientLibrary& Default();

private:
    std::vector<std::string> names_;
    std::mutex mutex_;
    std::unique_ptr<ClientApi> api_;
};

}  // namespace db
