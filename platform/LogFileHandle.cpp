/*
 * Opens, reads, appends to and renames files of the log, once for POSIX and once for Windows, with
 * the platform-free members at the end. Open looks at the path first, opens it without following a
 * link, then judges the kind again from the open handle, giving either an owning handle or a
 * refusal with its Italian reason. Reads name their own offset and appends go to the file's end,
 * so neither depends on a file position left by the other. Both halves define kNone as the value
 * of a handle that owns nothing, which Close and the moves rely on.
 */
#include "platform/LogFileHandle.h"

#include <utility>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "platform/Utf16Text.h"
#include "platform/WindowsErrorText.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>
#endif

namespace {

constexpr const char* kFolder = "una cartella, non un file";
constexpr const char* kLink = "un collegamento simbolico, non il file stesso";
constexpr const char* kDevice = "un dispositivo, non un file";
constexpr const char* kNotAFile = "non un file normale";
// Between the look at the path and the creation, something took the place.
constexpr const char* kTakenMeanwhile = "un altro file, comparso nel frattempo";

// Leaves `absent` false, so a caller can tell a path it may not use from one where nothing is.
LogFileRefusal Refused(std::string reason) { return LogFileRefusal{false, std::move(reason)}; }
LogFileRefusal Absent() { return LogFileRefusal{true, "non esiste"}; }

}  // namespace

#ifndef _WIN32

namespace {

constexpr int kNone = -1;

std::string SystemReason(int error) { return std::generic_category().message(error); }

std::string KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return kFolder;
    if (S_ISLNK(mode)) return kLink;
    if (S_ISFIFO(mode)) return "una FIFO (pipe con nome), non un file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return kDevice;
    if (S_ISSOCK(mode)) return "un socket, non un file";
    return kNotAFile;
}

}  // namespace

std::variant<LogFileHandle, LogFileRefusal> LogFileHandle::Open(const std::string& path, Mode mode) {
    struct stat status {};
    // What is there and isn't a regular file is refused without opening it:
    // an open can already act (a tape rewinds, a modem's line goes up).
    if (lstat(path.c_str(), &status) == 0) {
        // lstat describes a link itself, so a link is refused here even when it leads to a regular
        // file.
        if (!S_ISREG(status.st_mode)) return Refused(KindOf(status.st_mode));
        if (mode == Mode::CreateNew) return Refused(kTakenMeanwhile);
    } else if (errno == ENOENT && mode == Mode::Read) {
        // In the other modes a missing file goes on to the open, which creates it; any other lstat
        // error also goes on, so that the open reports the reason.
        return Absent();
    }
    // The look above can be raced: the open itself neither follows a link nor
    // waits, and the kind that counts is the open file's.
    int flags = O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK;
    switch (mode) {
    // O_RDWR rather than write only, because Head, Tail and Append work on the same descriptor.
    case Mode::Append: flags |= O_RDWR | O_APPEND | O_CREAT; break;
    case Mode::CreateNew: flags |= O_RDWR | O_APPEND | O_CREAT | O_EXCL; break;
    case Mode::Read: flags |= O_RDONLY; break;
    }
    const int descriptor = open(path.c_str(), flags, 0666);
    if (descriptor < 0) {
        // Kept at once, since later library calls may change errno.
        const int error = errno;
        switch (error) {
        // O_NOFOLLOW makes the open fail this way when the last component is a link.
        case ELOOP: return Refused(kLink);
        case EISDIR: return Refused(kFolder);
        case ENXIO: return Refused("una FIFO senza lettore o un dispositivo assente, non un file");
        case EEXIST: return Refused(kTakenMeanwhile);
        case ENOENT:
            // The file vanished after lstat saw it. In the modes that create, ENOENT means part of
            // the path is missing, and the general reason below reports it.
            if (mode == Mode::Read) return Absent();
            break;
        default: break;
        }
        return Refused("non si apre: " + SystemReason(error));
    }
    // Owns the descriptor from here on, so the refusals below close it as they return.
    LogFileHandle file(descriptor);
    if (fstat(descriptor, &status) != 0) return Refused("non si esamina: " + SystemReason(errno));
    if (!S_ISREG(status.st_mode)) return Refused(KindOf(status.st_mode));
    return file;
}

void LogFileHandle::Close() {
    // The member is set to kNone as the descriptor is closed, so a second Close, or the destructor
    // after it, does nothing.
    if (native_ != kNone) close(std::exchange(native_, kNone));
}

std::uintmax_t LogFileHandle::Size() const {
    struct stat status {};
    // A failed query counts as an empty file, so Tail then reads nothing.
    return fstat(native_, &status) == 0 ? static_cast<std::uintmax_t>(status.st_size) : 0;
}

std::string LogFileHandle::ReadAt(std::uintmax_t offset, std::size_t bytes) const {
    std::string text(bytes, '\0');
    std::size_t got = 0;
    while (got < bytes) {
        // A short read continues where it stopped: with 100 bytes wanted and 60 got, the next call
        // asks for 40 at offset + 60.
        const ssize_t read = pread(native_, text.data() + got, bytes - got, static_cast<off_t>(offset + got));
        if (read < 0 && errno == EINTR) continue;
        // End of file and a read error both end the loop; the caller gets the bytes read so far
        // and no sign of which it was.
        if (read <= 0) break;
        got += static_cast<std::size_t>(read);
    }
    text.resize(got);
    return text;
}

std::string LogFileHandle::Append(const std::string& bytes) const {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // O_APPEND puts each write at the current end. When a later round fails, the bytes of the
        // earlier rounds stay in the file.
        const ssize_t wrote = write(native_, bytes.data() + done, bytes.size() - done);
        if (wrote < 0) {
            if (errno == EINTR) continue;
            return SystemReason(errno);
        }
        done += static_cast<std::size_t>(wrote);
    }
    return std::string();
}

std::string RenameLogFile(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0 ? std::string() : SystemReason(errno);
}

#else

namespace {

const HANDLE kNone = INVALID_HANDLE_VALUE;

std::string SystemReason(DWORD error) { return WindowsErrorText(error); }

HANDLE OpenNative(const std::wstring& path, LogFileHandle::Mode mode, bool followReparsePoints) {
    using Mode = LogFileHandle::Mode;
    // FILE_APPEND_DATA without the right to write data lets the handle add bytes but not overwrite
    // existing ones; GENERIC_READ serves Head and Tail.
    const DWORD access = mode == Mode::Read ? GENERIC_READ : GENERIC_READ | FILE_APPEND_DATA;
    const DWORD disposition = mode == Mode::Append ? OPEN_ALWAYS : mode == Mode::CreateNew ? CREATE_NEW : OPEN_EXISTING;
    const DWORD flags = FILE_ATTRIBUTE_NORMAL | (followReparsePoints ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
    // Sharing for delete lets the file be renamed while this handle is open.
    return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       disposition, flags, nullptr);
}

// Why the open handle isn't a regular file; empty when it is. A reparse
// point that stands for another name (a symbolic link, a junction) is a link.
std::string KindOf(HANDLE handle) {
    switch (GetFileType(handle)) {
    case FILE_TYPE_DISK: break;
    case FILE_TYPE_CHAR: return kDevice;
    case FILE_TYPE_PIPE: return "una pipe, non un file";
    default: return kNotAFile;
    }
    FILE_ATTRIBUTE_TAG_INFO tag{};
    if (!GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag)) {
        return "non si esamina: " + SystemReason(GetLastError());
    }
    if (tag.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) return kFolder;
    // Other reparse points pass as regular files here; ServedByFilter picks them out afterwards.
    if ((tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) && IsReparseTagNameSurrogate(tag.ReparseTag)) return kLink;
    return std::string();
}

// A regular file whose content a filter serves (OneDrive, deduplication):
// the filter gives it only to a plain open.
bool ServedByFilter(HANDLE handle) {
    FILE_ATTRIBUTE_TAG_INFO tag{};
    return GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag) &&
           (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

}  // namespace

std::variant<LogFileHandle, LogFileRefusal> LogFileHandle::Open(const std::string& path, Mode mode) {
    const std::wstring wide = Utf16FromProgramText(path);
    // A folder can't be opened as a file at all: say what it is.
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return Refused(kFolder);
    if (attributes != INVALID_FILE_ATTRIBUTES && mode == Mode::CreateNew) return Refused(kTakenMeanwhile);

    // The reparse point itself, not what it names; a device or a pipe opens
    // without waiting and is known by its handle's type.
    HANDLE handle = OpenNative(wide, mode, false);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // A missing folder on the way counts as absent too, not only a missing file.
        if (mode == Mode::Read && (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)) return Absent();
        if (error == ERROR_FILE_EXISTS) return Refused(kTakenMeanwhile);
        return Refused("non si apre: " + SystemReason(error));
    }
    LogFileHandle file(handle);
    std::string kind = KindOf(handle);
    if (!kind.empty()) return Refused(kind);
    if (ServedByFilter(handle)) {
        file.Close();
        // CreateNew turns into Append because the first open already created the file, and
        // CREATE_NEW would now fail on it.
        handle = OpenNative(wide, mode == Mode::Read ? Mode::Read : Mode::Append, true);
        if (handle == INVALID_HANDLE_VALUE) return Refused("non si apre: " + SystemReason(GetLastError()));
        file = LogFileHandle(handle);
        // Checked again: this open follows reparse points, and the path may name something else by
        // now.
        kind = KindOf(handle);
        if (!kind.empty()) return Refused(kind);
    }
    return file;
}

void LogFileHandle::Close() {
    if (native_ != kNone) CloseHandle(std::exchange(native_, kNone));
}

std::uintmax_t LogFileHandle::Size() const {
    LARGE_INTEGER size{};
    return GetFileSizeEx(native_, &size) ? static_cast<std::uintmax_t>(size.QuadPart) : 0;
}

std::string LogFileHandle::ReadAt(std::uintmax_t offset, std::size_t bytes) const {
    std::string text(bytes, '\0');
    std::size_t got = 0;
    while (got < bytes) {
        OVERLAPPED at{};
        // The 64-bit position goes in two halves: 0x100000005 gives Offset 5 and OffsetHigh 1.
        at.Offset = static_cast<DWORD>(offset + got);
        at.OffsetHigh = static_cast<DWORD>((offset + got) >> 32);
        DWORD read = 0;
        if (!ReadFile(native_, text.data() + got, static_cast<DWORD>(bytes - got), &read, &at) || read == 0) break;
        got += read;
    }
    text.resize(got);
    return text;
}

std::string LogFileHandle::Append(const std::string& bytes) const {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // At the end of the file, wherever it is now.
        OVERLAPPED atEnd{};
        // All ones in both halves is WriteFile's notation for the end of the file.
        atEnd.Offset = atEnd.OffsetHigh = 0xFFFFFFFF;
        DWORD wrote = 0;
        if (!WriteFile(native_, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &wrote, &atEnd)) {
            return SystemReason(GetLastError());
        }
        // Without this, a write that succeeds with no bytes would repeat forever.
        if (wrote == 0) return "scrittura interrotta";
        done += wrote;
    }
    return std::string();
}

std::string RenameLogFile(const std::string& from, const std::string& to) {
    // With no flag allowing a copy, a move to another volume fails and its reason is returned.
    const bool moved = MoveFileExW(Utf16FromProgramText(from).c_str(), Utf16FromProgramText(to).c_str(),
                                   MOVEFILE_REPLACE_EXISTING) != FALSE;
    return moved ? std::string() : SystemReason(GetLastError());
}

#endif

std::string LogFileHandle::Head(std::size_t bytes) const { return ReadAt(0, bytes); }

std::string LogFileHandle::Tail(std::size_t bytes) const {
    const std::uintmax_t size = Size();
    // Capping the length at the size keeps the subtraction below from wrapping: size 1000 and 300
    // wanted reads from 700, size 200 and 300 wanted reads 200 from 0.
    const std::size_t length = size < bytes ? static_cast<std::size_t>(size) : bytes;
    return ReadAt(size - length, length);
}

LogFileHandle::~LogFileHandle() { Close(); }

// The source is left with kNone, so its destructor closes nothing and the handle has one owner.
LogFileHandle::LogFileHandle(LogFileHandle&& other) noexcept : native_(std::exchange(other.native_, kNone)) {}

LogFileHandle& LogFileHandle::operator=(LogFileHandle&& other) noexcept {
    // Without this test, assigning an object to itself would close its own handle and leave it
    // empty.
    if (this != &other) {
        Close();
        native_ = std::exchange(other.native_, kNone);
    }
    return *this;
}
