#pragma once

#include <cstdint>
#include <string>

// A log file that grows by whole blocks of text and is kept bounded: once it
// holds kRotateBytes or more, the next block first moves it aside to
// PreviousPath() (replacing the file there) and starts it anew, so the two
// together hold little more than twice that. Paths are the program's text.
// Lines end as the system writes text files ("\r\n" on Windows).
class RotatingLogFile {
public:
    static constexpr std::uintmax_t kRotateBytes = std::uintmax_t{1} << 20;

    explicit RotatingLogFile(std::string path);

    const std::string& Path() const { return path_; }
    // "AggiornaComuni.log" keeps its previous content in "AggiornaComuni.1.log".
    std::string PreviousPath() const;

    // Appends `block`, creating the file and its missing folders. Never
    // raises: false when the block could not be written whole, and the run
    // that wanted it goes on all the same.
    bool Append(const std::string& block) const;

private:
    std::string path_;
};
