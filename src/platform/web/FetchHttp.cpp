// The browser's HTTP GET behind the Http interface: the page's Fetch API (through emscripten's
// fetch library) does the transfer, the browser verifies certificates and applies CORS, and
// replies wait for Pump like the desktop's. No threads.
#include <emscripten/fetch.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>

#include "platform/core/Log.h"
#include "platform/net/Http.h"
#include "platform/net/HttpCommon.h"

namespace Http {
namespace {

using Common::Deliver;
using Common::Failure;
using Common::Finished;

constexpr long DEFAULT_TIMEOUT_SECONDS = 10;
/// A larger body is refused, as on the desktop.
constexpr std::uint64_t MAX_BODY_BYTES = std::uint64_t{16} << 20;
/// The result codes the desktop's transfer library gives for the same outcomes.
constexpr int CODE_UNSUPPORTED_PROTOCOL = 1, CODE_URL_MALFORMAT = 3, CODE_COULDNT_CONNECT = 7,
              CODE_WRITE_ERROR = 23;

using Callback = std::function<void(const HttpResponse&)>;

struct InFlight {
    std::string where;
    Callback done;
    emscripten_fetch_t* fetch = nullptr;
};


std::map<std::uintptr_t, InFlight> inFlight;  ///< By request number.
std::deque<Finished> finished;
std::uintptr_t lastId = 0;
long timeoutSeconds = DEFAULT_TIMEOUT_SECONDS;

/// "scheme://host[:port]/path" without user name, query or fragment; the scheme in lower case,
/// empty when url is not absolute.
std::string Where(const std::string& url, std::string& scheme) {
    scheme.clear();
    const size_t colon = url.find("://");
    if (colon == std::string::npos || colon == 0) return "(malformed address)";
    for (size_t i = 0; i < colon; ++i) {
        const char c = url[i];
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return "(malformed address)";
        scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    const size_t start = colon + 3;
    const size_t end = url.find_first_of("/?#", start);
    std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (const size_t at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
    if (authority.empty()) {
        scheme.clear();
        return "(malformed address)";
    }
    std::string path = "/";
    if (end != std::string::npos && url[end] == '/') path = url.substr(end, url.find_first_of("?#", end) - end);
    return scheme + "://" + authority + path;
}


void OnDone(emscripten_fetch_t* fetch) {
    const auto id = reinterpret_cast<std::uintptr_t>(fetch->userData);
    const auto it = inFlight.find(id);
    if (it == inFlight.end()) {  // dropped by Shutdown
        emscripten_fetch_close(fetch);
        return;
    }
    HttpResponse response;
    response.status = fetch->status;
    if (fetch->status == 0) {
        // The browser tells the page nothing more: no server, a refused certificate, or an
        // answer without the CORS headers that let this page read it.
        response = Failure(CODE_COULDNT_CONNECT, "no response (server unreachable, certificate or CORS refused)");
    } else if (fetch->numBytes > MAX_BODY_BYTES) {
        response = Failure(CODE_WRITE_ERROR, "response larger than " + std::to_string(MAX_BODY_BYTES) + " bytes");
        response.status = fetch->status;
    } else {
        response.text.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
        response.ok = fetch->status >= 200 && fetch->status <= 299;
        if (!response.ok) response.error = "HTTP " + std::to_string(fetch->status);
    }
    finished.push_back({std::move(it->second.where), std::move(it->second.done), std::move(response)});
    inFlight.erase(it);
    emscripten_fetch_close(fetch);
}


}  // namespace

void Get(std::string url, std::function<void(const HttpResponse&)> done) {
    std::string scheme;
    std::string where = Where(url, scheme);
    if (scheme != "https" && scheme != "http") {
        HttpResponse response = scheme.empty()
            ? Failure(CODE_URL_MALFORMAT, "not an absolute http(s) address")
            : Failure(CODE_UNSUPPORTED_PROTOCOL, "scheme \"" + scheme + "\" is not allowed");
        finished.push_back({std::move(where), std::move(done), std::move(response)});
        return;
    }
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>(timeoutSeconds) * 1000;
    attr.onsuccess = &OnDone;
    attr.onerror = &OnDone;
    const std::uintptr_t id = ++lastId;
    attr.userData = reinterpret_cast<void*>(id);
    inFlight[id] = InFlight{std::move(where), std::move(done), nullptr};
    emscripten_fetch_t* fetch = emscripten_fetch(&attr, url.c_str());
    // A request the browser refuses at once may already have been answered.
    if (const auto it = inFlight.find(id); it != inFlight.end()) it->second.fetch = fetch;
}

void Pump() {
    // Replies that arrive during the callbacks wait for the next frame.
    for (size_t budget = finished.size(); budget > 0 && !finished.empty(); --budget) {
        Finished done = std::move(finished.front());
        finished.pop_front();
        Deliver(done);
    }
}

void SetCaFile(std::string path) {
    if (!path.empty()) Log::Info("Http: the browser checks certificates itself; " + path + " is not used");
}

void SetTimeoutSeconds(long seconds) {
    if (seconds < 1) {
        Log::Warning("Http: timeout of " + std::to_string(seconds) + " s raised to 1 s");
        seconds = 1;
    }
    timeoutSeconds = seconds;
}


void Shutdown() {
    std::map<std::uintptr_t, InFlight> dropped;
    dropped.swap(inFlight);
    for (auto& [id, request] : dropped)
        if (request.fetch) emscripten_fetch_close(request.fetch);  // aborts the transfer
    finished.clear();
}

size_t Pending() { return inFlight.size() + finished.size(); }

}  // namespace Http
