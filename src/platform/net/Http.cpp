#include "platform/net/Http.h"

#include <curl/curl.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/Log.h"
#include "platform/net/HttpCommon.h"

namespace Http {
namespace {

using Common::Deliver;
using Common::Failure;
using Common::Finished;

constexpr long DEFAULT_TIMEOUT_SECONDS = 10;
/// A larger body is refused, so a broken or hostile server cannot exhaust memory.
constexpr size_t MAX_BODY_BYTES = size_t{16} << 20;
constexpr long MAX_REDIRECTS = 5;
/// Transfers that run at once; more requests wait in the queue. Each worker keeps one handle.
constexpr size_t MAX_WORKERS = 4;

using Callback = std::function<void(const HttpResponse&)>;

/// A queued GET with the settings that were current when it was made.
struct Request {
    std::string url;
    /// "https" or "http"; redirects may only keep it.
    std::string scheme;
    /// Scheme, host, port and path only: safe to log (no query, no user name).
    std::string where;
    std::string caFile;
    long timeoutSeconds = DEFAULT_TIMEOUT_SECONDS;
    Callback done;
};


/// Everything shared between the callers and the worker, guarded by mutex.
struct State {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Request> requests;
    std::deque<Finished> finished;
    std::vector<std::thread> workers;
    /// Workers waiting for a request (a worker just started counts as waiting).
    size_t idleWorkers = 0;
    /// Set by Shutdown; also read without the lock by the transfer's progress callback.
    std::atomic<bool> stopping{false};
    /// Requests made and not yet delivered or dropped.
    size_t pending = 0;
    std::string caFile;
    long timeoutSeconds = DEFAULT_TIMEOUT_SECONDS;
};

/// Never destroyed, so Shutdown stays safe to call from exit handlers and static destructors.
State& Shared() {
    static State* state = new State;
    return *state;
}

/// curl_global_init before the first worker starts, and Shutdown registered to run at exit.
void InitOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        const CURLcode code = curl_global_init(CURL_GLOBAL_DEFAULT);
        if (code != CURLE_OK) Log::Error(std::string("Http: curl_global_init failed: ") + curl_easy_strerror(code));
        std::atexit(&Shutdown);
    });
}

/// Splits url into its scheme and a loggable "scheme://host[:port]/path"; the scheme is empty when url
/// does not parse as an absolute address.
std::string Where(const std::string& url, std::string& scheme) {
    scheme.clear();
    std::string where = "(malformed address)";
    CURLU* parts = curl_url();
    if (parts && curl_url_set(parts, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        char* schemePart = nullptr;
        char* host = nullptr;
        char* port = nullptr;
        char* path = nullptr;
        curl_url_get(parts, CURLUPART_SCHEME, &schemePart, 0);
        curl_url_get(parts, CURLUPART_HOST, &host, 0);
        curl_url_get(parts, CURLUPART_PORT, &port, 0);
        curl_url_get(parts, CURLUPART_PATH, &path, 0);
        if (schemePart && host) {
            scheme = schemePart;
            where = scheme + "://" + host + (port ? std::string(":") + port : "") + (path ? path : "/");
        }
        curl_free(schemePart);
        curl_free(host);
        curl_free(port);
        curl_free(path);
    }
    curl_url_cleanup(parts);
    return where;
}


/// The body collected by libcurl's write callback.
struct Body {
    std::string bytes;
    bool tooLarge = false;
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* body = static_cast<Body*>(user);
    const size_t length = size * count;
    if (body->bytes.size() + length > MAX_BODY_BYTES) {
        body->tooLarge = true;
        return 0;  // makes libcurl stop with CURLE_WRITE_ERROR
    }
    body->bytes.append(data, length);
    return length;
}

/// Called by libcurl at least once a second during a transfer; non-zero aborts it.
int OnProgress(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return Shared().stopping.load() ? 1 : 0;
}

/// Runs one GET on the worker's handle, which keeps its connection and TLS session caches.
HttpResponse Perform(CURL* easy, const Request& request) {
    curl_easy_reset(easy);
    char errorBuffer[CURL_ERROR_SIZE] = "";
    Body body;

    CURLcode setup = CURLE_OK;
    const auto set = [&](CURLoption option, auto value) {
        if (setup == CURLE_OK) setup = curl_easy_setopt(easy, option, value);
    };
    set(CURLOPT_ERRORBUFFER, errorBuffer);
    set(CURLOPT_URL, request.url.c_str());
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_PROTOCOLS_STR, "https,http");
    set(CURLOPT_FOLLOWLOCATION, 1L);
    set(CURLOPT_MAXREDIRS, MAX_REDIRECTS);
    set(CURLOPT_REDIR_PROTOCOLS_STR, request.scheme.c_str());
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    if (!request.caFile.empty()) {
        // Trust exactly this bundle, not the system folder as well.
        set(CURLOPT_CAINFO, request.caFile.c_str());
        set(CURLOPT_CAPATH, static_cast<const char*>(nullptr));
    }
    set(CURLOPT_TIMEOUT, request.timeoutSeconds);
    set(CURLOPT_USERAGENT, "Polygem/" POLYGEM_VERSION);
    set(CURLOPT_WRITEFUNCTION, &OnBody);
    set(CURLOPT_WRITEDATA, static_cast<void*>(&body));
    set(CURLOPT_NOPROGRESS, 0L);
    set(CURLOPT_XFERINFOFUNCTION, &OnProgress);
    if (setup != CURLE_OK)
        return Failure(setup, std::string("could not configure the transfer: ") + curl_easy_strerror(setup));

    const CURLcode code = curl_easy_perform(easy);
    HttpResponse response;
    response.curlCode = code;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.status);
    if (code != CURLE_OK) {
        if (body.tooLarge)
            response.error = "response larger than " + std::to_string(MAX_BODY_BYTES) + " bytes";
        else
            response.error = errorBuffer[0] ? errorBuffer : curl_easy_strerror(code);
        return response;  // a partial body is of no use
    }
    response.text = std::move(body.bytes);
    response.ok = response.status >= 200 && response.status <= 299;
    if (!response.ok) response.error = "HTTP " + std::to_string(response.status);
    return response;
}

void WorkerMain() {
    State& state = Shared();
    CURL* easy = curl_easy_init();
    std::unique_lock lock(state.mutex);
    while (true) {
        state.wake.wait(lock, [&] { return state.stopping.load() || !state.requests.empty(); });
        --state.idleWorkers;
        if (state.stopping) break;
        Request request = std::move(state.requests.front());
        state.requests.pop_front();
        lock.unlock();

        HttpResponse response =
            easy ? Perform(easy, request) : Failure(CURLE_FAILED_INIT, "could not create a libcurl handle");

        lock.lock();
        // Even when stopping: the callback is then destroyed by Shutdown on its own thread.
        state.finished.push_back({std::move(request.where), std::move(request.done), std::move(response)});
        ++state.idleWorkers;
    }
    lock.unlock();
    if (easy) curl_easy_cleanup(easy);
}


}  // namespace

void Get(std::string url, std::function<void(const HttpResponse&)> done) {
    InitOnce();
    State& state = Shared();
    std::string scheme;
    std::string where = Where(url, scheme);

    std::lock_guard lock(state.mutex);
    ++state.pending;
    if (scheme != "https" && scheme != "http") {
        // Refused here, but still answered through Pump so callers see one path for every outcome.
        HttpResponse response = scheme.empty()
            ? Failure(CURLE_URL_MALFORMAT, "not an absolute http(s) address")
            : Failure(CURLE_UNSUPPORTED_PROTOCOL, "scheme \"" + scheme + "\" is not allowed");
        state.finished.push_back({std::move(where), std::move(done), std::move(response)});
        return;
    }
    state.requests.push_back(
        {std::move(url), std::move(scheme), std::move(where), state.caFile, state.timeoutSeconds, std::move(done)});
    // Several requests run at once: a slow one does not hold up the next.
    if (state.idleWorkers < state.requests.size() && state.workers.size() < MAX_WORKERS) {
        ++state.idleWorkers;
        state.workers.emplace_back(&WorkerMain);
    }
    state.wake.notify_one();
}

void Pump() {
    State& state = Shared();
    size_t budget;
    {
        std::lock_guard lock(state.mutex);
        budget = state.finished.size();  // replies that arrive meanwhile wait for the next frame
    }
    for (; budget > 0; --budget) {
        Finished finished;
        {
            std::lock_guard lock(state.mutex);
            if (state.finished.empty()) return;  // a callback called Shutdown
            finished = std::move(state.finished.front());
            state.finished.pop_front();
            --state.pending;
        }
        Deliver(finished);
    }
}

void SetCaFile(std::string path) {
    State& state = Shared();
    std::lock_guard lock(state.mutex);
    state.caFile = std::move(path);
}

void SetTimeoutSeconds(long seconds) {
    if (seconds < 1) {
        Log::Warning("Http: timeout of " + std::to_string(seconds) + " s raised to 1 s");
        seconds = 1;
    }
    State& state = Shared();
    std::lock_guard lock(state.mutex);
    state.timeoutSeconds = seconds;
}


void Shutdown() {
    State& state = Shared();
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(state.mutex);
        state.stopping = true;
        workers.swap(state.workers);
    }
    state.wake.notify_all();
    for (std::thread& worker : workers)
        if (worker.joinable()) worker.join();  // transfers in flight abort at their next progress call

    // Drop what is left, destroying the callbacks outside the lock and on this thread.
    std::deque<Request> requests;
    std::deque<Finished> finished;
    {
        std::lock_guard lock(state.mutex);
        requests.swap(state.requests);
        finished.swap(state.finished);
        state.pending = 0;
        state.idleWorkers = 0;
        state.stopping = false;
    }
}

size_t Pending() {
    State& state = Shared();
    std::lock_guard lock(state.mutex);
    return state.pending;
}

}  // namespace Http
