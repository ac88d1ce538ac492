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

#include "Signature.h"
#include "TestClient.h"

namespace {

constexpr const char* KEY = "0123456789abcdef0123456789abcdef";
constexpr const char* DEVICE = "00112233445566778899aabbccddeeff";

/// A signed score submission of DEVICE to the server on `port`.
std::string AddcolUrl(int port, const std::string& extra = {}) {
    return "https://127.0.0.1:" + std::to_string(port) + "/addcol?device_id=" + DEVICE + "&score=5&player_name=N&hash=" +
           Signature::Md5Hex(std::string(DEVICE) + "5N" + KEY) + extra;
}

/// The real polygem-scores program, started with its output captured in files.
struct Process {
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
            if (key) setenv("POLYGEM_SCORES_KEY", key, 1); else unsetenv("POLYGEM_SCORES_KEY");
            std::vector<char*> argv = {const_cast<char*>(SCORES_BINARY)};
            for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
            argv.push_back(nullptr);
            execv(SCORES_BINARY, argv.data());
            _exit(127);
        }
    }
    /// Waits up to 20 s for the program to end; its exit code, or -1.
    int Wait() {
        for (int i = 0; i < 2000; ++i) {
            int status = 0;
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
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    static std::string Read(const std::string& path) {
        std::ifstream file(path);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }
    /// Waits until the output shows the listening line; the port, or 0.
    int Port() const {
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
        folder = (std::filesystem::temp_directory_path() / ("polygem-scores-process-" + std::to_string(getpid()))).string();
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder + "/data");
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::string folder;
};

TEST_F(ProcessTest, FirstStartMakesItsCertificatesServesAndStopsOnSignal) {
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
        tampered.back() = tampered.back() == '0' ? '1' : '0';
        EXPECT_EQ(Fetch(tampered, ca).status, 403);
        kill(server.pid, signal);
        EXPECT_EQ(server.Wait(), 0);
        const std::string all = Process::Read(server.out) + Process::Read(server.err);
        EXPECT_NE(all.find("stopped"), std::string::npos);
        EXPECT_EQ(all.find(KEY), std::string::npos) << "the key was printed";
    }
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
    std::ofstream(folder + "/data/key") << KEY << "\n";
    Process server({"--data-dir", folder + "/data", "--port", "0"}, folder, nullptr);
    const int port = server.Port();
    ASSERT_GT(port, 0) << Process::Read(server.err);
    const std::string url = AddcolUrl(port);
    EXPECT_EQ(Fetch(url, folder + "/data/certs/ca.pem").status, 200);
}

}  // namespace
