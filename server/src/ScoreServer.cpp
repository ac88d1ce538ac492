/*
 * Answers the leaderboard's HTTP requests: it checks each one, passes accepted scores and renames
 * to the store, and writes the reply as JSON by hand. The HTTP server calls back into one
 * ScoreServer through two lambdas, Handle to build a reply and Answered with the figures of an
 * exchange. Handle narrows step by step: path, method, address rate, signature and values, device
 * rate, then storage. Rate buckets, tokens, written top lists and metrics are shared between calls
 * and each kind has its own mutex. Bind has to come before ReloadCertificate, which reuses the
 * file names Bind stored.
 */
#include "ScoreServer.h"

#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "Log.h"
#include "ScoreRules.h"
#include "ScoreStore.h"
#include "Signature.h"

namespace {

using Clock = std::chrono::steady_clock;

/// `text` as a JSON string, byte for byte as nlohmann::json writes it (UTF-8 kept, the two
/// specials and control characters escaped); text that is not valid UTF-8 goes through
/// nlohmann::json itself, which replaces the bad bytes.
void AppendJsonString(std::string& out, const std::string& text) {
    // The whole text is decoded before anything is appended, so when a bad sequence turns up near
    // the end, out holds no half-written string and the fallback can write it all, quotes
    // included. NextCodePoint moves i forward itself, hence the empty loop step.
    for (size_t i = 0; i < text.size();) {
        if (ScoreRules::NextCodePoint(text, i) < 0) {
            out += nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
            return;
        }
    }
    static const char HEX[] = "0123456789abcdef";
    out.push_back('"');
    for (const char c : text) {
        // Plain char may be signed, and then a UTF-8 byte such as 0xC3 would be negative, pass the
        // test below 0x20 and be escaped as a control character.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (byte < 0x20) {
                    out += "\\u00";
                    out.push_back(HEX[byte >> 4]);
                    out.push_back(HEX[byte & 0xF]);
                } else {
                    out.push_back(c);
                }
        }
    }
    out.push_back('"');
}

}  // namespace

// Writes the entries with commas between them but not after the last; an empty list gives an empty
// string, which StandingJson turns into an empty array. Names and ids go through AppendJsonString,
// while numbers need no escaping.
std::string TopRowsJson(const TopEntries& top, const std::function<std::string(const std::string&)>& idOf) {
    std::string out;
    out.reserve(top.size() * 128);
    for (size_t i = 0; i < top.size(); ++i) {
        const RankedPlayer& player = top[i];
        const std::string rank = std::to_string(player.rank);
        if (i > 0) out.push_back(',');
        out += "{\"avt\":0,\"current_position\":";
        out += rank;
        out += ",\"idplayer\":";
        AppendJsonString(out, idOf(player.deviceId));
        out += ",\"player_name\":";
        AppendJsonString(out, player.name);
        out += ",\"rank\":";
        out += rank;
        out += ",\"score\":";
        out += std::to_string(player.score);
        out.push_back('}');
    }
    return out;
}

// The topRows text is pasted in unescaped, so it must come from TopRowsJson. Taking it ready-made
// lets one written list serve many replies, with just the requester's own figures written anew.
std::string StandingJson(const Standing& standing, const std::string& ownId, int mode, const std::string& topRows) {
    // Keys in nlohmann::json's (sorted) order, as the replies have always been written.
    std::string out;
    out.reserve(topRows.size() + ownId.size() + 128);
    out += "{\"around_player\":[],\"avt\":0,\"current_position\":";
    out += std::to_string(standing.rank);
    out += ",\"idplayer\":";
    AppendJsonString(out, ownId);
    // Board 0 stands for a request that named no mode, so its reply has no mode key either.
    if (mode != 0) {
        out += ",\"mode\":";
        out += std::to_string(mode);
    }
    out += ",\"pre_player\":[";
    out += topRows;
    out += "],\"score\":";
    out += std::to_string(standing.score);
    out.push_back('}');
    return out;
}

// Writes the list afresh from standing.top on each call; Handle uses the other overload with the
// text TopRows keeps.
std::string StandingJson(const Standing& standing, const std::string& ownId, int mode,
                         const std::function<std::string(const std::string&)>& idOf) {
    return StandingJson(standing, ownId, mode, TopRowsJson(standing.top, idOf));
}

namespace {

/// The label of a path in the metrics: one of the endpoints, or "other" (so a scan of made-up
/// paths cannot grow the figures without bound).
std::string PathLabel(const std::string& path, const std::string& basePath) {
    // rfind from position 0 tests for a prefix without searching further. What remains must equal
    // an endpoint exactly, so the base path has to bring its own final slash: with base "/a/",
    // "/a/addcol" gives "addcol" but "/a/addcol/" gives "other". Handle routes by this label too.
    if (path.rfind(basePath, 0) == 0) {
        const std::string rest = path.substr(basePath.size());
        for (const char* known : {"addcol", "updatename", "healthz", "metrics"}) {
            if (rest == known) return known;
        }
    }
    return "other";
}

}  // namespace

// Refills the key's bucket for the time since its last event, then tries to take one token. At 60
// a minute and a burst of 10, an idle key may send 10 at once and then one a second.
bool RateLimiter::Allow(const std::string& key, Clock::time_point now) {
    if (perMinute <= 0) return true;
    std::lock_guard lock(mutex);
    // Keys whose bucket is full again tell nothing: drop them when the table grows.
    if (buckets.size() > sweepAt) {
        // Dropping a bucket that would be full by now changes no answer, because a returning key
        // starts with a full one. Buckets still refilling must stay, or their keys would regain
        // the whole burst early.
        for (auto it = buckets.begin(); it != buckets.end();) {
            const double seconds = std::chrono::duration<double>(now - it->second.updated).count();
            it = it->second.tokens + seconds * perMinute / 60.0 >= burst ? buckets.erase(it) : std::next(it);
        }
        // With 80000 buckets left the next sweep waits for more than 160000; with 30000 left the
        // floor of 100000 applies.
        sweepAt = std::max<std::size_t>(100000, buckets.size() * 2);
    }
    // try_emplace leaves an existing bucket as it is; the full bucket given here is used just for
    // a new key.
    auto [it, fresh] = buckets.try_emplace(key, Bucket{static_cast<double>(burst), now});
    Bucket& bucket = it->second;
    const double seconds = std::chrono::duration<double>(now - bucket.updated).count();
    bucket.tokens = std::min<double>(burst, bucket.tokens + seconds * perMinute / 60.0);
    bucket.updated = now;
    // The refill is stored before this test, so a refused call keeps the fraction earned: 0.4
    // tokens growing to 0.7 is refused, and the next call continues from 0.7.
    if (bucket.tokens < 1) return false;
    bucket.tokens -= 1;
    return true;
}

// The limiters read the member settings, not the moved-from parameter. This works because settings
// is declared before them in the class and so is initialized first.
ScoreServer::ScoreServer(ServerSettings settingsIn, ScoreStore& store)
    : settings(std::move(settingsIn)), store(store),
      perDevice(settings.deviceRatePerMinute, settings.deviceRateBurst),
      perAddress(settings.addressRatePerMinute, settings.addressRateBurst) {
    limits.nameMaxLength = settings.nameMaxLength;
    if (settings.tokenKey.empty()) {
        // No key given (tests, tools): a random one, so tokens are stable while this server runs.
        unsigned char bytes[32];
        RAND_bytes(bytes, sizeof bytes);
        // The length is passed explicitly because random bytes may contain zeros, which would end
        // a C string.
        settings.tokenKey.assign(reinterpret_cast<const char*>(bytes), sizeof bytes);
    }
    HttpLimits httpLimits;
    httpLimits.threads = settings.threads;
    httpLimits.requestTimeout = std::chrono::milliseconds(settings.requestTimeoutMs);
    httpLimits.maxConnections = settings.maxConnections;
    httpLimits.maxPerAddress = settings.maxPerAddress;
    httpLimits.trustedProxies = settings.trustedProxies;
    // Both callbacks capture this, so the server is created last, once the settings and limits
    // they read are complete.
    http = std::make_unique<HttpServer>(
        httpLimits, [this](const HttpRequest& request, HttpResponse& response) { Handle(request, response); },
        [this](const HttpExchange& exchange) { Answered(exchange); });
}

// The HTTP server goes first, while the members its callbacks use still exist.
ScoreServer::~ScoreServer() { http.reset(); }

bool ScoreServer::Bind(const std::string& cert, const std::string& key, std::string& error) {
    certFile = cert;
    keyFile = key;
    return http->Bind(settings.host, settings.port, cert, key, error);
}

bool ScoreServer::ReloadCertificate(std::string& error) { return http->Reload(certFile, keyFile, error); }

bool ScoreServer::Run() { return http->Run(); }

void ScoreServer::Stop() { http->Stop(); }

// The token is a keyed hash of the id, so the same key and id give the same token whether it is
// cached or not. The HMAC runs outside the lock; two threads may both compute a token, but they
// get equal text and emplace keeps the first.
std::string ScoreServer::Token(const std::string& deviceId) const {
    {
        std::lock_guard lock(tokenMutex);
        if (const auto found = tokens.find(deviceId); found != tokens.end()) return found->second;
    }
    unsigned char digest[32];
    unsigned int length = 0;
    HMAC(EVP_sha256(), settings.tokenKey.data(), static_cast<int>(settings.tokenKey.size()),
         reinterpret_cast<const unsigned char*>(deviceId.data()), deviceId.size(), digest, &length);
    // A letter first and 33 characters: never the form of a device id.
    std::string token = "p" + Signature::Hex(digest, 16);
    std::lock_guard lock(tokenMutex);
    // Emptying the cache costs recomputation and changes no token. The cap matters because
    // LoggedTarget asks for whatever id a request carried, not just for listed players.
    if (tokens.size() >= TOKEN_CACHE) tokens.clear();
    tokens.emplace(deviceId, token);
    return token;
}

std::shared_ptr<const std::string> ScoreServer::TopRows(const TopEntries& top, int mode, const std::string& ownId) {
    // The requester's own entry shows its device id, not its token: that list is written for it alone.
    for (const RankedPlayer& player : top) {
        if (player.deviceId == ownId) {
            const auto idOf = [&](const std::string& deviceId) { return deviceId == ownId ? deviceId : Token(deviceId); };
            return std::make_shared<const std::string>(TopRowsJson(top, idOf));
        }
    }
    {
        std::lock_guard lock(writtenMutex);
        const auto found = writtenTop.find(mode);
        // Compares the identity of the shared list, not its contents. The kept entry holds a
        // reference to its rows, so their address can't be reused by a newer list while it is
        // being compared.
        if (found != writtenTop.end() && found->second.rows == top.Shared()) return found->second.json;
    }
    auto json = std::make_shared<const std::string>(TopRowsJson(top, [this](const std::string& deviceId) { return Token(deviceId); }));
    std::lock_guard lock(writtenMutex);
    // The lock was released while writing, so two threads may write the same board and the last
    // one stays. A list that doesn't match the caller's rows is simply written again.
    writtenTop[mode] = WrittenTop{top.Shared(), json};
    return json;
}

// A request without an Origin header fails even when the setting is "*". Handle also relies on
// this to decide whether the browser key may sign.
bool ScoreServer::FromAllowedOrigin(const HttpRequest& request) const {
    if (settings.corsOrigin.empty() || !request.has_header("Origin")) return false;
    return settings.corsOrigin == "*" || request.get_header_value("Origin") == settings.corsOrigin;
}

void ScoreServer::AddCors(const HttpRequest& request, HttpResponse& response) const {
    if (settings.corsOrigin.empty()) return;
    if (settings.corsOrigin == "*") {
        response.set_header("Access-Control-Allow-Origin", "*");
        return;
    }
    // Set even when the origin doesn't match, since the reply's headers depend on Origin in both
    // cases and a cache must not hand one origin's reply to another.
    response.set_header("Vary", "Origin");
    if (FromAllowedOrigin(request)) response.set_header("Access-Control-Allow-Origin", settings.corsOrigin);
}

// The reason goes to the client and, unlike the method and path, into the log without escaping, so
// it must not quote anything from the request.
void ScoreServer::Refuse(HttpResponse& response, const HttpRequest& request, int status, const std::string& reason) const {
    response.status = status;
    response.set_content(reason + "\n", "text/plain; charset=utf-8");
    // The query holds a signature and a device id: the path alone, escaped, is logged.
    Log(LogLevel::Warning, "refused " + EscapeForLog(request.method) + " \"" + EscapeForLog(request.path) + "\" from " +
                               request.remote_addr + ": " + std::to_string(status) + " " + reason);
}

std::string ScoreServer::LoggedTarget(const std::string& target) const {
    const size_t question = target.find('?');
    if (question == std::string::npos) return target;
    std::string logged = target.substr(0, question);
    char separator = '?';
    size_t start = question + 1;
    // start may equal the size, as after a trailing '?' or '&'; substr then gives an empty pair,
    // which is dropped, and the next start ends the loop.
    while (start <= target.size()) {
        size_t end = target.find('&', start);
        if (end == std::string::npos) end = target.size();
        std::string pair = target.substr(start, end - start);
        // The name is decoded before it is compared, so "%68ash=..." is left out just like
        // "hash=...". With no '=' the whole pair is the name.
        const std::string name = DecodeUrl(pair.substr(0, pair.find('=')), true);
        if (name == "device_id" && pair.find('=') != std::string::npos) {
            pair = "device_id=" + Token(DecodeUrl(pair.substr(pair.find('=') + 1), true));
        }
        if (name != "hash" && !pair.empty()) {
            // The separator becomes '&' only once a pair is kept: "?hash=X&score=5" is logged as
            // "?score=5".
            logged += separator + pair;
            separator = '&';
        }
        start = end + 1;
    }
    return logged;
}

void ScoreServer::Answered(const HttpExchange& exchange) {
    const std::string label = exchange.method.empty() ? "other" : PathLabel(exchange.path, settings.basePath);
    {
        std::lock_guard lock(metricsMutex);
        ++answered[{label, exchange.status}];
        const double seconds = exchange.milliseconds / 1000;
        // Finds the first bound that is not below the time: 3 ms passes 0.001 and 0.002 and stops
        // at 0.005, index 2. Two seconds pass all ten bounds and land in the extra last slot.
        size_t bucket = 0;
        while (bucket < LATENCY_BOUNDS.size() && seconds > LATENCY_BOUNDS[bucket]) ++bucket;
        ++latencyCounts[bucket];
        latencySum += seconds;
    }
    if (!settings.accessLog) return;
    char milliseconds[32];
    std::snprintf(milliseconds, sizeof milliseconds, "%.2f", exchange.milliseconds);
    Log(LogLevel::Info, "access " + exchange.remoteAddress + " " + EscapeForLog(exchange.method.empty() ? "-" : exchange.method) +
                            " \"" + EscapeForLog(LoggedTarget(exchange.target)) + "\" " + std::to_string(exchange.status) + " " +
                            milliseconds + " ms");
}

std::string ScoreServer::Metrics() {
    // Counted before metricsMutex is taken, so a slow database doesn't hold up Answered. On
    // failure -1 remains and the players sample is left out rather than shown as a false zero.
    int64_t players = -1;
    try {
        players = store.CountRanked();
    } catch (const std::exception&) {
        ++databaseErrors;
    }
    std::string text;
    text += "# HELP polygem_requests_total Requests answered, by endpoint and status.\n";
    text += "# TYPE polygem_requests_total counter\n";
    std::lock_guard lock(metricsMutex);
    for (const auto& [key, count] : answered) {
        text += "polygem_requests_total{path=\"" + key.first + "\",status=\"" + std::to_string(key.second) + "\"} " +
                std::to_string(count) + "\n";
    }
    text += "# HELP polygem_request_duration_seconds Time from a complete request to its reply.\n";
    text += "# TYPE polygem_request_duration_seconds histogram\n";
    int64_t cumulative = 0;
    for (size_t i = 0; i <= LATENCY_BOUNDS.size(); ++i) {
        // Slots hold separate counts but the format wants running totals: 5, 3, 1 are written as
        // 5, 8, 9. The +Inf total is therefore also the overall count.
        cumulative += latencyCounts[i];
        char bound[32];
        if (i < LATENCY_BOUNDS.size()) {
            std::snprintf(bound, sizeof bound, "%g", LATENCY_BOUNDS[i]);
        } else {
            std::snprintf(bound, sizeof bound, "+Inf");
        }
        text += "polygem_request_duration_seconds_bucket{le=\"" + std::string(bound) + "\"} " + std::to_string(cumulative) + "\n";
    }
    char sum[64];
    std::snprintf(sum, sizeof sum, "%.6f", latencySum);
    text += "polygem_request_duration_seconds_sum " + std::string(sum) + "\n";
    text += "polygem_request_duration_seconds_count " + std::to_string(cumulative) + "\n";
    text += "# HELP polygem_players Leaderboard entries on all boards.\n# TYPE polygem_players gauge\n";
    if (players >= 0) text += "polygem_players " + std::to_string(players) + "\n";
    text += "# HELP polygem_db_errors_total Database calls that failed.\n# TYPE polygem_db_errors_total counter\n";
    text += "polygem_db_errors_total " + std::to_string(databaseErrors.load()) + "\n";
    return text;
}

void ScoreServer::Handle(const HttpRequest& request, HttpResponse& response) {
    response.set_header("Server", "polygem-scores/" POLYGEM_VERSION);
    // Done before any refusal, so an allowed page can read error replies as well.
    AddCors(request, response);
    response.set_header("Cache-Control", "no-store");
    const std::string label = PathLabel(request.path, settings.basePath);
    if (label == "other") return Refuse(response, request, 404, "not found");
    if (label == "healthz" || label == "metrics") {
        if (request.method != "GET") {
            response.set_header("Allow", "GET");
            return Refuse(response, request, 405, "only GET");
        }
        if (label == "metrics") return response.set_content(Metrics(), "text/plain; version=0.0.4; charset=utf-8");
        if (store.Ping()) return response.set_content("ok\n", "text/plain; charset=utf-8");
        ++databaseErrors;
        response.status = 503;
        return response.set_content("database unavailable\n", "text/plain; charset=utf-8");
    }
    const ScoreRequest::Kind kind = label == "addcol" ? ScoreRequest::Kind::AddScore : ScoreRequest::Kind::UpdateName;
    // A browser's preflight carries no signed submission, so it is answered before the rate limits
    // and the signature check.
    if (request.method == "OPTIONS") {
        response.status = 204;
        response.set_header("Access-Control-Allow-Methods", "GET, OPTIONS");
        response.set_header("Access-Control-Max-Age", "86400");
        return;
    }
    if (request.method != "GET") {
        response.set_header("Allow", "GET, OPTIONS");
        return Refuse(response, request, 405, "only GET");
    }
    const Clock::time_point now = Clock::now();
    // Checked before parsing, so badly signed submissions use up the address's allowance too.
    // Renames pass neither limiter.
    if (kind == ScoreRequest::Kind::AddScore && !perAddress.Allow(request.remote_addr, now)) {
        response.set_header("Retry-After", "60");
        return Refuse(response, request, 429, "too many submissions from this address");
    }
    RequestError error;
    std::vector<std::string> keys = {settings.key};
    if (!settings.webKey.empty() && FromAllowedOrigin(request)) keys.push_back(settings.webKey);
    const std::optional<ScoreRequest> parsed = ParseScoreRequest(kind, request.params, keys, limits, error);
    if (!parsed) return Refuse(response, request, error.status, error.reason);
    // Comes after the signature check, so a request with a bad signature can't spend another
    // device's allowance. By now the address token is already taken, even if this refuses.
    if (kind == ScoreRequest::Kind::AddScore && !perDevice.Allow(parsed->deviceId, now)) {
        response.set_header("Retry-After", "60");
        return Refuse(response, request, 429, "too many submissions from this device");
    }
    try {
        if (kind == ScoreRequest::Kind::AddScore) {
            const Standing standing =
                store.AddScore(parsed->deviceId, parsed->score, parsed->playerName, settings.topCount, parsed->mode);
            // The pointer TopRows returns lives until the end of this statement, so the text stays
            // valid while StandingJson copies it, even if another thread replaces the kept list.
            response.set_content(StandingJson(standing, parsed->deviceId, parsed->mode, *TopRows(standing.top, parsed->mode, parsed->deviceId)),
                                 "application/json; charset=utf-8");
        } else if (store.UpdateName(parsed->deviceId, parsed->playerName)) {
            response.set_content("{\"ok\":true}", "application/json; charset=utf-8");
        } else {
            // A rename before the device's first submission: ordinary, so not logged as a refusal.
            response.status = 404;
            response.set_content("unknown device\n", "text/plain; charset=utf-8");
        }
    } catch (const std::exception& failure) {
        ++databaseErrors;
        // The details go to the log alone; the client gets a fixed text.
        Log(LogLevel::Error, "storage failed: " + EscapeForLog(failure.what()));
        response.status = 500;
        response.set_content("storage failed\n", "text/plain; charset=utf-8");
    }
}
