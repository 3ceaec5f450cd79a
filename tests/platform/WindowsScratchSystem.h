#pragma once

// Helpers for tests that run on Windows, or under Wine, through the real system:
// scratch files and folders, uninstall entries under HKEY_LOCAL_MACHINE and the
// current directory, each undone when its owner goes. Windows only.

#ifdef _WIN32

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace windows_test {

// Some tests write to C:\ and to HKEY_LOCAL_MACHINE, and read places that an
// installed Orvanto would own. They run only where AC_DISPOSABLE_SYSTEM=1 says
// the system may be changed at will, as in the Wine leg's private prefix.
inline bool DisposableSystem() {
    const char* value = std::getenv("AC_DISPOSABLE_SYSTEM");
    return value != nullptr && std::strcmp(value, "1") == 0;
}

#define AC_REQUIRE_DISPOSABLE_SYSTEM()                                                            \
    if (!::windows_test::DisposableSystem())                                                      \
    GTEST_SKIP() << "changes C:\\ and HKEY_LOCAL_MACHINE; runs where AC_DISPOSABLE_SYSTEM=1 "   \
                    "(the Wine leg sets it in its private prefix)"

inline bool RunningUnderWine() {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// The program's 8-bit text (the ANSI code page) to UTF-16 and back.
inline std::wstring Wide(const std::string& text, UINT codePage = CP_ACP) {
    if (text.empty()) return std::wstring();
    int length = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), &wide[0], length);
    return wide;
}

inline std::string Narrow(const std::wstring& text) {
    if (text.empty()) return std::string();
    int length = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                     nullptr, nullptr);
    std::string narrow(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), &narrow[0], length, nullptr,
                        nullptr);
    return narrow;
}

// The Windows folder, ending with "\".
inline std::wstring WindowsFolder() {
    wchar_t buffer[MAX_PATH];
    UINT length = GetWindowsDirectoryW(buffer, MAX_PATH);
    std::wstring folder(buffer, length < MAX_PATH ? length : 0);
    if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
    return folder;
}

// Files and folders a test makes; removed, newest first, when it goes. Only
// what it made itself: a folder that was there before stays.
class ScratchFiles {
public:
    ScratchFiles() = default;
    ScratchFiles(const ScratchFiles&) = delete;
    ScratchFiles& operator=(const ScratchFiles&) = delete;

    ~ScratchFiles() {
        std::error_code ignored;
        for (auto made = made_.rbegin(); made != made_.rend(); ++made) std::filesystem::remove_all(*made, ignored);
    }

    // A fresh folder under the user's temporary folder, ending with "\".
    std::wstring MakeTemporaryFolder() {
        wchar_t temp[MAX_PATH + 1];
        DWORD length = GetTempPathW(MAX_PATH + 1, temp);
        EXPECT_GT(length, 0u);
        for (unsigned attempt = 0;; ++attempt) {
            std::wstring folder = std::wstring(temp, length) + L"ac_test_" + std::to_wstring(GetCurrentProcessId()) +
                                  L"_" + std::to_wstring(GetTickCount()) + L"_" + std::to_wstring(attempt);
            if (CreateDirectoryW(folder.c_str(), nullptr)) {
                made_.push_back(folder);
                return folder + L"\\";
            }
            if (GetLastError() != ERROR_ALREADY_EXISTS || attempt > 100) {
                ADD_FAILURE() << "can't make a temporary folder";
                return std::wstring();
            }
        }
    }

    // A folder, with any missing folders above it.
    void MakeFolder(const std::wstring& path) {
        std::filesystem::path folder(path);
        if (folder.has_parent_path() && folder.parent_path() != folder.root_path()) {
            MakeFolder(folder.parent_path().wstring());
        }
        if (CreateDirectoryW(folder.c_str(), nullptr)) {
            made_.push_back(folder.wstring());
        } else {
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS)) << "can't make folder";
        }
    }

    // A file holding exactly `bytes`, with any missing folders above it. A file
    // that already exists is a test set-up fault: it isn't overwritten.
    void WriteFile(const std::wstring& path, const std::string& bytes) {
        std::filesystem::path file(path);
        if (file.has_parent_path()) MakeFolder(file.parent_path().wstring());
        HANDLE handle = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                    nullptr);
        ASSERT_NE(handle, INVALID_HANDLE_VALUE) << "can't make file (it may exist already)";
        made_.push_back(file.wstring());
        DWORD written = 0;
        BOOL ok = ::WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        CloseHandle(handle);
        ASSERT_TRUE(ok && written == bytes.size());
    }

private:
    std::vector<std::wstring> made_;
};

// The registry view a test writes to; the program reads the 32-bit one.
enum class RegistryView : REGSAM { Bits32 = KEY_WOW64_32KEY, Bits64 = KEY_WOW64_64KEY };

// Whether the system keeps a 64-bit registry view apart from the 32-bit one
// (WOW6432Node) that the program reads: 64-bit Windows does; 32-bit Windows
// has a single view, which KEY_WOW64_64KEY names as well, so an entry "only in
// the 64-bit view" can't be made there.
inline bool SystemHasTwoRegistryViews() {
#ifdef _WIN64
    return true;
#else
    BOOL wow64 = FALSE;
    return IsWow64Process(GetCurrentProcess(), &wow64) && wow64;
#endif
}

#define AC_REQUIRE_TWO_REGISTRY_VIEWS()                                                        \
    if (!::windows_test::SystemHasTwoRegistryViews())                                         \
    GTEST_SKIP() << "32-bit Windows has one registry view: no entry is only in the 64-bit one"

inline const wchar_t kUninstallRoot[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// An uninstall entry HKEY_LOCAL_MACHINE\...\Uninstall\<name> in one registry
// view, made by the test and deleted when it goes. One that exists already is
// a set-up fault and is left alone.
class ScratchUninstallKey {
public:
    ScratchUninstallKey(const std::wstring& name, RegistryView view)
        : path_(std::wstring(kUninstallRoot) + name), view_(static_cast<REGSAM>(view)) {
        DWORD disposition = 0;
        LONG status = RegCreateKeyExW(HKEY_LOCAL_MACHINE, path_.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                      KEY_SET_VALUE | view_, nullptr, &key_, &disposition);
        if (status != ERROR_SUCCESS) {
            ADD_FAILURE() << "can't make the uninstall key (error " << status << ")";
            key_ = nullptr;
        } else if (disposition != REG_CREATED_NEW_KEY) {
            ADD_FAILURE() << "the uninstall key exists already; not a disposable system?";
            RegCloseKey(key_);
            key_ = nullptr;
        }
    }
    ScratchUninstallKey(const ScratchUninstallKey&) = delete;
    ScratchUninstallKey& operator=(const ScratchUninstallKey&) = delete;

    ~ScratchUninstallKey() {
        if (key_ == nullptr) return;
        RegCloseKey(key_);
        RegDeleteKeyExW(HKEY_LOCAL_MACHINE, path_.c_str(), view_, 0);
    }

    // Stores "InstallLocation" with this type and exactly these bytes.
    void SetInstallLocation(DWORD type, const std::string& bytes) {
        ASSERT_NE(key_, nullptr);
        ASSERT_EQ(RegSetValueExW(key_, L"InstallLocation", 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                                 static_cast<DWORD>(bytes.size())),
                  ERROR_SUCCESS);
    }

private:
    std::wstring path_;
    REGSAM view_;
    HKEY key_ = nullptr;
};

// The bytes of a registry text: UTF-16 LE units, with the terminator when asked.
inline std::string RegistryTextBytes(const std::wstring& text, bool withTerminator = true) {
    std::wstring stored = text;
    if (withTerminator) stored += L'\0';
    return std::string(reinterpret_cast<const char*>(stored.data()), stored.size() * sizeof(wchar_t));
}

// Makes `folder` the current directory while it lives.
class CurrentDirectoryScope {
public:
    explicit CurrentDirectoryScope(const std::wstring& folder) {
        wchar_t previous[MAX_PATH];
        DWORD length = GetCurrentDirectoryW(MAX_PATH, previous);
        previous_.assign(previous, length < MAX_PATH ? length : 0);
        EXPECT_TRUE(SetCurrentDirectoryW(folder.c_str()));
    }
    CurrentDirectoryScope(const CurrentDirectoryScope&) = delete;
    CurrentDirectoryScope& operator=(const CurrentDirectoryScope&) = delete;
    ~CurrentDirectoryScope() {
        if (!previous_.empty()) SetCurrentDirectoryW(previous_.c_str());
    }

private:
    std::wstring previous_;
};

}  // namespace windows_test

#endif  // _WIN32
