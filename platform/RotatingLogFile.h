#pragma once

#include <cstdint>
#include <string>

// What became of a block given to the log.
struct LogWrite {
    bool written = false;
    // Why it wasn't written: Italian in the program's text ("una cartella,
    // non un file"); it names the previous file when that one is in the way.
    std::string whyNot;
    // Not written whole: its start is in the log, cut off (a full disk), and
    // whyNot says how much of it went.
    bool partly = false;
};

// A log file that grows by whole blocks of text and is kept bounded: once it
// holds kRotateBytes or more, the next block first moves it aside to
// PreviousPath() (replacing the file there) and starts it anew, so the two
// together hold little more than twice that. Paths are the program's text.
// Lines end as the system writes text files ("\r\n" on Windows). A block
// always begins a line of its own: after one cut off mid-line (a full disk),
// the next first ends that line, so a search for the blocks' first lines
// finds every one.
//
// The path is someone else's until proven the log's own: a block goes only
// into a regular file that is absent, empty or begins with `ownMark`, and
// only such a file is moved aside or replaced by one moved aside. Anything
// else (another file, a folder, a FIFO, a device, a link) is left as it is
// and the block refused. The name itself must be the file: a symbolic link
// there is refused, as moving the log aside would move the link and not
// the file it names (the folders above may be links). Writing never waits
// on a reader and never raises a signal.
class RotatingLogFile {
public:
    static constexpr std::uintmax_t kRotateBytes = std::uintmax_t{1} << 20;

    RotatingLogFile(std::string path, std::string ownMark);

    const std::string& Path() const { return path_; }
    // "AggiornaComuni.log" keeps its previous content in "AggiornaComuni.1.log".
    std::string PreviousPath() const;

    // Appends `block`, creating the file and its missing folders. Never
    // raises: a block not written whole says why, and the run that wanted it
    // goes on all the same.
    LogWrite Append(const std::string& block) const;

private:
    std::string path_;
    std::string ownMark_;
};
