#include "platform/WindowsPlatform.h"

#ifdef _WIN32

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include "platform/Utf16Text.h"
#include "platform/WindowsErrorText.h"

#include <cstring>
#include <cwchar>
#include <utility>
#include <vector>

namespace {

// Doubles the buffer until the path fits with its terminator: 260 characters, then 520, then 1040.
// An empty result means the system gave no path.
std::wstring ModuleFileName() {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return std::wstring();
        // A full buffer means the path was cut (long paths exceed MAX_PATH).
        if (length < buffer.size()) return std::wstring(buffer.data(), length);
        buffer.resize(buffer.size() * 2);
    }
}

// Gives 0 when the version can't be had. ntdll.dll is loaded in every Windows process, so
// GetModuleHandleW finds it without taking a reference that would need releasing.
int ReadOsMajorVersion() {
    using RtlGetVersionFunction = LONG(WINAPI*)(OSVERSIONINFOW*);
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    if (ntdll == nullptr) return 0;
    FARPROC address = GetProcAddress(ntdll, "RtlGetVersion");
    if (address == nullptr) return 0;
    // Through void(*)(), the one function type GCC lets any other cast to
    // without -Wcast-function-type.
    auto rtlGetVersion =
        reinterpret_cast<RtlGetVersionFunction>(reinterpret_cast<void (*)()>(address));
    OSVERSIONINFOW info{};
    // The size must be filled in before the call: it tells the system which form of the structure
    // it is given.
    info.dwOSVersionInfoSize = sizeof(info);
    if (rtlGetVersion(&info) != 0) return 0;
    return static_cast<int>(info.dwMajorVersion);
}

std::string ReadWindowsFolder() {
    UINT length = GetWindowsDirectoryW(nullptr, 0);
    if (length == 0) return std::string();
    std::vector<wchar_t> buffer(length);
    UINT written = GetWindowsDirectoryW(buffer.data(), length);
    if (written == 0 || written >= length) return std::string();
    std::string folder = ProgramTextFromUtf16(std::wstring_view(buffer.data(), written));
    if (!folder.empty() && folder.back() != '\\') folder += '\\';
    return folder;
}

// `text` with its environment references expanded, as the system expands
// them (a reference to no variable stays as written).
std::wstring Expanded(const std::wstring& text) {
    DWORD length = ExpandEnvironmentStringsW(text.c_str(), nullptr, 0);
    for (int attempt = 0; attempt < 4 && length != 0; ++attempt) {
        std::vector<wchar_t> buffer(length);
        const DWORD written = ExpandEnvironmentStringsW(text.c_str(), buffer.data(), length);
        if (written == 0) break;
        if (written <= length) return std::wstring(buffer.data());
        length = written;  // a variable grew meanwhile: `written` is the size now needed
    }
    return text;
}

// Owns an open key and closes it on every way out of a scope. It must be given a key that was
// opened successfully, and can't be copied, since two owners would close the same handle twice.
class RegistryKey {
public:
    explicit RegistryKey(HKEY key) : key_(key) {}
    ~RegistryKey() { RegCloseKey(key_); }
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;
    HKEY get() const { return key_; }

private:
    HKEY key_;
};

// GetPrivateProfileStringW reads at most this many characters, its terminator
// included: values come out cut to 2047 characters.
constexpr DWORD kProfileBufferChars = 2048;

// Keeps only the path; each ReadString asks the system again. A missing file, section or key gives
// the fallback, while a key present with nothing after its equals sign gives an empty text.
class ProfileSettingsReader final : public SettingsReader {
public:
    explicit ProfileSettingsReader(std::wstring path) : path_(std::move(path)) {}

    std::string ReadString(const std::string& section, const std::string& key,
                           const std::string& fallback) const override {
        // The system strips trailing blanks from the default it is given, so a
        // marker no settings value holds stands in for it and the caller's
        // fallback is returned exactly as given.
        static const wchar_t kAbsent[] = L"\x01\x02" L"absent" L"\x02\x01";
        std::vector<wchar_t> buffer(kProfileBufferChars);
        DWORD length = GetPrivateProfileStringW(Utf16FromProgramText(section).c_str(),
                                                Utf16FromProgramText(key).c_str(), kAbsent,
                                                buffer.data(), kProfileBufferChars, path_.c_str());
        std::wstring value(buffer.data(), length);
        if (value == kAbsent) return fallback;
        return ProgramTextFromUtf16(value);
    }

private:
    std::wstring path_;
};

}  // namespace

WindowsPlatform::WindowsPlatform()
    : windowsFolder_(ReadWindowsFolder()), osMajorVersion_(ReadOsMajorVersion()) {
    std::string exe = ProgramTextFromUtf16(ModuleFileName());
    size_t separator = exe.find_last_of("\\/");
    programFolder_ = separator == std::string::npos ? std::string() : exe.substr(0, separator + 1);
    programFileName_ = separator == std::string::npos ? exe : exe.substr(separator + 1);
}

// The directory belongs to the whole process and may change between the size query and the read,
// hence the retry with the new size. Four attempts bound the loop; after them, or on failure, the
// result is empty.
std::string WindowsPlatform::CurrentDirectory() const {
    DWORD length = GetCurrentDirectoryW(0, nullptr);
    for (int attempt = 0; attempt < 4 && length != 0; ++attempt) {
        std::vector<wchar_t> buffer(length);
        DWORD written = GetCurrentDirectoryW(length, buffer.data());
        if (written == 0) return std::string();
        if (written < length) return ProgramTextFromUtf16(std::wstring_view(buffer.data(), written));
        length = written;  // changed meanwhile: `written` is the size now needed
    }
    return std::string();
}

bool WindowsPlatform::FileExists(const std::string& path) const {
    if (path.empty()) return false;
    const std::wstring widePath = Utf16FromProgramText(path);
    DWORD attributes = GetFileAttributesW(widePath.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return false;
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        // GetFileAttributesW describes a symbolic link itself, so a dangling
        // link, or a file link to a folder, would pass for a file; opening the
        // path follows the link to what it leads to.
        HANDLE file = CreateFileW(widePath.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        // FILE_FLAG_BACKUP_SEMANTICS lets the call open folders too, so a link to a folder gets as
        // far as the directory test below. A link whose target can't be opened counts as no file.
        if (file == INVALID_HANDLE_VALUE) return false;
        BY_HANDLE_FILE_INFORMATION target{};
        const BOOL known = GetFileInformationByHandle(file, &target);
        CloseHandle(file);
        if (!known) return false;
        attributes = target.dwFileAttributes;
    }
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::optional<RegistryText> WindowsPlatform::ReadInstallLocation(const std::string& keyPath) const {
    HKEY opened = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, Utf16FromProgramText(keyPath).c_str(), 0, KEY_READ | KEY_WOW64_32KEY,
                      &opened) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    RegistryKey key(opened);

    RegistryText result;
    std::vector<BYTE> data(256);
    for (;;) {
        DWORD type = 0;
        DWORD size = static_cast<DWORD>(data.size());
        LONG status = RegQueryValueExW(key.get(), L"InstallLocation", nullptr, &type, data.data(), &size);
        if (status == ERROR_MORE_DATA) {
            data.resize(size + sizeof(wchar_t));
            continue;
        }
        if (status != ERROR_SUCCESS) return result;  // Missing
        if (type != REG_SZ && type != REG_EXPAND_SZ) {
            result.kind = RegistryText::Kind::NotText;
            return result;
        }
        // Stored text need not end with its terminator, nor have an even size.
        std::wstring text(size / sizeof(wchar_t), L'\0');
        if (!text.empty()) std::memcpy(&text[0], data.data(), text.size() * sizeof(wchar_t));
        text.resize(std::wcslen(text.c_str()));
        result.kind = RegistryText::Kind::Text;
        result.text = ProgramTextFromUtf16(type == REG_EXPAND_SZ ? Expanded(text) : text);
        return result;
    }
}

std::unique_ptr<SettingsReader> WindowsPlatform::OpenSettings(const std::string& path) const {
    return std::make_unique<ProfileSettingsReader>(Utf16FromProgramText(path));
}

// No value covers two cases: the file opens for reading, or it isn't there. Only a file that is
// there but refuses to open, or another failure on the way to it, gives a reason.
std::optional<std::string> WindowsPlatform::WhyUnreadable(const std::string& path) const {
    HANDLE file = CreateFileW(Utf16FromProgramText(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
        return std::nullopt;
    }
    // Read at once, because later system calls may replace the thread's error code.
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return std::nullopt;
    // A reason in the middle of a sentence: without the system's closing period.
    std::string reason = WindowsErrorText(error);
    if (!reason.empty() && reason.back() == '.') reason.pop_back();
    return reason;
}

// An unset variable gives no value, a variable set to nothing an empty text. The latter has size 1
// in the query, for its terminator, so it passes through the buffer like any other.
std::optional<std::string> WindowsPlatform::EnvironmentVariable(const std::string& name) const {
    const std::wstring wideName = Utf16FromProgramText(name);
    DWORD length = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
    for (int attempt = 0; attempt < 4; ++attempt) {
        if (length == 0) {
            if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
            return std::string();
        }
        std::vector<wchar_t> buffer(length);
        const DWORD written = GetEnvironmentVariableW(wideName.c_str(), buffer.data(), length);
        if (written < length) return ProgramTextFromUtf16(std::wstring_view(buffer.data(), written));
        length = written;  // grown meanwhile: `written` is the size now needed
    }
    return std::nullopt;
}

// Finds out by creating a file. CREATE_NEW refuses a name already in use, so an existing file is
// never opened and then deleted on close; the process id keeps two running copies from choosing
// the same name.
bool WindowsPlatform::CanCreateFilesIn(const std::string& folder) const {
    if (folder.empty()) return false;
    std::wstring probe = Utf16FromProgramText(folder);
    if (probe.back() != L'\\' && probe.back() != L'/') probe += L'\\';
    probe += L"AggiornaComuni-" + std::to_wstring(GetCurrentProcessId()) + L".tmp";
    HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    CloseHandle(file);
    return true;
}

// Built at the first call and kept until the program ends, so the reference may be held.
const Platform& SystemPlatform() {
    static const WindowsPlatform platform;
    return platform;
}

#endif  // _WIN32
