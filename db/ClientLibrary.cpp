/*
 * Finds a usable client library among a list of names and turns it into a table of function
 * pointers. Api() loads each name in turn, has ResolveAll() fill a fresh table from it, and keeps
 * the first table that lacks no required function; later calls return that same table. Load(),
 * Find() and Release() wrap the two platforms' loaders, so the code after them is the same on
 * both.
 */
#include "db/ClientLibrary.h"

#include <ibase.h>

#include "db/ClientApi.h"
#include "db/DatabaseError.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace db {

namespace {

#ifdef _WIN32
using Module = HMODULE;

std::wstring FolderOf(std::wstring path) { return path.substr(0, path.find_last_of(L"\\/") + 1); }

// The program's folder and the system's, never the current directory nor PATH.
Module Load(const std::string& library) {
    const std::wstring name(library.begin(), library.end());
    HMODULE module = LoadLibraryExW(name.c_str(), nullptr, LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
    // Only ERROR_INVALID_PARAMETER means the flag is unknown; after another error, such as a file
    // not found, the fallback isn't tried.
    if (module || GetLastError() != ERROR_INVALID_PARAMETER) return module;
    // Vista and 7 without update KB2533623 don't know that flag: name both folders in full.
    wchar_t path[MAX_PATH + 1] = {};
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    // A path cut short returns MAX_PATH and a failure 0: either way the system folder is next.
    if (length > 0 && length < MAX_PATH) {
        module = LoadLibraryExW((FolderOf(path) + name).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
        if (module) return module;
    }
    const UINT system = GetSystemDirectoryW(path, MAX_PATH);
    if (system == 0 || system >= MAX_PATH) return nullptr;
    return LoadLibraryExW((std::wstring(path) + L"\\" + name).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

void* Find(Module module, const char* name) { return reinterpret_cast<void*>(GetProcAddress(module, name)); }
void Release(Module module) { FreeLibrary(module); }
#else
using Module = void*;

Module Load(const std::string& library) { return dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL); }
void* Find(Module module, const char* name) { return dlsym(module, name); }
void Release(Module module) { dlclose(module); }
#endif

template <typename Pointer>
void Resolve(Module module, const char* name, Pointer& pointer) {
    pointer = reinterpret_cast<Pointer>(Find(module, name));
}

// Fills the table; returns the first required function the library lacks, or nullptr.
const char* ResolveAll(Module module, ClientApi& api) {
    const char* missing = nullptr;
// #name is a string literal, so Api() can still quote it after releasing the module.
#define AC_RESOLVE_REQUIRED(name)                  \
    Resolve(module, #name, api.name);              \
    if (!api.name && !missing) missing = #name;
    AC_REQUIRED_CLIENT_FUNCTIONS(AC_RESOLVE_REQUIRED)
    AC_RESOLVE_REQUIRED(isc_interprete)
#undef AC_RESOLVE_REQUIRED
#define AC_RESOLVE_OPTIONAL(name) Resolve(module, #name, api.name);
    AC_OPTIONAL_CLIENT_FUNCTIONS(AC_RESOLVE_OPTIONAL)
#undef AC_RESOLVE_OPTIONAL
    api.firebird3OrLater = Find(module, "fb_get_master_interface") != nullptr;
    return missing;
}

}  // namespace

ClientLibrary::ClientLibrary(std::vector<std::string> names) : names_(std::move(names)) {}

// Defined here, where ClientApi is complete, as unique_ptr needs to delete it.
ClientLibrary::~ClientLibrary() = default;

const ClientApi& ClientLibrary::Api() {
    std::lock_guard<std::mutex> lock(mutex_);
    // The lock is held while loading, so a second thread waits and then finds the table ready.
    if (api_) return *api_;
    std::string unusable;
    for (const auto& name : names_) {
        const Module module = Load(name);
        if (!module) continue;
        auto api = std::make_unique<ClientApi>();
        if (const char* missing = ResolveAll(module, *api)) {
            Release(module);
            if (unusable.empty()) unusable = name + " non contiene la funzione " + missing;
            continue;
        }
        // The module's handle isn't kept: nothing unloads the library while the table points into
        // it.
        api_ = std::move(api);
        return *api_;
    }
    if (!unusable.empty()) throw Error("Libreria client di Firebird non utilizzabile: " + unusable);
    throw Error("Impossibile caricare la libreria client di Firebird (" + Names() + ")");
}

// Takes no lock: Api() calls it while holding the mutex, which isn't recursive, and names_ doesn't
// change after construction.
std::string ClientLibrary::Names() const {
    std::string joined;
    for (const auto& name : names_) {
        if (!joined.empty()) joined += ", ";
        joined += name;
    }
    return joined;
}

ClientLibrary& ClientLibrary::Default() {
#ifdef _WIN32
    static ClientLibrary library({"gds32.dll", "fbclient.dll"});
#else
    static ClientLibrary library({"libfbclient.so.2", "libfbclient.so"});
#endif
    return library;
}

}  // namespace db
