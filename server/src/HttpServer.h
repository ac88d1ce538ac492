#pragma once
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

/// One request as the handler sees it: the method, the decoded path, the decoded query values
/// and the header fields (names as sent).
struct HttpRequest {
    std::string method;
    /// The request target as sent (path and query, still encoded).
    std::string target;
    /// The path part of the target, percent-decoded.
    std::string path;
    /// The query's values, percent-decoded ("+" is a space); a name may repeat.
    std::multimap<std::string, std::string> params;
    std::vector<std::pair<std::string, std::string>> headers;
    /// The peer's address (IPv4 dotted or IPv6 text).
    std::string remote_addr;

    /// Whether a header of this name (compared without case) was sent.
    bool has_header(const std::string& name) const;
    /// Its first value, or empty.
    std::string get_header_value(const std::string& name) const;
};

/// What the handler answers: a status, header fields in order, and a body.
struct HttpResponse {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    void set_header(const std::string& name, const std::string& value);
    void set_content(std::string content, const std::string& contentType);
};

/// What one connection and one request may take. A request whose line, header count or header
/// bytes pass a limit is refused (414 for the line, 431 for the headers, 413 for a body) before
/// any of it is stored beyond these bounds.
struct HttpLimits {
    size_t maxRequestLine = 8 * 1024;
    size_t maxHeaderCount = 100;
    size_t maxHeaderBytes = 32 * 1024;
    size_t maxBodyBytes = 16 * 1024;
    /// From the moment a request is awaited (connection accepted, or the previous reply sent)
    /// until its header and body are in: covers the TLS handshake, keep-alive idleness and a
    /// client that sends slowly. The connection is closed when it passes.
    std::chrono::milliseconds requestTimeout{5000};
    /// Writing a reply.
    std::chrono::milliseconds writeTimeout{5000};
    /// Open connections in all; at the limit an idle keep-alive connection makes room for a new one.
    int maxConnections = 1024;
    /// Open connections from one address; more are closed as they arrive.
    int maxPerAddress = 32;
    /// Pending connections the kernel queues before they are accepted.
    int listenBacklog = 1024;
    /// Addresses of reverse proxies in front (e.g. nginx): a request from one of them is taken to
    /// come from the address in its X-Real-IP header, and their connections are not capped per
    /// address. Empty: every peer is a client.
    std::vector<std::string> trustedProxies;
    /// Threads of the event loop: they run TLS, the reads and writes of every connection and the
    /// handler (which may wait on the database) of each complete request.
    int threads = 16;
};

/// Where the answer of a request came from, for the access log and the metrics.
struct HttpExchange {
    /// Method and target as sent; empty when the request could not be read.
    std::string method;
    std::string target;
    std::string path;
    std::string remoteAddress;
    int status = 0;
    double milliseconds = 0;
};

/// An HTTPS/1.1 server on an event loop: a connection holds no thread while it is idle or slow to
/// send; each complete request is handled on one of the loop's threads, one request per connection
/// at a time, in the order they came in, so every connection gets its turn. TLS 1.2 and 1.3 with AEAD suites that give forward secrecy.
class HttpServer {
public:
    using Handler = std::function<void(const HttpRequest&, HttpResponse&)>;
    using Observer = std::function<void(const HttpExchange&)>;

    /// `handler` runs on a worker thread for each request; `observer` (may be empty) runs as each
    /// reply is handed to the connection, also for requests the server refused itself.
    HttpServer(HttpLimits limits, Handler handler, Observer observer);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    /// Loads the certificate chain and key (PEM) and listens on host:port (0: any free port). A
    /// port another socket listens on is an error. False with `error` set on failure.
    bool Bind(const std::string& host, int port, const std::string& certFile, const std::string& keyFile, std::string& error);
    /// Loads new certificate and key files for the connections that follow; the running ones keep
    /// theirs. False with `error` set (and the old certificate kept) when they cannot be loaded.
    bool Reload(const std::string& certFile, const std::string& keyFile, std::string& error);
    int Port() const;
    /// Serves until Stop. False when serving failed.
    bool Run();
    /// Stops accepting, closes idle connections, lets the requests being answered finish (closing
    /// what is left after 1.5 s) and makes Run return. Callable from any thread, also before Run.
    void Stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

/// Percent-decodes `text`; with `plusIsSpace` a "+" becomes a space (query values).
std::string DecodeUrl(const std::string& text, bool plusIsSpace);
