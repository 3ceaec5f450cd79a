// Drives the connection-string builders with arbitrary hosts, files, protocol
// codes, program folders and system versions, and aborts when a result breaks
// one of the composition rules.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "config/dbNameUtils.h"
#include "platform/IniSettingsReader.h"
#include "platform/Platform.h"

namespace {

// Only what the builders ask of a platform.
class StubPlatform final : public Platform {
public:
    // The fuzz target sets these three before it builds any name, so each input runs against its
    // own platform.
    std::string programFolder;
    int osMajorVersion = 6;
    char delimiter = '\\';

    std::string ProgramFolder() const override { return programFolder; }
    std::string ProgramFileName() const override { return "AggiornaComuni.exe"; }
    std::string CurrentDirectory() const override { return std::string(); }
    bool FileExists(const std::string&) const override { return false; }
    int OsMajorVersion() const override { return osMajorVersion; }
    std::string WindowsFolder() const override { return std::string(); }
    char PathDelimiter() const override { return delimiter; }
    std::optional<RegistryText> ReadInstallLocation(const std::string&) const override { return std::nullopt; }
    std::unique_ptr<SettingsReader> OpenSettings(const std::string&) const override {
        return std::make_unique<IniSettingsReader>();
    }
    std::optional<std::string> EnvironmentVariable(const std::string&) const override { return std::nullopt; }
    bool CanCreateFilesIn(const std::string&) const override { return false; }
    std::optional<std::string> WhyUnreadable(const std::string&) const override { return std::nullopt; }
};

// Aborts instead of using assert, so the checks also hold in a build with NDEBUG; libFuzzer
// reports the abort as a crash.
void Require(bool condition) {
    if (!condition) std::abort();
}

bool EndsWith(const std::string& text, const std::string& tail) {
    // The size is compared first, because the unsigned subtraction would wrap for a tail longer
    // than the text.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// compare stops at the end of a shorter text, which then counts as different.
bool StartsWith(const std::string& text, const std::string& head) { return text.compare(0, head.size(), head) == 0; }

}  // namespace

// Turns one input into a platform, a host, a file and a protocol, builds the name under several
// naming rules and checks how the results relate. The expected values come partly from the builder
// itself, so the checks are about composition and not about how a protocol is written.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    StubPlatform platform;
    // The range covers both sides of the version 5 limit tested at the end.
    platform.osMajorVersion = input.ConsumeIntegralInRange<int>(0, 12);
    platform.delimiter = input.ConsumeBool() ? '\\' : '/';
    platform.programFolder = input.ConsumeRandomLengthString(64);
    const int32_t protocol = input.ConsumeIntegral<int32_t>();
    const bool useDatabaseFolder = input.ConsumeBool();
    const std::string host = input.ConsumeRandomLengthString(64);
    // Takes whatever is left, so it must stay the last read. Changing the order of the reads
    // changes what a saved input means.
    const std::string file = input.ConsumeRemainingBytesAsString();

    const DatabaseNaming installation = DatabaseNaming::Installation(platform);
    const DatabaseNaming naming = useDatabaseFolder ? installation : DatabaseNaming{platform.ProgramFolder(), false};
    const std::string name = BuildDatabaseName(host, file, protocol, DatabaseNaming::Orvanto(platform));
    const std::string nameEx = BuildDatabaseName(host, file, protocol, naming);
    const std::string nameExInFolder = BuildDatabaseName(host, file, protocol, installation);
    const std::string databaseFolder = platform.ProgramFolder() + platform.NativePath("database\\");
    // The file "/" counts as a path and gets no folder, so the result is the server prefix and one
    // slash. Without the slash, "h:/" would leave "h:" as the prefix expected below.
    const std::string serverPart = BuildDatabaseName(host, "/", protocol, installation);
    // Either separator makes the file a path, whichever delimiter the platform has.
    const bool isPath = file.find_first_of("\\/") != std::string::npos;

    Require(EndsWith(name, file) && EndsWith(nameEx, file));
    Require(serverPart.back() == '/' && StartsWith(nameEx, serverPart.substr(0, serverPart.size() - 1)));
    const std::string server = serverPart.substr(0, serverPart.size() - 1);
    if (isPath) {
        Require(nameEx == server + file);
    } else {
        // A bare file name, the empty one included, goes into the folder the chosen naming stands
        // for.
        Require(nameEx == server + (useDatabaseFolder ? databaseFolder : platform.ProgramFolder()) + file);
    }
    // The two rules differ only in supplying "localhost" for an empty host.
    if (!host.empty() || platform.OsMajorVersion() <= 5) {
        // Compared with the installation's name and not nameEx, which may use the program folder.
        // For an empty host, version 5 expects equal names, and version 6 expects "localhost:" in
        // front.
        Require(name == nameExInFolder);
    } else {
        Require(name == "localhost:" + nameExInFolder);
    }
    return 0;
}
