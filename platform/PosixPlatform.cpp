/*
 * Answers the program's questions about its host through POSIX calls. The constructor works out
 * the program's folder and name once, and the calls after it are const, so the one object from
 * SystemPlatform() serves every caller. A system call that fails shows as empty text, nullopt,
 * false or an empty settings reader. FileExists and OpenSettings turn away drive-letter paths
 * before touching the disk.
 */
#include "platform/PosixPlatform.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/IniSettingsReader.h"

namespace {

// Paths such as "C:\Zorv\Orvanto\config.ini" are plain relative names to
// POSIX; they name Windows places that don't exist here.
bool HasDriveLetter(const std::string& path) {
    if (path.size() < 2 || path[1] != ':') return false;
    char c = path[0];
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// readlink gives no sign of a cut result, so one that fills the buffer is retried at double the
// size: a 256-byte target needs the 512-byte round. Empty on failure.
std::string ReadLink(const char* path) {
    std::vector<char> buffer(256);
    for (;;) {
        ssize_t length = readlink(path, buffer.data(), buffer.size());
        if (length < 0) return std::string();
        if (static_cast<size_t>(length) < buffer.size()) return std::string(buffer.data(), length);
        buffer.resize(buffer.size() * 2);
    }
}

// Closes its descriptor on every way out of a scope; a copy would close the same number twice.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// The file's bytes, up to `limit`; false when it can't be read as a regular
// file. Opened without blocking so a named pipe can't stall the program, and
// read to the end rather than trusting st_size (files under /proc report 0).
bool ReadRegularFile(const std::string& path, size_t limit, std::string& bytes) {
    FileDescriptor file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0) return false;
    struct stat info {};
    // Checked on the open descriptor, not the path, so the file tested is the file read.
    if (fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return false;

    bytes.clear();
    if (info.st_size > 0) bytes.reserve(std::min(static_cast<size_t>(info.st_size), limit));
    constexpr size_t kChunk = size_t{1} << 20;
    while (bytes.size() < limit) {
        size_t offset = bytes.size();
        size_t want = std::min(kChunk, limit - offset);
        // Grown before the read and trimmed to what arrived, so a short read leaves no zero bytes
        // in the text.
        bytes.resize(offset + want);
        ssize_t got = read(file.get(), &bytes[offset], want);
        if (got < 0 && errno == EINTR) {
            bytes.resize(offset);
            continue;
        }
        if (got < 0) return false;
        bytes.resize(offset + static_cast<size_t>(got));
        if (got == 0) break;
    }
    return true;
}

}  // namespace

PosixPlatform::PosixPlatform() {
    std::string exe = ReadLink("/proc/self/exe");
    size_t slash = exe.rfind('/');
    if (slash != std::string::npos) {
        // The folder keeps its slash, ready for a name to be appended: "/opt/app/run" gives
        // "/opt/app/" and "run".
        programFolder_ = exe.substr(0, slash + 1);
        programFileName_ = exe.substr(slash + 1);
    } else {
        programFolder_ = CurrentDirectory();
        if (programFolder_.empty() || programFolder_.back() != '/') programFolder_ += '/';
    }
}

std::string PosixPlatform::CurrentDirectory() const {
    std::vector<char> buffer(256);
    while (getcwd(buffer.data(), buffer.size()) == nullptr) {
        // Only ERANGE means the buffer was too small; other errors wouldn't go away with a larger
        // one.
        if (errno != ERANGE) return std::string();
        buffer.resize(buffer.size() * 2);
    }
    return std::string(buffer.data());
}

bool PosixPlatform::FileExists(const std::string& path) const {
    if (path.empty() || HasDriveLetter(path)) return false;
    struct stat info {};
    // stat follows links, so a dangling link doesn't exist, while a device or a pipe does.
    return stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

std::optional<RegistryText> PosixPlatform::ReadInstallLocation(const std::string&) const {
    return std::nullopt;
}

std::unique_ptr<SettingsReader> PosixPlatform::OpenSettings(const std::string& path) const {
    // "config.ini" opens nothing, "./config.ini" is read.
    bool inWindowsFolder = path.find_first_of("\\/") == std::string::npos;
    std::string bytes;
    if (inWindowsFolder || HasDriveLetter(path) ||
        !ReadRegularFile(path, kMaxSettingsFileBytes, bytes)) {
        return std::make_unique<IniSettingsReader>();
    }
    return std::make_unique<IniSettingsReader>(IniDocument::ParseOwned(std::move(bytes)));
}

std::optional<std::string> PosixPlatform::WhyUnreadable(const std::string& path) const {
    const FileDescriptor file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    // An absent file isn't an unreadable one, so it gives no reason. errno is still the one open
    // set.
    if (file.get() >= 0 || errno == ENOENT || errno == ENOTDIR) return std::nullopt;
    return std::string(std::strerror(errno));
}

std::optional<std::string> PosixPlatform::EnvironmentVariable(const std::string& name) const {
    const char* value = std::getenv(name.c_str());
    if (!value) return std::nullopt;
    return std::string(value);
}

// Tries it for real, which also catches a read-only file system. mkstemp writes the unique name
// over the X's, so the probe replaces no existing file and unlink gets the right name.
bool PosixPlatform::CanCreateFilesIn(const std::string& folder) const {
    if (folder.empty()) return false;
    std::string probe = folder;
    if (probe.back() != '/') probe += '/';
    probe += ".aggiornacomuni-XXXXXX";
    const int fd = mkstemp(&probe[0]);
    if (fd < 0) return false;
    close(fd);
    unlink(probe.c_str());
    return true;
}

const Platform& SystemPlatform() {
    // Built at the first call, once even if threads race to it.
    static const PosixPlatform platform;
    return platform;
}
