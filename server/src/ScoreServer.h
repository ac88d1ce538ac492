#pragma once
#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "ScoreRequest.h"
#include "ServerSettings.h"

namespace httplib {
class SSLServer;
struct Request;
struct Response;
}  // namespace httplib

class ScoreStore;

/// The HTTPS front of the leaderboard: GET BASE/addcol and GET BASE/updatename, signed by the
/// game with the shared key (or by the web version, from its page's origin, with the browser
/// key). A refused or malformed request gets an error status (400 malformed,
/// 403 bad signature, 404 unknown path or device, 405 wrong method, 500 storage failure) and
/// changes nothing. Requests are answered on a pool of `settings.threads` worker threads.
class ScoreServer {
public:
    /// `settings.key` must be loaded. The store must outlive the server.
    ScoreServer(ServerSettings settings, ScoreStore& store);
    ~ScoreServer();
    ScoreServer(const ScoreServer&) = delete;
    ScoreServer& operator=(const ScoreServer&) = delete;

    /// Loads the certificate and key files and binds settings.host:settings.port.
    /// False with `error` set when either fails.
    bool Bind(const std::string& certFile, const std::string& keyFile, std::string& error);
    /// The bound port (the chosen one when settings.port was 0).
    int Port() const { return port; }
    /// Serves until Stop. Returns false when serving failed.
    bool Run();
    /// Makes Run return (or not start serving); callable from any thread, once Run has returned too.
    void Stop();

private:
    void Handle(const httplib::Request& request, httplib::Response& response);
    /// Whether the request comes from the page allowed to read the replies (settings.corsOrigin).
    bool FromAllowedOrigin(const httplib::Request& request) const;
    void AddCors(const httplib::Request& request, httplib::Response& response) const;
    void Refuse(httplib::Response& response, const httplib::Request& request, int status, const std::string& reason) const;

    ServerSettings settings;
    ScoreStore& store;
    RequestLimits limits;
    std::unique_ptr<httplib::SSLServer> server;
    int port = 0;

    enum class State { Idle, Running, Done };
    std::mutex stateMutex;
    bool stopRequested = false;
    std::atomic<State> state{State::Idle};
};
