#pragma once
#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "HttpServer.h"
#include "ScoreRequest.h"
#include "ServerSettings.h"

class ScoreStore;
struct Standing;
class TopEntries;
struct RankedPlayer;

/// The reply record of a score submission: the device's standing, its own id `ownId`, the mode
/// when the request named one (not 0), and the top list with each entry named by `idOf`.
std::string StandingJson(const Standing& standing, const std::string& ownId, int mode,
                         const std::function<std::string(const std::string&)>& idOf);
/// The same around the top list already written (TopRowsJson).
std::string StandingJson(const Standing& standing, const std::string& ownId, int mode, const std::string& topRows);
/// The entries of a top list as the reply's array holds them (without the brackets).
std::string TopRowsJson(const TopEntries& top, const std::function<std::string(const std::string&)>& idOf);

/// At most `perMinute` events a minute per key, `burst` of them at once (a token bucket per key).
/// A rate of 0 lets everything through.
class RateLimiter {
public:
    RateLimiter(int perMinute, int burst) : perMinute(perMinute), burst(burst) {}
    /// Counts one event for `key`; false when it is over the rate (and then not counted).
    bool Allow(const std::string& key, std::chrono::steady_clock::time_point now);

private:
    struct Bucket {
        double tokens;
        std::chrono::steady_clock::time_point updated;
    };
    int perMinute;
    int burst;
    /// Table size at which buckets that are full again are dropped; doubles past what a sweep
    /// keeps, so a sweep's cost is shared by as many calls as it walks.
    std::size_t sweepAt = 100000;
    std::mutex mutex;
    std::unordered_map<std::string, Bucket> buckets;
};

/// The HTTPS front of the leaderboard: GET BASE/addcol and GET BASE/updatename, signed by the
/// game with the shared key (or by the web version, from its page's origin, with the browser
/// key), and GET BASE/healthz and BASE/metrics for operators. A refused or malformed request
/// gets an error status (400 malformed, 403 bad signature, 404 unknown path or device, 405 wrong
/// method, 429 over the rate, 500 storage failure) and changes nothing. Replies name other players
/// by an opaque token, never by their device id. Every answer goes to the access log.
class ScoreServer {
public:
    /// `settings.key` must be loaded. The store must outlive the server.
    ScoreServer(ServerSettings settings, ScoreStore& store);
    ~ScoreServer();
    ScoreServer(const ScoreServer&) = delete;
    ScoreServer& operator=(const ScoreServer&) = delete;

    /// Loads the certificate and key files and binds settings.host:settings.port.
    /// False with `error` set when either fails (a port already taken among them).
    bool Bind(const std::string& certFile, const std::string& keyFile, std::string& error);
    /// Loads the certificate and key files named at Bind again, for new connections.
    bool ReloadCertificate(std::string& error);
    /// The bound port (the chosen one when settings.port was 0).
    int Port() const { return http->Port(); }
    /// Serves until Stop. Returns false when serving failed.
    bool Run();
    /// Makes Run return (or not start serving); callable from any thread.
    void Stop();

    /// The opaque name under which a device is listed to everyone else: stable, and of no use to
    /// sign with (it never has a device id's form).
    std::string Token(const std::string& deviceId) const;

private:
    void Handle(const HttpRequest& request, HttpResponse& response);
    void Answered(const HttpExchange& exchange);
    std::string Metrics();
    /// Whether the request comes from the page allowed to read the replies (settings.corsOrigin).
    bool FromAllowedOrigin(const HttpRequest& request) const;
    void AddCors(const HttpRequest& request, HttpResponse& response) const;
    void Refuse(HttpResponse& response, const HttpRequest& request, int status, const std::string& reason) const;
    /// The target for the log: the query without its signature, the device id as its token.
    std::string LoggedTarget(const std::string& target) const;

    ServerSettings settings;
    ScoreStore& store;
    RequestLimits limits;
    std::string certFile;
    std::string keyFile;
    RateLimiter perDevice;
    RateLimiter perAddress;

    /// Figures for /metrics.
    static constexpr std::array<double, 10> LATENCY_BOUNDS = {0.001, 0.002, 0.005, 0.01, 0.02, 0.05, 0.1, 0.25, 0.5, 1};
    std::mutex metricsMutex;
    std::map<std::pair<std::string, int>, int64_t> answered;
    std::array<int64_t, LATENCY_BOUNDS.size() + 1> latencyCounts{};
    double latencySum = 0;
    std::atomic<int64_t> databaseErrors{0};

    /// Tokens already made (the top of a board changes slowly), at most TOKEN_CACHE of them.
    static constexpr size_t TOKEN_CACHE = 4096;
    mutable std::mutex tokenMutex;
    mutable std::unordered_map<std::string, std::string> tokens;

    /// The top list of each board as a reply writes it for someone not in it, kept while the
    /// store hands out the same list (a change of the list is a new list, so this is never stale).
    struct WrittenTop {
        std::shared_ptr<const std::vector<RankedPlayer>> rows;
        std::shared_ptr<const std::string> json;
    };
    std::mutex writtenMutex;
    std::map<int, WrittenTop> writtenTop;
    std::shared_ptr<const std::string> TopRows(const TopEntries& top, int mode, const std::string& ownId);

    std::unique_ptr<HttpServer> http;
};
