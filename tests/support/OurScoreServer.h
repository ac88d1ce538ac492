#pragma once
// The real polygem-scores, started on a free loopback port with a data folder and certificate
// authority of its own, signing with ScoreTestServer::KEY; stopped (SIGTERM) when this goes.

#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>
#include <regex>
#include <string>

#include "support/ScoreTestServer.h"
#include "support/TestCertificates.h"
#include "support/TestGame.h"

class OurScoreServer {
public:
    OurScoreServer() {
        setenv("POLYGEM_SCORES_KEY", ScoreTestServer::KEY, 1);
        pid = TestCertificates::SpawnAndReadUntil(
            {POLYGEM_SCORES_BINARY, "--data-dir", data.path(), "--host", "127.0.0.1", "--port", "0"}, "listening on", printed);
        unsetenv("POLYGEM_SCORES_KEY");
        std::smatch address;
        if (std::regex_search(printed, address, std::regex("listening on (https://127\\.0\\.0\\.1:[0-9]+/)"))) {
            url = address[1].str();
        }
    }
    ~OurScoreServer() {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    OurScoreServer(const OurScoreServer&) = delete;
    OurScoreServer& operator=(const OurScoreServer&) = delete;

    /// True once the server said where it listens.
    bool Listening() const { return !url.empty(); }
    /// "https://127.0.0.1:PORT/", or empty when it did not start.
    const std::string& BaseUrl() const { return url; }
    /// The authority its certificate is signed by.
    std::string CaFile() const { return data.path() + "/certs/ca.pem"; }
    /// What it printed up to its "listening on" line (for a failure message).
    const std::string& Printed() const { return printed; }

private:
    TempDir data;
    pid_t pid = -1;
    std::string printed, url;
};
