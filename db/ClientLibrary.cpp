#include "db/ClientLibrary.h"

#include "db/DatabaseError.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace db {

namespace {

using GetMasterInterface = Firebird::IMaster* (*)();

#ifdef _WIN32
std::wstring FolderOf(std::wstring path) { return path.substr(0, path.find_last_of(L"\\/") + 1); }

// The program's folder and the system's, never the current directory nor PATH.
HMODULE LoadFromTrustedFolders(const std::wstring& name) {
    HMODULE module = LoadLibraryExW(name.c_str(), nullptr, LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
    if (module || GetLastError() != ERROR_INVALID_PARAMETER) return module;
    // Vista and 7 without update KB2533623 don't know that flag: name both folders in full.
    wchar_t path[MAX_PATH + 1] = {};
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (length > 0 && length < MAX_PATH) {
        module = LoadLibraryExW((FolderOf(path) + name).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
        if (module) return module;
    }
    const UINT system = GetSystemDirectoryW(path, MAX_PATH);
    if (system == 0 || system >= MAX_PATH) return nullptr;
    return LoadLibraryExW((std::wstring(path) + L"\\" + name).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}
#endif

void* LoadSymbol(const std::string& library) {
#ifdef _WIN32
    HMODULE module = LoadFromTrustedFolders(std::wstring(library.begin(), library.end()));
    if (!module) return nullptr;
    return reinterpret_cast<void*>(GetProcAddress(module, "fb_get_master_interface"));
#else
    void* module = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) return nullptr;
    return dlsym(module, "fb_get_master_interface");
#endif
}

}  // namespace

ClientLibrary::ClientLibrary(std::vector<std::string> names) : names_(std::move(names)) {}

Firebird::IMaster* ClientLibrary::Master() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (master_) return master_;
    for (const auto& name : names_) {
        if (void* symbol = LoadSymbol(name)) {
            master_ = reinterpret_cast<GetMasterInterface>(symbol)();
            if (master_) return master_;
        }
    }
    throw Error("Impossibile caricare la libreria client di Firebird (" + Names() + ")");
}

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
    static ClientLibrary library({"fbclient.dll", "gds32.dll"});
#else
    static ClientLibrary library({"libfbclient.so.2"});
#endif
    return library;
}

}  // namespace db
