#include "platform/RotatingLogFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace fs = std::filesystem;

namespace {

// A folder of the test's own, removed at its end.
class RotatingLogFileTest : public testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("ac-log-" + std::to_string(std::random_device{}()));
        fs::create_directories(folder);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    std::string PathOf(const std::string& name) const { return (folder / name).string(); }

    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    fs::path folder;
};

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

TEST_F(RotatingLogFileTest, AppendsEachBlockAfterTheOthersInFoldersItMakes) {
    const RotatingLogFile log(PathOf("nuova/cartella/AggiornaComuni.log"));
    EXPECT_TRUE(log.Append("prima\n"));
    EXPECT_TRUE(log.Append("seconda\n"));
    EXPECT_EQ(Read(log.Path()), Lines("prima\nseconda\n"));
    EXPECT_FALSE(fs::exists(log.PreviousPath()));
}

TEST_F(RotatingLogFileTest, PastTheLimitTheLogStartsAnewAndKeepsOnePreviousFile) {
    const RotatingLogFile log(PathOf("AggiornaComuni.log"));
    EXPECT_EQ(log.PreviousPath(), PathOf("AggiornaComuni.1.log"));
    const std::string big(RotatingLogFile::kRotateBytes, 'x');
    ASSERT_TRUE(log.Append("vecchia\n"));
    ASSERT_TRUE(log.Append(big));  // the file was under the limit: the block goes on it
    ASSERT_TRUE(log.Append("nuova\n"));
    EXPECT_EQ(Read(log.Path()), Lines("nuova\n"));
    EXPECT_EQ(Read(log.PreviousPath()), Lines("vecchia\n") + big);

    // The next rotation replaces the previous file.
    ASSERT_TRUE(log.Append(big));
    ASSERT_TRUE(log.Append("ultima\n"));
    EXPECT_EQ(Read(log.Path()), Lines("ultima\n"));
    EXPECT_EQ(Read(log.PreviousPath()), Lines("nuova\n") + big);
}

TEST_F(RotatingLogFileTest, AFolderThatCantBeWrittenIsReportedNotRaised) {
    // A file stands where the folder should be: no user, not even root, can write there.
    std::ofstream(folder / "file") << "x";
    const RotatingLogFile log(PathOf("file/AggiornaComuni.log"));
    EXPECT_FALSE(log.Append("blocco\n"));
    EXPECT_EQ(Read(PathOf("file")), "x");
}

TEST(RotatingLogFilePathTest, ThePreviousFileKeepsTheExtension) {
    EXPECT_EQ(RotatingLogFile("C:\\Prog\\AggiornaComuni.log").PreviousPath(), "C:\\Prog\\AggiornaComuni.1.log");
    EXPECT_EQ(RotatingLogFile("/var/log/ac/registro").PreviousPath(), "/var/log/ac/registro.1");
    EXPECT_EQ(RotatingLogFile("/var/log.d/registro").PreviousPath(), "/var/log.d/registro.1");
    EXPECT_EQ(RotatingLogFile("/home/u/.log").PreviousPath(), "/home/u/.log.1");
}

}  // namespace
