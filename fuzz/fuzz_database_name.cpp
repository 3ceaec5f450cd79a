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
    // The fuzz target sets these three fields for each input, and the overrides below hand them to
    // the builders.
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

void Require(bool condition) {
    // Unlike assert, abort also stops a build with NDEBUG, and the fuzzer reports the input as a
    // crash.
    if (!condition) std::abort();
}

bool EndsWith(const std::string& text, const std::string& tail) {
    // The size is tested first because the subtraction would wrap round for a text shorter than
    // the tail.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// compare stops at the end of `text`, so a shorter text simply compares unequal.
bool StartsWith(const std::string& text, const std::string& head) { return text.compare(0, head.size(), head) == 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    StubPlatform platform;
    // The range lies on both sides of version 5, where the rule for an empty host changes below.
    platform.osMajorVersion = input.ConsumeIntegralInRange<int>(0, 12);
    platform.delimiter = input.ConsumeBool() ? '\\' : '/';
    platform.programFolder = input.ConsumeRandomLengthString(64);
    const int32_t protocol = input.ConsumeIntegral<int32_t>();
    const bool useDatabaseFolder = input.ConsumeBool();
    const std::string host = input.ConsumeRandomLengthString(64);
    // Takes whatever is left, so it has to be the last value drawn; it may be empty.
    const std::string file = input.ConsumeRemainingBytesAsString();

    const std::string name = BuildDatabaseName(platform, host, file, protocol);
    const std::string nameEx = BuildDatabaseNameEx(platform, host, file, protocol, useDatabaseFolder);
    // Always asks for the database folder, whatever useDatabaseFolder says, because this is the
    // form that `name` is compared with.
    const std::string nameExInFolder = BuildDatabaseNameEx(platform, host, file, protocol, true);
    // The folder is joined as it stands, without adding a delimiter, even when the random program
    // folder doesn't end in one.
    const std::string databaseFolder = platform.ProgramFolder() + platform.NativePath("database\\");

    Require(EndsWith(name, file) && EndsWith(nameEx, file));
    Require(StartsWith(nameEx, DatabaseServerPart(host, protocol)));
    if (IsDatabasePath(file)) {
        // A file that already counts as a path gets no folder, whichever way useDatabaseFolder is
        // set.
        Require(nameEx == DatabaseServerPart(host, protocol) + file);
    } else {
        // With program folder "C:\App\", file "a.fdb" and useDatabaseFolder false, the server part
        // must be followed by "C:\App\a.fdb".
        Require(nameEx == DatabaseServerPart(host, protocol) +
                              (useDatabaseFolder ? databaseFolder : platform.ProgramFolder()) + file);
    }
    // The two variants differ only in supplying "localhost" for an empty host.
    if (!host.empty() || platform.OsMajorVersion() <= 5) {
        // A given host, or version 5 and below, leaves both results equal.
        Require(name == nameExInFolder);
    } else {
        // An empty host on version 6 or later must add "localhost:" in front and change nothing
        // else.
        Require(name == "localhost:" + BuildDatabaseNameEx(platform, host, file, protocol, true));
    }
    return 0;
}
