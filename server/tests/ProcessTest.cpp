/*
 * Runs the built server program as a child process and checks what shows from outside: exit codes,
 * captured output, HTTPS replies and the files it leaves. A test starts a Process on port 0 over
 * its own data folder, learns the port from the listening line, and sends requests signed with the
 * key the child was given. Signals stop the child or make it load its certificates again. Its
 * output is complete only once Wait has returned, and a child still running is killed before the
 * folder is removed.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include <curl/curl.h>
#include <sqlite3.h>
#include <sys/socket.h>

#include <algorithm>
#include <sstream>

#include "Certificates.h"
#include "Signature.h"
#include "TestClient.h"

namespace {

constexpr const char* KEY = "0123456789abcdef0123456789abcdef";
constexpr const char* DEVICE = "00112233445566778899aabbccddeeff";

/// A signed score submission of DEVICE to the server on `port`.
std::string AddcolUrl(int port, const std::string& extra = {}) {
    // The extra text comes after the hash and is not covered by it, so parameters can be added to
    // a signed URL. Without it the URL ends in the hash.
    return "https://127.0.0.1:" + std::to_string(port) + "/addcol?device_id=" + DEVICE + "&score=5&player_name=N&hash=" +
           Signature::Md5Hex(std::string(DEVICE) + "5N" + KEY) + extra;
}

/// The real polygem-scores program, started with its output captured in files.
struct Process {
    // Above 0 as long as there is a child to reap; Wait sets it back to -1, and the destructor
    // relies on that.
    pid_t pid = -1;
    std::string out;
    std::string err;

    Process(const std::vector<std::string>& args, const std::string& folder, const char* key) {
        // Each start writes files of its own, so no read can meet an earlier start's output.
        static int starts = 0;
        ++starts;
        out = folder + "/out" + std::to_string(starts) + ".txt";
        err = folder + "/err" + std::to_string(starts) + ".txt";
        pid = fork();
        if (pid == 0) {
            std::freopen(out.c_str(), "w", stdout);
            std::freopen(err.c_str(), "w", stderr);
            // Without a key the variable is removed, so one set in the environment of the test run
            // cannot reach the child.
            if (key) setenv("POLYGEM_SCORES_KEY", key, 1); else unsetenv("POLYGEM_SCORES_KEY");
            // execv expects the program's name first and a null pointer last. The pointers lead
            // into args, which stays valid until the program is replaced.
            std::vector<char*> argv = {const_cast<char*>(SCORES_BINARY)};
            for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
            argv.push_back(nullptr);
            execv(SCORES_BINARY, argv.data());
            // Reached only when execv fails. _exit skips the exit handlers and buffered output
            // copied from the test process, and Wait then reports 127.
            _exit(127);
        }
    }
    /// Waits up to 20 s for the program to end; its exit code, or -1.
    int Wait() {
        for (int i = 0; i < 2000; ++i) {
            int status = 0;
            // With WNOHANG the call returns 0 while the child runs. Once it is reaped its number
            // may go to another process, so it is forgotten at once. After a timeout it is kept,
            // and the destructor kills the child.
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }
    ~Process() {
        if (pid > 0) {
            // SIGKILL cannot be caught, and the wait after it makes sure the child is gone before
            // its folder is removed.
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    // Opens the file anew on each call, so polling sees what was added. A file that does not exist
    // yet reads as empty.
    static std::string Read(const std::string& path) {
        std::ifstream file(path);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }
    /// Waits until the output shows the listening line; the port, or 0.
    int Port() const {
        // The slash after the digits matters: a line caught half written, with only the first
        // digits of the port, does not match and is read again. The loop gives up after 1000 tries
        // of 10 ms, about 10 s.
        const std::regex listening("listening on https://127\\.0\\.0\\.1:([0-9]+)/");
        for (int i = 0; i < 1000; ++i) {
            std::smatch match;
            const std::string text = Read(out);
            if (std::regex_search(text, match, listening)) return std::stoi(match[1]);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return 0;
    }
};

class ProcessTest : public testing::Test {
protected:
    void SetUp() override {
        // The process number keeps test programs running side by side apart; removing the folder
        // first clears what an earlier run with the same number left.
        folder = (std::filesystem::temp_directory_path() / ("polygem-scores-process-" + std::to_string(getpid()))).string();
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder + "/data");
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::string folder;
};

TEST_F(ProcessTest, FirstStartMakesItsCertificatesServesAndStopsOnSignal) {
    // Both rounds use the same data folder. The SIGTERM round comes first and has to make the
    // certificate authority; the SIGINT round must find it and not make another.
    for (const int signal : {SIGTERM, SIGINT}) {
        Process server({"--data-dir", folder + "/data", "--port", "0"}, folder, KEY);
        const int port = server.Port();
        ASSERT_GT(port, 0) << Process::Read(server.out) << Process::Read(server.err);
        const std::string ca = folder + "/data/certs/ca.pem";
        const std::string out = Process::Read(server.out);
        EXPECT_NE(out.find("CA certificate " + ca), std::string::npos) << out;
        EXPECT_EQ(out.find("made a local certificate authority") != std::string::npos, signal == SIGTERM) << out;
        const std::string url = AddcolUrl(port);
        const Reply reply = Fetch(url, ca);
        EXPECT_EQ(reply.status, 200) << reply.body;
        std::string tampered = url;
        // Changes the last digit of the hash to one that surely differs: 7 becomes 0, and 0
        // becomes 1.
        tampered.back() = tampered.back() == '0' ? '1' : '0';
        EXPECT_EQ(Fetch(tampered, ca).status, 403);
        kill(server.pid, signal);
        EXPECT_EQ(server.Wait(), 0);
        const std::string all = Process::Read(server.out) + Process::Read(server.err);
        EXPECT_NE(all.find("stopped"), std::string::npos);
        EXPECT_EQ(all.find(KEY), std::string::npos) << "the key was printed";
    }
    // Masks out the owner's bits: mode 0600 leaves nothing and passes, 0640 would leave the
    // group's read bit.
    EXPECT_EQ(std::filesystem::status(folder + "/data/certs/server-key.pem").permissions() &
                  (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none);
}

TEST_F(ProcessTest, KeyComesFromTheKeyFileAndIsRequired) {
    {
        Process server({"--data-dir", folder + "/data", "--port", "0"}, folder, nullptr);
        EXPECT_EQ(server.Wait(), 2);
        EXPECT_NE(Process::Read(server.err).find("no signing key"), std::string::npos);
    }
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // start. The URL is signed with KEY alone, so the 200 below shows that the newline was cut
    // off.
    std::ofstream(folder + "/data/key") << KEY << "\n";
    Process server({"--data-dir", folder + "/data", "--port", "0"}, folder, nullptr);
    const int port = server.Port();
    ASSERT_GT(port, 0) << Process::Read(server.err);
    const std::string url = AddcolUrl(port);
    EXPECT_EQ(Fetch(url, folder + "/data/certs/ca.pem").status, 200);
}

TEST_F(ProcessTest, LogLinesAreStampedLevelledAndCannotBeForged) {
    Process server({"--data-dir", folder + "/data", "--port", "0"}, folder, KEY);
    const int port = server.Port();
    ASSERT_GT(port, 0) << Process::Read(server.err);
    const std::string ca = folder + "/data/certs/ca.pem";
    const std::string base = "https://127.0.0.1:" + std::to_string(port);
    // A refused path that tries to start a line of its own, with a NUL and a quote.
    const std::string forged = "2027-01-01T00:00:00.000Z INFO listening on https://127.0.0.1:1/";
    // Were the decoded path logged as it is, the %0A would start a new line with the forged stamp.
    // The loop below looks for that stamp and counts the listening lines.
    EXPECT_EQ(Fetch(base + "/x%0A" + Escape(forged) + "%00%22%0D", ca).status, 404);
    EXPECT_EQ(Fetch(AddcolUrl(port, "&mode=9"), ca).status, 200);
    kill(server.pid, SIGTERM);
    EXPECT_EQ(server.Wait(), 0);
    const std::string all = Process::Read(server.out) + Process::Read(server.err);
    EXPECT_EQ(all.find('\0'), std::string::npos);
    const std::regex line("^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-9]{3}Z (INFO|WARN|ERROR) [^\r]*$");
    std::istringstream lines(all);
    int listening = 0;
    for (std::string text; std::getline(lines, text);) {
        EXPECT_TRUE(std::regex_match(text, line)) << text;
        EXPECT_NE(text.rfind("2027-01-01T00:00:00.000Z", 0), 0u) << text;
        listening += std::regex_search(text, std::regex("^[^ ]+ INFO listening on"));
    }
    EXPECT_EQ(listening, 1);
    // The access log names the request without its signature, and the device by its token.
    const std::string hash = Signature::Md5Hex(std::string(DEVICE) + "5N" + KEY);
    EXPECT_EQ(all.find(hash), std::string::npos);
    EXPECT_EQ(all.find(DEVICE), std::string::npos);
    EXPECT_TRUE(std::regex_search(all, std::regex("INFO access 127\\.0\\.0\\.1 GET \"/addcol\\?device_id=p[0-9a-f]{32}&score=5"
                                                  "&player_name=N&mode=9\" 200 [0-9.]+ ms")))
        << all;
}

TEST_F(ProcessTest, StopsWithinTwoSecondsWithSlowClientsAttached) {
    Process server({"--data-dir", folder + "/data", "--port", "0"}, folder, KEY);
    const int port = server.Port();
    ASSERT_GT(port, 0) << Process::Read(server.err);
    const int dripping[] = {RawConnect(port), RawConnect(port)};
    for (const int fd : dripping) send(fd, "\x16\x03", 2, MSG_NOSIGNAL);
    const auto start = std::chrono::steady_clock::now();
    kill(server.pid, SIGTERM);
    // The process has stopped serving once it says so (leaving a sanitizer build takes longer).
    bool stopped = false;
    // Polls for up to 5 s, longer than the 2 s allowed, so a late stop is told apart from none at
    // all.
    while (!stopped && std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
        stopped = Process::Read(server.out).find("INFO stopped") != std::string::npos;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(stopped);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(server.Wait(), 0);
    for (const int fd : dripping) close(fd);
}

TEST_F(ProcessTest, HangupLoadsTheCertificateAgain) {
    std::string error;
    const std::optional<CertificateFiles> first = EnsureLocalCertificates(folder + "/first", error);
    const std::optional<CertificateFiles> second = EnsureLocalCertificates(folder + "/second", error);
    ASSERT_TRUE(first && second) << error;
    // The server gets copies, so the test can overwrite them in place while both original sets
    // stay intact.
    std::filesystem::copy_file(first->cert, folder + "/cert.pem");
    std::filesystem::copy_file(first->key, folder + "/key.pem");
    Process server({"--data-dir", folder + "/data", "--port", "0", "--cert", folder + "/cert.pem", "--cert-key", folder + "/key.pem"},
                   folder, KEY);
    const int port = server.Port();
    ASSERT_GT(port, 0) << Process::Read(server.err);
    EXPECT_EQ(Fetch(AddcolUrl(port), first->ca).status, 200);
    // Renewed files in place, then the signal; a broken pair is refused and the old one kept.
    std::ofstream(folder + "/cert.pem") << "not a certificate";
    kill(server.pid, SIGHUP);
    // A signal brings no answer, so the test allows time for the reload before it connects.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(Fetch(AddcolUrl(port), first->ca).status, 200);
    // Both files are replaced before the signal, since a certificate only works with the private
    // key that belongs to it.
    std::filesystem::copy_file(second->cert, folder + "/cert.pem", std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy_file(second->key, folder + "/key.pem", std::filesystem::copy_options::overwrite_existing);
    kill(server.pid, SIGHUP);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(Fetch(AddcolUrl(port), second->ca).status, 200);
    // The two authorities are separate, so a failure against the first proves that the new
    // certificate is in use.
    EXPECT_EQ(Fetch(AddcolUrl(port), first->ca).curlCode, CURLE_PEER_FAILED_VERIFICATION);
    const std::string err = Process::Read(server.err);
    EXPECT_NE(err.find("the previous certificate stays in use"), std::string::npos) << err;
}

TEST_F(ProcessTest, BackupDirGetsConsistentCopiesOnATimer) {
    Process server({"--data-dir", folder + "/data", "--port", "0", "--backup-dir", folder + "/copies", "--backup-every", "1"}, folder, KEY);
    const int port = server.Port();
    ASSERT_GT(port, 0) << Process::Read(server.err);
    EXPECT_EQ(Fetch(AddcolUrl(port), folder + "/data/certs/ca.pem").status, 200);
    // The first copy is made at start; the next one, a second later, holds the entry.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    kill(server.pid, SIGTERM);
    EXPECT_EQ(server.Wait(), 0);
    std::vector<std::filesystem::path> copies;
    for (const auto& entry : std::filesystem::directory_iterator(folder + "/copies")) copies.push_back(entry.path());
    // A directory is listed in no fixed order. The last name in sorted order is taken as the
    // newest copy.
    std::sort(copies.begin(), copies.end());
    ASSERT_GE(copies.size(), 1u);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(copies.back().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* count = nullptr;
    sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM players", -1, &count, nullptr);
    ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(count, 0), 1);
    // SQLite refuses to close a connection that still has an open statement, so the statement goes
    // first.
    sqlite3_finalize(count);
    sqlite3_close(db);
}

}  // namespace
