#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

/// Outcome of one HTTP GET, handed to the caller's completion callback on the main thread.
struct HttpResponse {
    /// True when the transfer succeeded and the status is 200..299.
    bool ok = false;
    /// HTTP status code; 0 when no response arrived.
    long status = 0;
    /// Response body as raw bytes (also kept for a 4xx/5xx reply).
    std::string text;
    /// Empty when ok; otherwise a short reason such as "HTTP 500" or libcurl's message.
    std::string error;
    /// libcurl result code (CURLcode): 0 when the transfer worked, 7 server down, 28 timeout, 60 bad certificate.
    int curlCode = 0;
};

/// Asynchronous HTTPS GET on a few worker threads (several transfers run at once). Certificates and
/// host names are always verified.
namespace Http {

/// Queues a GET of url; done runs later on the thread that calls Pump, never on the worker.
void Get(std::string url, std::function<void(const HttpResponse&)> done);
/// Runs the callbacks of finished requests on the calling thread. Call once per frame.
void Pump();
/// PEM bundle of the certificate authorities to trust for later requests; empty means the system store.
void SetCaFile(std::string path);
/// Whole-transfer time limit in seconds for later requests (default 10; values below 1 become 1).
void SetTimeoutSeconds(long seconds);
/// Percent-encodes every byte except A-Z a-z 0-9 - . _ ~ (so "a b" becomes "a%20b").
std::string Escape(std::string_view text);
/// Stops and joins the workers, aborting the transfers in flight; undelivered callbacks are dropped.
/// Safe to call twice; also runs at exit. A later Get starts new workers.
void Shutdown();
/// Requests queued, in flight or waiting for Pump.
size_t Pending();

}  // namespace Http
