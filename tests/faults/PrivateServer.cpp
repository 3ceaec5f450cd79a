/*
 * Runs a throwaway Firebird server for one test by calling a shell script with start, restart and
 * stop. The script leaves the endpoint, password and process id as files in the server's folder,
 * and this code reads them back from there. SQL goes through isql-fb script files and database
 * switches through gfix, both judged by their exit status. Failures become std::runtime_error,
 * mostly with the tool's captured output.
 */
#include "faults/PrivateServer.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Drops the line end, so the value can go straight into a connection string. A missing file gives
// an empty string, which atoi turns into 0.
std::string FirstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// Runs a shell command; its output (stdout and stderr) goes to `output`.
int Shell(const std::string& command, const std::string& output) {
    // Returns system()'s raw status, not an exit code, so callers only compare it with 0.
    return std::system((command + " > '" + output + "' 2>&1").c_str());
}

// Signal 0 only checks that the process exists. An error other than ESRCH, such as lacking
// permission, still means it does. The guard matters because kill() takes 0 and negative numbers
// as process groups.
bool Alive(int pid) { return pid > 0 && (kill(pid, 0) == 0 || errno != ESRCH); }

constexpr auto kPoll = std::chrono::milliseconds(100);
constexpr int kPollsFor10Seconds = 100;

// The script that starts, restarts and stops a test's own server: Firebird 3's
// unless AC_PRIVATE_SERVER_SCRIPT names another with the same contract
// (tools/firebird4-server.sh).
std::string ServerScript() {
    const char* script = std::getenv("AC_PRIVATE_SERVER_SCRIPT");
    return "'" + std::string(script && *script ? script : AC_FIREBIRD_SERVER_SCRIPT) + "'";
}

}  // namespace

PrivateServer::PrivateServer() {
    // A writable array, because mkdtemp replaces the X's in place with the name it made.
    char pattern[] = "/tmp/ac-fault-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
    folder_ = pattern;
    const std::string log = folder_ + "/start.out";
    // Another suite starting a server at the same moment may take the port
    // the script found free; the server that lost the race exits, so try again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Always a server of its own, even where the shared one is another's (AC_TEST_SERVER).
        if (Shell("env -u AC_TEST_SERVER " + ServerScript() + " start '" + ServerDir() + "'", log) != 0 ||
            !Alive(Pid())) {
            // Clears away what a failed attempt left, since the next one uses the same folder.
            Shell(ServerScript() + " stop '" + ServerDir() + "'", "/dev/null");
            continue;
        }
        endpoint_ = FirstLine(ServerDir() + "/endpoint");
        password_ = FirstLine(ServerDir() + "/password");
        // The port follows the slash: "localhost/3051" gives 3051.
        port_ = std::atoi(endpoint_.substr(endpoint_.find('/') + 1).c_str());
        return;
    }
    // The log lies in the folder, so it is read before the folder goes. The folder is removed here
    // because a constructor that throws gets no destructor call.
    const std::string output = ReadFile(log);
    std::filesystem::remove_all(folder_);
    throw std::runtime_error("the private Firebird server did not start: " + output);
}

PrivateServer::~PrivateServer() {
    Shell(ServerScript() + " stop '" + ServerDir() + "'", "/dev/null");
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(folder_, ignored);
}

int PrivateServer::Pid() const { return std::atoi(FirstLine(ServerDir() + "/pid").c_str()); }

void PrivateServer::Kill() {
    const int pid = Pid();
    if (pid <= 0 || kill(pid, SIGKILL) != 0) throw std::runtime_error("the private server is not running");
    // kill() returns before the process is gone, so wait for its end.
    for (int i = 0; i < kPollsFor10Seconds && Alive(pid); ++i) std::this_thread::sleep_for(kPoll);
    if (Alive(pid)) throw std::runtime_error("the private server outlived SIGKILL");
}

void PrivateServer::Restart() {
    const std::string log = folder_ + "/restart.out";
    if (Shell(ServerScript() + " restart '" + ServerDir() + "'", log) != 0) {
        throw std::runtime_error("the private server did not restart: " + ReadFile(log));
    }
}

std::string PrivateServer::Script(const std::string& script) const {
    // Gives each run file names of its own, so a helper thread's Isql() can't overwrite another's
    // script.
    static std::atomic<int> scripts{0};
    const std::string base = folder_ + "/isql-" + std::to_string(++scripts);
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before isql-fb opens it.
    std::ofstream(base + ".sql", std::ios::binary) << "SET SQL DIALECT 1;\n" << script << "\nCOMMIT;\n";
    const int rc = Shell("isql-fb -q -b -i '" + base + ".sql'", base + ".out");
    std::string output = ReadFile(base + ".out");
    std::filesystem::remove(base + ".sql");
    std::filesystem::remove(base + ".out");
    if (rc != 0) throw std::runtime_error("isql-fb failed: " + output);
    return output;
}

std::string PrivateServer::Isql(const std::string& database, const std::string& sql, const std::string& user,
                                const std::string& password) const {
    // Only SYSDBA with no password given gets the generated one; another user's empty password is
    // sent as it is.
    const std::string login = user == "SYSDBA" && password.empty() ? password_ : password;
    return Script("CONNECT '" + endpoint_ + ":" + database + "' USER '" + user + "' PASSWORD '" + login + "';\n" + sql);
}

void PrivateServer::CreateDatabase(const std::string& database, const std::string& sql) const {
    Script("CREATE DATABASE '" + endpoint_ + ":" + database + "' USER 'SYSDBA' PASSWORD '" + password_ +
           "' PAGE_SIZE 4096 DEFAULT CHARACTER SET NONE;\n" + sql);
}

void PrivateServer::Gfix(const std::string& database, const std::string& switches) const {
    // The login travels in gfix's environment, read from the server's file, not on a command line.
    const std::string command = "ISC_USER=SYSDBA ISC_PASSWORD=\"$(cat '" + ServerDir() + "/password')\" gfix " +
                                switches + " '" + endpoint_ + ":" + database + "'";
    const std::string output = folder_ + "/gfix.out";
    if (Shell(command, output) != 0) throw std::runtime_error("gfix failed: " + ReadFile(output));
}
