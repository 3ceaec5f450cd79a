#include "platform/RotatingLogFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <random>

#include "support/CaseName.h"

#include <sstream>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#endif

namespace fs = std::filesystem;
using testing::HasSubstr;

namespace {

const std::string kMark = "==== Prova ";
const std::string kBlock = kMark + "nuovo blocco\n";
// The program's log past its limit: the next block moves it aside.
const std::string kFullLog = kMark + "vecchio\n" + std::string(RotatingLogFile::kRotateBytes, 'x') + "\n";

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Write(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Lines end as the system's text files do.
std::string Lines(const std::string& text) {
#ifdef _WIN32
    std::string crlf;
    for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return crlf;
#else
    return text;
#endif
}

// A folder of the test's own, removed at its end.
class TestFolder {
public:
    TestFolder() : path_(fs::temp_directory_path() / ("ac-log-" + std::to_string(std::random_device{}()))) {
        fs::create_directories(path_);
    }
    ~TestFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& Path() const { return path_; }
    std::string PathOf(const std::string& name) const { return (path_ / name).string(); }

    // Every name in the folder, with its kind and, for a file, its bytes.
    std::map<std::string, std::string> Snapshot() const {
        std::map<std::string, std::string> entries;
        for (const auto& entry : fs::directory_iterator(path_)) {
            const fs::file_status status = entry.symlink_status();
            std::string what = std::to_string(static_cast<int>(status.type()));
            if (status.type() == fs::file_type::regular) what += ":" + Read(entry.path());
            if (status.type() == fs::file_type::symlink) what += ":" + fs::read_symlink(entry.path()).string();
            entries[entry.path().filename().string()] = what;
        }
        return entries;
    }

private:
    fs::path path_;
};

// What is at the log's path ("run.log") and beside it, made by `place`,
// which returns the log's path; what the block does there.
struct PlaceCase {
    const char* name;
    std::function<std::string(const TestFolder&)> place;
    bool written;
    // Written: the log's content after, and the previous file's ("run.1.log").
    std::string logAfter;
    std::optional<std::string> previousAfter;
    // Refused: what the reason says. Nothing in the folder changes.
    const char* whyNotHolds;
};

std::string Log(const TestFolder& folder) { return folder.PathOf("run.log"); }
std::function<std::string(const TestFolder&)> LogHolding(std::string bytes) {
    return [bytes](const TestFolder& folder) {
        Write(Log(folder), bytes);
        return Log(folder);
    };
}

const PlaceCase kPlaceCases[] = {
    {"AnAbsentLogIsCreated", Log, true, Lines(kBlock), std::nullopt, ""},
    {"AnEmptyFileTakesTheBlock", LogHolding(""), true, Lines(kBlock), std::nullopt, ""},
    {"TheProgramsOwnLogGetsTheBlockAfterItsOwn", LogHolding(Lines(kMark + "vecchio\n")), true,
     Lines(kMark + "vecchio\n") + Lines(kBlock), std::nullopt, ""},
    // A block cut off mid-line (a full disk): the next begins a line of its own.
    {"ABlockAfterOneCutMidLineBeginsALineOfItsOwn", LogHolding(Lines(kMark + "vecchio\n") + kMark + "tronc"), true,
     Lines(kMark + "vecchio\n") + kMark + "tronc" + Lines("\n" + kBlock), std::nullopt, ""},
    {"ACutBetweenTheTwoCharactersOfALineEndEndsItOnce", LogHolding(kMark + "tronco\r"), true,
     kMark + "tronco\r\n" + Lines(kBlock), std::nullopt, ""},
    {"TheOwnLogPastItsLimitIsMovedAside", LogHolding(kFullLog), true, Lines(kBlock), kFullLog, ""},
    {"AnotherFileIsLeftAsItIs", LogHolding("[Database]\nFile=CONFIG.GDB\n"), false, "", std::nullopt,
     "un altro file"},
    // A slip in a script, --log=$DB: the database is neither renamed nor written.
    {"ADatabasePastTheLimitIsNeitherMovedNorWritten",
     LogHolding(std::string("\x01\x00\x39\x30", 4) + std::string(RotatingLogFile::kRotateBytes + 4096, '\0')), false,
     "", std::nullopt, "un altro file"},
    {"AFileThatOnlyBeginsLikeTheMarkIsAnother", LogHolding(kMark.substr(0, 6)), false, "", std::nullopt,
     "un altro file"},
    {"AFolderIsRefused",
     [](const TestFolder& folder) {
         fs::create_directory(Log(folder));
         return Log(folder);
     },
     false, "", std::nullopt, "una cartella"},
    {"APreviousFileThatIsntTheLogsStopsTheMove",
     [](const TestFolder& folder) {
         Write(Log(folder), kFullLog);
         Write(folder.PathOf("run.1.log"), "dati di qualcun altro\n");
         return Log(folder);
     },
     false, "", std::nullopt, "andrebbe spostato in"},
    {"AFolderWhereThePreviousFileGoesStopsTheMove",
     [](const TestFolder& folder) {
         Write(Log(folder), kFullLog);
         fs::create_directory(folder.PathOf("run.1.log"));
         return Log(folder);
     },
     false, "", std::nullopt, "una cartella"},
#ifndef _WIN32
    // Opening it for writing would wait for a reader for ever.
    {"AFifoWithNoReaderIsRefusedWithoutWaiting",
     [](const TestFolder& folder) {
         mkfifo(Log(folder).c_str(), 0600);
         return Log(folder);
     },
     false, "", std::nullopt, "FIFO"},
    {"ALinkToAnotherFileIsRefused",
     [](const TestFolder& folder) {
         Write(folder.PathOf("config.fdb"), "dati");
         fs::create_symlink(folder.PathOf("config.fdb"), Log(folder));
         return Log(folder);
     },
     false, "", std::nullopt, "collegamento"},
    // Moving the log aside would move the link, not the log.
    {"ALinkEvenToTheProgramsOwnLogIsRefused",
     [](const TestFolder& folder) {
         Write(folder.PathOf("vero.log"), kFullLog);
         fs::create_symlink(folder.PathOf("vero.log"), Log(folder));
         return Log(folder);
     },
     false, "", std::nullopt, "collegamento"},
    {"ADeviceIsRefused", [](const TestFolder&) { return std::string("/dev/null"); }, false, "", std::nullopt,
     "dispositivo"},
    // --log=/dev/stdout: a link to the process's own output, a pipe here.
    {"StandardOutputIsRefused", [](const TestFolder&) { return std::string("/dev/stdout"); }, false, "",
     std::nullopt, "collegamento"},
#else
    {"ADeviceIsRefused", [](const TestFolder&) { return std::string("NUL"); }, false, "", std::nullopt,
     "dispositivo"},
#endif
};

class LogPlaceTest : public testing::TestWithParam<PlaceCase> {
protected:
    TestFolder folder_;
};

TEST_P(LogPlaceTest, TheBlockGoesOnlyIntoTheLogsOwnFile) {
    const PlaceCase& c = GetParam();
    const std::string path = c.place(folder_);
    const auto before = folder_.Snapshot();
    const LogWrite write = RotatingLogFile(path, kMark).Append(kBlock);
    EXPECT_EQ(write.written, c.written) << write.whyNot;
    if (c.written) {
        EXPECT_EQ(write.whyNot, "");
        EXPECT_EQ(Read(path), c.logAfter);
        const fs::path previous = RotatingLogFile(path, kMark).PreviousPath();
        if (c.previousAfter) {
            EXPECT_EQ(Read(previous), *c.previousAfter);
        } else {
            EXPECT_FALSE(fs::exists(previous));
        }
    } else {
        EXPECT_THAT(write.whyNot, HasSubstr(c.whyNotHolds));
        EXPECT_EQ(folder_.Snapshot(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Places, LogPlaceTest, testing::ValuesIn(kPlaceCases), CaseName());

TEST(RotatingLogFileTest, AppendsEachBlockAfterTheOthersInFoldersItMakes) {
    const TestFolder folder;
    const RotatingLogFile log(folder.PathOf("nuova/cartella/AggiornaComuni.log"), kMark);
    EXPECT_TRUE(log.Append(kMark + "prima\n").written);
    EXPECT_TRUE(log.Append(kMark + "seconda\n").written);
    EXPECT_EQ(Read(log.Path()), Lines(kMark + "prima\n" + kMark + "seconda\n"));
    EXPECT_FALSE(fs::exists(log.PreviousPath()));
}

TEST(RotatingLogFileTest, PastTheLimitTheLogStartsAnewAndKeepsOnePreviousFile) {
    const TestFolder folder;
    const RotatingLogFile log(folder.PathOf("AggiornaComuni.log"), kMark);
    EXPECT_EQ(log.PreviousPath(), folder.PathOf("AggiornaComuni.1.log"));
    const std::string big = kMark + std::string(RotatingLogFile::kRotateBytes, 'x');
    ASSERT_TRUE(log.Append(kMark + "vecchia\n").written);
    ASSERT_TRUE(log.Append(big).written);  // the file was under the limit: the block goes on it
    ASSERT_TRUE(log.Append(kMark + "nuova\n").written);
    EXPECT_EQ(Read(log.Path()), Lines(kMark + "nuova\n"));
    EXPECT_EQ(Read(log.PreviousPath()), Lines(kMark + "vecchia\n") + big);

    // The next rotation replaces the previous file, which is the log's own.
    ASSERT_TRUE(log.Append(big).written);
    ASSERT_TRUE(log.Append(kMark + "ultima\n").written);
    EXPECT_EQ(Read(log.Path()), Lines(kMark + "ultima\n"));
    EXPECT_EQ(Read(log.PreviousPath()), Lines(kMark + "nuova\n") + big);
}

TEST(RotatingLogFileTest, AFolderThatCantBeMadeIsReportedNotRaised) {
    const TestFolder folder;
    // A file stands where the folder should be: no user, not even root, can write there.
    Write(folder.PathOf("file"), "x");
    const LogWrite write = RotatingLogFile(folder.PathOf("file/AggiornaComuni.log"), kMark).Append(kBlock);
    EXPECT_FALSE(write.written);
    EXPECT_THAT(write.whyNot, HasSubstr("non si apre"));
    EXPECT_EQ(Read(folder.PathOf("file")), "x");
}

#ifndef _WIN32
// The log's file may grow only so far (a full disk, here the process's limit
// on a file's size): a block that doesn't fit is cut off, says so, and the
// next block, once there is room, still begins a line of its own.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &before_);
        // Past the limit a write fails instead of ending the process.
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = before_;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &before_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit before_{};
    void (*previousHandler_)(int) = SIG_DFL;
};

TEST(RotatingLogFileTest, ABlockCutOffSaysSoAndTheNextBeginsALineOfItsOwn) {
    const TestFolder folder;
    const RotatingLogFile log(folder.PathOf("run.log"), kMark);
    const std::string first = kMark + "primo\nEsito: 0\n";
    const std::string cut = kMark + "secondo\n" + std::string(10000, 'x') + "\nEsito: 1\n";
    const std::string third = kMark + "terzo\nEsito: 0\n";
    ASSERT_TRUE(log.Append(first).written);
    LogWrite write;
    {
        const FileSizeLimit limit(4096);
        write = log.Append(cut);
    }
    EXPECT_FALSE(write.written);
    EXPECT_TRUE(write.partly);
    const std::string wrote = std::to_string(4096 - first.size());
    EXPECT_THAT(write.whyNot, HasSubstr("(scritti " + wrote + " byte su " + std::to_string(cut.size())));
    EXPECT_EQ(Read(log.Path()), first + cut.substr(0, 4096 - first.size()));

    ASSERT_TRUE(log.Append(third).written);
    const std::string after = Read(log.Path());
    EXPECT_EQ(after, first + cut.substr(0, 4096 - first.size()) + "\n" + third);
    // Every block is found by its first line.
    std::istringstream lines(after);
    int blocks = 0;
    for (std::string line; std::getline(lines, line);) blocks += line.rfind(kMark, 0) == 0;
    EXPECT_EQ(blocks, 3);
}

TEST(RotatingLogFileTest, ABlockNoneOfWhichFitsIsNotWrittenAtAll) {
    const TestFolder folder;
    const RotatingLogFile log(folder.PathOf("run.log"), kMark);
    ASSERT_TRUE(log.Append(kMark + "primo").written);  // a block that ended mid-line
    const std::string before = Read(log.Path());
    const FileSizeLimit limit(before.size());
    const LogWrite write = log.Append(kBlock);
    EXPECT_FALSE(write.written);
    EXPECT_FALSE(write.partly);
    EXPECT_THAT(write.whyNot, HasSubstr("scrittura non riuscita: "));
    EXPECT_EQ(Read(log.Path()), before);
}
#endif

TEST(RotatingLogFilePathTest, ThePreviousFileKeepsTheExtension) {
    EXPECT_EQ(RotatingLogFile("C:\\Prog\\AggiornaComuni.log", kMark).PreviousPath(), "C:\\Prog\\AggiornaComuni.1.log");
    EXPECT_EQ(RotatingLogFile("/var/log/ac/registro", kMark).PreviousPath(), "/var/log/ac/registro.1");
    EXPECT_EQ(RotatingLogFile("/var/log.d/registro", kMark).PreviousPath(), "/var/log.d/registro.1");
    EXPECT_EQ(RotatingLogFile("/home/u/.log", kMark).PreviousPath(), "/home/u/.log.1");
}

}  // namespace
