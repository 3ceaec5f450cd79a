#include "platform/RotatingLogFile.h"

#include <filesystem>
#include <system_error>
#include <utility>
#include <variant>

#include "platform/AsciiText.h"
#include "platform/LogFileHandle.h"

#ifdef _WIN32
#include "platform/Utf16Text.h"
#endif

namespace fs = std::filesystem;

namespace {

using Opened = std::variant<LogFileHandle, LogFileRefusal>;

fs::path FileSystemPath(const std::string& programText) {
#ifdef _WIN32
    return fs::path(Utf16FromProgramText(programText));
#else
    return fs::path(programText);
#endif
}

std::string SystemLines(const std::string& text) {
#ifdef _WIN32
    return WithCrLfLineEnds(text);
#else
    return text;
#endif
}

// The file at `path`, open, when it may hold the log: a regular file that is
// empty or begins with `mark`.
Opened OpenOwn(const std::string& path, const std::string& mark, LogFileHandle::Mode mode) {
    Opened opened = LogFileHandle::Open(path, mode);
    if (const auto* file = std::get_if<LogFileHandle>(&opened)) {
        if (file->Size() > 0 && file->Head(mark.size()) != mark) {
            return LogFileRefusal{false, "un altro file (non vuoto, e non comincia con \"" + mark + "\")"};
        }
    }
    return opened;
}

const LogFileRefusal* Refusal(const Opened& opened) { return std::get_if<LogFileRefusal>(&opened); }

// What ends the last line of `file` when an earlier block was cut off in it:
// nothing when it is empty or ends a line already.
std::string UnendedLineEnd(const LogFileHandle& file) {
    if (file.Size() == 0) return std::string();
    const std::string last = file.Tail(1);
    if (last == "\n") return std::string();
    // Cut between the two characters of a Windows line end.
    if (last == "\r") return "\n";
    return SystemLines("\n");
}

}  // namespace

RotatingLogFile::RotatingLogFile(std::string path, std::string ownMark)
    : path_(std::move(path)), ownMark_(std::move(ownMark)) {}

std::string RotatingLogFile::PreviousPath() const {
    const size_t folder = path_.find_last_of("\\/");
    const size_t dot = path_.rfind('.');
    // A dot that begins the name (".log") or comes before its folder isn't an extension.
    const bool extension = dot != std::string::npos && dot > 0 &&
                           (folder == std::string::npos || dot > folder + 1);
    if (!extension) return path_ + ".1";
    return path_.substr(0, dot) + ".1" + path_.substr(dot);
}

LogWrite RotatingLogFile::Append(const std::string& block) const {
    try {
        const fs::path file = FileSystemPath(path_);
        std::error_code ignored;
        // A folder that can't be made shows when the file doesn't open.
        if (file.has_parent_path()) fs::create_directories(file.parent_path(), ignored);
        Opened log = OpenOwn(path_, ownMark_, LogFileHandle::Mode::Append);
        if (const auto* refusal = Refusal(log)) return {false, refusal->reason};

        if (std::get<LogFileHandle>(log).Size() >= kRotateBytes) {
            const std::string previous = PreviousPath();
            Opened replaced = OpenOwn(previous, ownMark_, LogFileHandle::Mode::Read);
            if (const auto* refusal = Refusal(replaced); refusal && !refusal->absent) {
                return {false, "supera " + std::to_string(kRotateBytes >> 20) + " MB e andrebbe spostato in " +
                                   previous + ": " + refusal->reason};
            }
            replaced = LogFileRefusal{};
            // A log that can't be moved aside still takes the block: it is the log's own.
            if (RenameLogFile(path_, previous).empty()) {
                log = OpenOwn(path_, ownMark_, LogFileHandle::Mode::CreateNew);
                if (const auto* refusal = Refusal(log)) return {false, refusal->reason};
            }
        }
        const LogFileHandle& own = std::get<LogFileHandle>(log);
        const std::string lineEnd = UnendedLineEnd(own);
        const std::string bytes = SystemLines(block);
        const std::uintmax_t before = own.Size() + lineEnd.size();
        const std::string error = own.Append(lineEnd + bytes);
        if (error.empty()) return {true, std::string(), false};
        const std::uintmax_t after = own.Size();
        if (after <= before) return {false, "scrittura non riuscita: " + error, false};
        return {false,
                "scrittura non riuscita: " + error + " (scritti " + std::to_string(after - before) + " byte su " +
                    std::to_string(bytes.size()) + ": il blocco nel registro resta tronco)",
                true};
    } catch (const std::exception& error) {
        return {false, error.what()};
    }
}
