#include "platform/RotatingLogFile.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#ifdef _WIN32
#include "platform/Utf16Text.h"
#endif

namespace fs = std::filesystem;

namespace {

fs::path FileSystemPath(const std::string& programText) {
#ifdef _WIN32
    return fs::path(Utf16FromProgramText(programText));
#else
    return fs::path(programText);
#endif
}

}  // namespace

RotatingLogFile::RotatingLogFile(std::string path) : path_(std::move(path)) {}

std::string RotatingLogFile::PreviousPath() const {
    const size_t folder = path_.find_last_of("\\/");
    const size_t dot = path_.rfind('.');
    // A dot that begins the name (".log") or comes before its folder isn't an extension.
    const bool extension = dot != std::string::npos && dot > 0 &&
                           (folder == std::string::npos || dot > folder + 1);
    if (!extension) return path_ + ".1";
    return path_.substr(0, dot) + ".1" + path_.substr(dot);
}

bool RotatingLogFile::Append(const std::string& block) const {
    try {
        const fs::path file = FileSystemPath(path_);
        std::error_code error;
        if (file.has_parent_path()) fs::create_directories(file.parent_path(), error);
        const std::uintmax_t size = fs::file_size(file, error);
        if (!error && size >= kRotateBytes) {
            fs::rename(file, FileSystemPath(PreviousPath()), error);
            // A log that can't be moved aside still takes the block.
        }
        std::ofstream out(file, std::ios::out | std::ios::app);
        out << block;
        out.flush();
        return static_cast<bool>(out);
    } catch (const std::exception&) {
        return false;
    }
}
