#pragma once

#include <cstdint>
#include <string>
#include <variant>

// Why a file of the log wasn't opened: Italian in the program's text,
// naming no path ("una cartella, non un file"), for the line that says the
// log wasn't written.
struct LogFileRefusal {
    // Nothing is at the path (only when opening to read).
    bool absent = false;
    std::string reason;
};

// One file of the log, open, and only ever a regular file: what the log's
// rules need from the system. Opening never waits (a FIFO with no reader, a
// device) and never follows a link at the name's last component; the kind of
// file is read from the open handle, so it is the file this handle reads and
// writes, whatever is renamed meanwhile. Paths are the program's text. The
// handle is closed at destruction. Move-only.
class LogFileHandle {
public:
    enum class Mode {
        Append,     // for appending; an absent file is created
        CreateNew,  // for appending a new file; refused when anything is at the path
        Read,       // an existing file, read only
    };

    static std::variant<LogFileHandle, LogFileRefusal> Open(const std::string& path, Mode mode);

    ~LogFileHandle();
    LogFileHandle(LogFileHandle&& other) noexcept;
    LogFileHandle& operator=(LogFileHandle&& other) noexcept;
    LogFileHandle(const LogFileHandle&) = delete;
    LogFileHandle& operator=(const LogFileHandle&) = delete;

    std::uintmax_t Size() const;
    // The file's first `bytes` bytes, fewer when it is shorter.
    std::string Head(std::size_t bytes) const;
    // The file's last `bytes` bytes, fewer when it is shorter.
    std::string Tail(std::size_t bytes) const;
    // Writes `bytes` at the end of the file: empty when all went, otherwise
    // the system's reason.
    std::string Append(const std::string& bytes) const;

private:
#ifdef _WIN32
    using Native = void*;  // HANDLE
#else
    using Native = int;
#endif
    explicit LogFileHandle(Native native) : native_(native) {}
    void Close();
    // Up to `bytes` bytes from `offset` on, fewer at the file's end.
    std::string ReadAt(std::uintmax_t offset, std::size_t bytes) const;

    Native native_;
};

// Renames the file `from` to `to`, replacing a file there: empty when done,
// otherwise the system's reason. A link is renamed itself, never its target.
std::string RenameLogFile(const std::string& from, const std::string& to);
