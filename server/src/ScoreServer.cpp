#include "ScoreServer.h"

#include <httplib.h>

#include <chrono>
#include <iostream>
#include <thread>
#include <nlohmann/json.hpp>

#include "ScoreStore.h"

namespace {

nlohmann::json PlayerJson(const RankedPlayer& player) {
    return {{"player_name", player.name}, {"score", player.score},        {"avt", 0},
            {"rank", player.rank},        {"current_position", player.rank}, {"idplayer", player.deviceId}};
}

/// The reply record of a score submission.
std::string StandingJson(const Standing& standing, const std::string& deviceId) {
    nlohmann::json top = nlohmann::json::array();
    for (const RankedPlayer& player : standing.top) top.push_back(PlayerJson(player));
    const nlohmann::json reply = {{"score", standing.score},
                                  {"current_position", standing.rank},
                                  {"avt", 0},
                                  {"pre_player", std::move(top)},
                                  {"around_player", nlohmann::json::array()},
                                  {"idplayer", deviceId}};
    return reply.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

ScoreServer::ScoreServer(ServerSettings settingsIn, ScoreStore& store) : settings(std::move(settingsIn)), store(store) {
    limits.nameMaxLength = settings.nameMaxLength;
}

ScoreServer::~ScoreServer() = default;

bool ScoreServer::Bind(const std::string& certFile, const std::string& keyFile, std::string& error) {
    server = std::make_unique<httplib::SSLServer>(certFile.c_str(), keyFile.c_str());
    if (!server->is_valid()) {
        error = "cannot load the certificate " + certFile + " or its key " + keyFile;
        return false;
    }
    SSL_CTX_set_min_proto_version(server->ssl_context(), TLS1_2_VERSION);
    const int threads = settings.threads;
    server->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
    // Without TCP_NODELAY each reply waits for the delayed ACK (~40 ms).
    server->set_tcp_nodelay(true);
    server->set_keep_alive_max_count(1000);
    // Each open connection holds a worker thread, so an idle one is let go after a second.
    server->set_keep_alive_timeout(1);
    server->set_read_timeout(5);
    server->set_write_timeout(5);
    server->set_payload_max_length(16 * 1024);
    server->set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
        Handle(request, response);
        return httplib::Server::HandlerResponse::Handled;
    });
    if (settings.port == 0) {
        port = server->bind_to_any_port(settings.host);
    } else {
        port = server->bind_to_port(settings.host, settings.port) ? settings.port : -1;
    }
    if (port <= 0) {
        error = "cannot listen on " + settings.host + " port " + std::to_string(settings.port);
        return false;
    }
    return true;
}

bool ScoreServer::Run() {
    {
        std::lock_guard lock(stateMutex);
        if (!server || stopRequested) return server != nullptr;
        state = State::Running;
    }
    const bool served = server->listen_after_bind();
    state = State::Done;
    return served;
}

void ScoreServer::Stop() {
    {
        std::lock_guard lock(stateMutex);
        stopRequested = true;
        if (state != State::Running) return;
    }
    // The listener may not have started yet: a stop before that would be lost, so ask until
    // Run has returned.
    while (state != State::Done) {
        server->stop();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

bool ScoreServer::FromAllowedOrigin(const httplib::Request& request) const {
    if (settings.corsOrigin.empty() || !request.has_header("Origin")) return false;
    return settings.corsOrigin == "*" || request.get_header_value("Origin") == settings.corsOrigin;
}

void ScoreServer::AddCors(const httplib::Request& request, httplib::Response& response) const {
    if (settings.corsOrigin.empty()) return;
    if (settings.corsOrigin == "*") {
        response.set_header("Access-Control-Allow-Origin", "*");
        return;
    }
    response.set_header("Vary", "Origin");
    if (FromAllowedOrigin(request)) response.set_header("Access-Control-Allow-Origin", settings.corsOrigin);
}

void ScoreServer::Refuse(httplib::Response& response, const httplib::Request& request, int status,
                         const std::string& reason) const {
    response.status = status;
    response.set_content(reason + "\n", "text/plain; charset=utf-8");
    // The query holds the player's name and a signature: log neither.
    std::cerr << "polygem-scores: refused " << request.method << ' ' << request.path << " from " << request.remote_addr
              << ": " << status << ' ' << reason << std::endl;
}

void ScoreServer::Handle(const httplib::Request& request, httplib::Response& response) {
    response.set_header("Server", "polygem-scores/" POLYGEM_VERSION);
    AddCors(request, response);
    response.set_header("Cache-Control", "no-store");
    ScoreRequest::Kind kind;
    if (request.path == settings.basePath + "addcol") {
        kind = ScoreRequest::Kind::AddScore;
    } else if (request.path == settings.basePath + "updatename") {
        kind = ScoreRequest::Kind::UpdateName;
    } else {
        Refuse(response, request, 404, "not found");
        return;
    }
    if (request.method == "OPTIONS") {
        response.status = 204;
        response.set_header("Access-Control-Allow-Methods", "GET, OPTIONS");
        response.set_header("Access-Control-Max-Age", "86400");
        return;
    }
    if (request.method != "GET") {
        response.set_header("Allow", "GET, OPTIONS");
        Refuse(response, request, 405, "only GET");
        return;
    }
    RequestError error;
    std::vector<std::string> keys = {settings.key};
    if (!settings.webKey.empty() && FromAllowedOrigin(request)) keys.push_back(settings.webKey);
    const std::optional<ScoreRequest> parsed = ParseScoreRequest(kind, request.params, keys, limits, error);
    if (!parsed) {
        Refuse(response, request, error.status, error.reason);
        return;
    }
    try {
        if (kind == ScoreRequest::Kind::AddScore) {
            const Standing standing = store.AddScore(parsed->deviceId, parsed->score, parsed->playerName, settings.topCount);
            response.set_content(StandingJson(standing, parsed->deviceId), "application/json; charset=utf-8");
        } else if (store.UpdateName(parsed->deviceId, parsed->playerName)) {
            response.set_content("{\"ok\":true}", "application/json; charset=utf-8");
        } else {
            // A rename before the device's first submission: ordinary, so not logged.
            response.status = 404;
            response.set_content("unknown device\n", "text/plain; charset=utf-8");
        }
    } catch (const std::exception& failure) {
        std::cerr << "polygem-scores: storage failed: " << failure.what() << std::endl;
        response.status = 500;
        response.set_content("storage failed\n", "text/plain; charset=utf-8");
    }
}
