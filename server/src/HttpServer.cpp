/*
 * Serves HTTPS with Boost.Asio and Beast, with one or more threads running a single io_context.
 * Run starts a chain of accepts; Admit applies the connection caps and creates a Session, which
 * goes through handshake, Read, OnRead, the handler and Write, and back to Read, until Close ends
 * it and Forget drops it from the tables. A strand per connection keeps its callbacks from
 * overlapping, while the session tables, the TLS context and the run state are shared under a
 * mutex each. Bind must succeed before Run can serve. Stop hands StopOnLoop to the acceptor's
 * strand and waits until Run has left the loop.
 */
#include "HttpServer.h"

#include <strings.h>

#include <algorithm>
#include <atomic>
#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

#include "Log.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

// The common "intermediate" TLS profile: TLS 1.2 with ECDHE key exchange and AEAD ciphers only
// (TLS 1.3's suites are all of that kind).
static const char* const TLS12_CIPHERS =
    "ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-RSA-AES128-GCM-SHA256:ECDHE-ECDSA-AES256-GCM-SHA384:"
    "ECDHE-RSA-AES256-GCM-SHA384:ECDHE-ECDSA-CHACHA20-POLY1305:ECDHE-RSA-CHACHA20-POLY1305";

bool HttpRequest::has_header(const std::string& name) const {
    for (const auto& [key, value] : headers) {
        if (strcasecmp(key.c_str(), name.c_str()) == 0) return true;
    }
    return false;
}

std::string HttpRequest::get_header_value(const std::string& name) const {
    for (const auto& [key, value] : headers) {
        if (strcasecmp(key.c_str(), name.c_str()) == 0) return value;
    }
    return {};
}

// Overwrites the first field whose name matches without case, so a second call adds no duplicate.
// The name keeps its earlier spelling and place; only the value changes.
void HttpResponse::set_header(const std::string& name, const std::string& value) {
    for (auto& [key, old] : headers) {
        if (strcasecmp(key.c_str(), name.c_str()) == 0) {
            old = value;
            return;
        }
    }
    headers.emplace_back(name, value);
}

void HttpResponse::set_content(std::string content, const std::string& contentType) {
    body = std::move(content);
    set_header("Content-Type", contentType);
}

// Makes a single pass, so decoded text is not decoded again: "%2541" becomes "%41", not "A". A
// percent sign without two hex digits after it is copied as it stands.
std::string DecodeUrl(const std::string& text, bool plusIsSpace) {
    const auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Both digits must lie inside the text: for "%41" i is 0 and 2 < 3 holds, giving 4 * 16 +
        // 1 = 65, "A"; for "%4" 2 < 2 fails and the percent sign stays.
        if (c == '%' && i + 2 < text.size() + 0 && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2])));
            i += 2;
        } else if (c == '+' && plusIsSpace) {
            out.push_back(' ');
        } else {
            out.push_back(c);
        }
    }
    return out;
}

namespace {

/// Splits the target into the decoded path and query values.
void ParseTarget(HttpRequest& request) {
    // The target is cut at "?", "&" and "=" before anything is decoded, so an encoded separator
    // stays part of its value: "/a%20b?x=1&y=%26&z" gives path "/a b" and x = "1", y = "&", z =
    // "".
    const size_t question = request.target.find('?');
    request.path = DecodeUrl(request.target.substr(0, question), false);
    if (question == std::string::npos) return;
    const std::string query = request.target.substr(question + 1);
    size_t start = 0;
    while (start <= query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string::npos) end = query.size();
        const std::string pair = query.substr(start, end - start);
        if (!pair.empty()) {
            const size_t equals = pair.find('=');
            const std::string key = DecodeUrl(pair.substr(0, equals), true);
            const std::string value = equals == std::string::npos ? std::string() : DecodeUrl(pair.substr(equals + 1), true);
            if (!key.empty()) request.params.emplace(key, value);
        }
        start = end + 1;
    }
}

/// Reads one request into an HttpRequest, keeping to the limits while it reads: the header
/// fields are counted and measured as they arrive, before they are stored.
class RequestParser : public http::basic_parser<true> {
public:
    explicit RequestParser(const HttpLimits& limits) : limits(limits) {
        // A backstop for input the callbacks below are not given: they receive parsed lines, so a
        // line that never ends has to be caught by Beast's own bound. With the default limits that
        // is 8192 + 32768 + 4 = 40964 bytes, which still fits the session's 65536-byte buffer.
        header_limit(static_cast<std::uint32_t>(limits.maxRequestLine + limits.maxHeaderBytes + 4));
        body_limit(limits.maxBodyBytes);
    }
    HttpRequest request;
    /// Set when a limit refused the request: the status to answer.
    int refusal = 0;

private:
    void on_request_impl(http::verb, beast::string_view method, beast::string_view target, int, beast::error_code& ec) override {
        if (target.size() > limits.maxRequestLine) {
            refusal = 414;
            ec = http::error::header_limit;
            return;
        }
        request.method = std::string(method);
        request.target = std::string(target);
    }
    void on_response_impl(int, beast::string_view, int, beast::error_code& ec) override { ec = http::error::bad_version; }
    void on_field_impl(http::field, beast::string_view name, beast::string_view value, beast::error_code& ec) override {
        // Each field counts its name, its value and 4 more bytes, so "Host: a" counts 4 + 1 + 4 =
        // 9. The check comes before storing: with the default of 100, the 101st field is refused
        // and never enters the list.
        headerBytes += name.size() + value.size() + 4;
        if (request.headers.size() >= limits.maxHeaderCount || headerBytes > limits.maxHeaderBytes) {
            refusal = 431;
            ec = http::error::header_limit;
            return;
        }
        request.headers.emplace_back(std::string(name), std::string(value));
    }
    void on_header_impl(beast::error_code&) override {}
    void on_body_init_impl(const boost::optional<std::uint64_t>&, beast::error_code&) override {}
    // Body bytes are reported as consumed but not kept, since HttpRequest has no place for them.
    // They still have to be read, so that the next request on the connection starts at the right
    // byte, and body_limit counts them.
    std::size_t on_body_impl(beast::string_view body, beast::error_code&) override { return body.size(); }
    void on_chunk_header_impl(std::uint64_t, beast::string_view, beast::error_code&) override {}
    std::size_t on_chunk_body_impl(std::uint64_t, beast::string_view body, beast::error_code&) override { return body.size(); }
    void on_finish_impl(beast::error_code&) override {}

    const HttpLimits& limits;
    size_t headerBytes = 0;
};

const char* Reason(int status) {
    switch (status) {
        case 400: return "Bad Request";
        case 413: return "Payload Too Large";
        case 414: return "URI Too Long";
        case 431: return "Request Header Fields Too Large";
        default: return "Error";
    }
}

}  // namespace

struct HttpServer::Impl {
    class Session;

    // `io` has to be declared before `acceptor`, because members are built in declaration order
    // and the acceptor's strand is made from it.
    Impl(HttpLimits limitsIn, Handler handlerIn, Observer observerIn)
        : limits(limitsIn), handler(std::move(handlerIn)), observer(std::move(observerIn)),
          io(std::max(1, limitsIn.threads)), acceptor(asio::make_strand(io)) {}

    // Builds a complete new context and returns null with `error` set when a step fails, which
    // lets Reload keep the one in use. The cipher list governs TLS 1.2 here; OpenSSL configures
    // the TLS 1.3 suites separately. The key check comes last because it compares the loaded key
    // with the loaded certificate.
    std::shared_ptr<ssl::context> LoadContext(const std::string& certFile, const std::string& keyFile, std::string& error) {
        auto context = std::make_shared<ssl::context>(ssl::context::tls_server);
        SSL_CTX* native = context->native_handle();
        SSL_CTX_set_min_proto_version(native, TLS1_2_VERSION);
        SSL_CTX_set_options(native, SSL_OP_NO_COMPRESSION | SSL_OP_NO_RENEGOTIATION | SSL_OP_CIPHER_SERVER_PREFERENCE);
        if (SSL_CTX_set_cipher_list(native, TLS12_CIPHERS) != 1 ||
            SSL_CTX_use_certificate_chain_file(native, certFile.c_str()) != 1 ||
            SSL_CTX_use_PrivateKey_file(native, keyFile.c_str(), SSL_FILETYPE_PEM) != 1 || SSL_CTX_check_private_key(native) != 1) {
            error = "cannot load the certificate " + certFile + " or its key " + keyFile;
            return nullptr;
        }
        return context;
    }

    std::shared_ptr<ssl::context> Context() {
        std::lock_guard lock(contextMutex);
        return context;
    }

    void Accept();
    void Admit(tcp::socket socket);
    void Forget(Session* session, const std::string& address);
    void StopOnLoop();

    HttpLimits limits;
    Handler handler;
    Observer observer;
    asio::io_context io;
    tcp::acceptor acceptor;
    int port = 0;

    std::mutex contextMutex;
    std::shared_ptr<ssl::context> context;

    /// Open connections and their count per address.
    std::mutex sessionsMutex;
    std::unordered_map<Session*, std::shared_ptr<Session>> sessions;  ///< Open connections, by address.
    std::unordered_map<std::string, int> perAddress;
    std::atomic<bool> stopping{false};
    std::optional<asio::steady_timer> deadline;
    std::atomic<int64_t> lastRefusalLog{0};

    std::mutex stateMutex;
    std::condition_variable stateChanged;
    enum class State { Idle, Running, Done } state = State::Idle;
    bool stopRequested = false;
};

// One connection, kept alive by its entry in `sessions` and by the `self` held in each pending
// callback. `busy` and `closed` are plain because only code on the session's strand touches them;
// `idleKeepAlive` is atomic because Admit reads it from another strand.
class HttpServer::Impl::Session : public std::enable_shared_from_this<Session> {
public:
    Session(Impl& server, tcp::socket socket, std::shared_ptr<ssl::context> contextIn, std::string addressIn, bool fromProxy)
        : server(server), context(std::move(contextIn)), stream(std::move(socket), *context), address(std::move(addressIn)),
          fromProxy(fromProxy) {}

    void Start() {
        auto self = shared_from_this();
        Lowest().expires_after(server.limits.requestTimeout);
        stream.async_handshake(ssl::stream_base::server, [self](beast::error_code ec) {
            if (ec) return self->Close(false);
            self->Read(true);
        });
    }

    /// Closes the connection when it is only waiting for a request (called on stop, or to make room).
    void CloseIfIdle() {
        // Posted to the session's strand, so it runs between callbacks and sees a settled `busy`.
        // Closing makes a pending read or handshake fail; its callback calls Close again, which
        // returns at once because of `closed`.
        asio::post(stream.get_executor(), [self = shared_from_this()] {
            if (!self->busy) self->Close(false);
        });
    }
    bool IdleKeepAlive() const { return idleKeepAlive.load(); }

private:
    beast::tcp_stream& Lowest() { return beast::get_lowest_layer(stream); }

    void Read(bool first) {
        if (server.stopping) return Close(false);
        // A Beast parser reads one message, so each request gets a new one. `buffer` is kept, as
        // it may already hold the start of the next request, sent without waiting for the reply.
        parser.emplace(server.limits);
        idleKeepAlive = !first;
        // The timeout starts afresh here, after the handshake and again after each reply.
        Lowest().expires_after(server.limits.requestTimeout);
        http::async_read(stream, buffer, *parser, [self = shared_from_this()](beast::error_code ec, std::size_t) { self->OnRead(ec); });
    }

    void OnRead(beast::error_code ec) {
        idleKeepAlive = false;
        // Timing begins when the read has ended, so a slow sender does not add to `milliseconds`.
        started = Clock::now();
        if (ec) {
            // Status 0 means closing without an answer: the client ended the connection, the
            // timeout passed or the transport failed. Errors of Beast's HTTP category, other than
            // the two that mean the stream ended, are malformed input and get 400.
            int status = 0;
            if (ec == http::error::header_limit) {
                status = parser->refusal;
                if (status == 0) {
                    // The base parser met the overall bound: a request line with no end in sight is
                    // the line's fault, anything else the headers'.
                    const auto data = buffer.data();
                    const std::string_view seen(static_cast<const char*>(data.data()), data.size());
                    const size_t lineEnd = seen.find('\n');
                    // With the default of 8192, a line end at index 300 puts the blame on the
                    // headers (431); one at 9000, or none at all, puts it on the line (414).
                    status = lineEnd == std::string_view::npos || lineEnd > server.limits.maxRequestLine ? 414 : 431;
                }
            } else if (ec == http::error::body_limit) {
                status = 413;
            } else if (ec.category() == http::make_error_code(http::error::bad_target).category() &&
                       ec != http::error::end_of_stream && ec != http::error::partial_message) {
                status = 400;
            }
            if (status == 0) return Close(false);
            HttpResponse response;
            response.status = status;
            response.set_content(std::string(Reason(status)) + "\n", "text/plain; charset=utf-8");
            exchange = {parser->request.method, parser->request.target, {}, address, status, 0};
            // No keep-alive after a refusal: the rest of the refused request may still be unread
            // and would be taken for a new one.
            return Write(std::move(response), false);
        }
        request = std::move(parser->request);
        request.remote_addr = address;
        // The header counts only when the peer is a listed proxy, since any other client could
        // write what it likes there. A missing or malformed value leaves the peer's own address in
        // place.
        if (fromProxy) {
            beast::error_code bad;
            const std::string client = request.get_header_value("X-Real-IP");
            const asio::ip::address parsed = asio::ip::make_address(client, bad);
            if (!bad) request.remote_addr = parsed.to_string();
        }
        const bool keepAlive = parser->keep_alive();
        ParseTarget(request);
        busy = true;
        // The handler runs on this loop thread: it may wait for the database, but only a complete
        // request gets here, and the other threads go on serving every other connection.
        HttpResponse response;
        try {
            server.handler(request, response);
        } catch (const std::exception& failure) {
            Log(LogLevel::Error, "request failed: " + EscapeForLog(failure.what()));
            response = {};
            response.status = 500;
            response.set_content("internal error\n", "text/plain; charset=utf-8");
        }
        exchange = {request.method, request.target, request.path, request.remote_addr, response.status, 0};
        Write(std::move(response), keepAlive);
    }

    void Write(HttpResponse answer, bool keepAlive) {
        busy = true;
        keepAlive = keepAlive && !server.stopping;
        reply = {};
        reply.version(11);
        reply.result(static_cast<unsigned>(answer.status));
        for (const auto& [name, value] : answer.headers) reply.set(name, value);
        reply.keep_alive(keepAlive);
        reply.body() = std::move(answer.body);
        // Sets Content-Length from the body, so it has to come before the clear below: HEAD for a
        // 5-byte page answers Content-Length: 5 and sends no body.
        reply.prepare_payload();
        // A reply to HEAD tells the length of the body it leaves out.
        if (exchange.method == "HEAD") reply.body().clear();
        exchange.milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
        // Counted before it leaves, so a client that reads the figures next finds its request in them.
        if (server.observer) server.observer(exchange);
        Lowest().expires_after(server.limits.writeTimeout);
        http::async_write(stream, reply, [self = shared_from_this(), keepAlive](beast::error_code ec, std::size_t) {
            self->busy = false;
            if (ec || !keepAlive) return self->Close(!ec);
            self->Read(false);
        });
    }

    /// Ends the connection. After a reply (`graceful`) the TLS close is sent and what the client
    /// still sends is read and dropped for a moment, so the reply is not lost to a reset.
    void Close(bool graceful) {
        // A failed read, CloseIfIdle and the end of a write can each lead here. The flag lets
        // Finish, and so Forget, run once, which keeps the count per address right.
        if (closed) return;
        closed = true;
        if (!graceful) return Finish();
        Lowest().expires_after(std::chrono::milliseconds(1000));
        stream.async_shutdown([self = shared_from_this()](beast::error_code) { self->Finish(); });
    }

    void Finish() {
        beast::error_code ignored;
        Lowest().socket().shutdown(tcp::socket::shutdown_both, ignored);
        Lowest().close();
        server.Forget(this, address);
    }

    Impl& server;
    std::shared_ptr<ssl::context> context;
    beast::ssl_stream<beast::tcp_stream> stream;
    std::string address;
    bool fromProxy;
    beast::flat_buffer buffer{64 * 1024};
    std::optional<RequestParser> parser;
    HttpRequest request;
    // A member rather than a local, because async_write refers to it until its callback runs.
    http::response<http::string_body> reply;
    HttpExchange exchange;
    Clock::time_point started = Clock::now();
    bool busy = false;
    bool closed = false;
    std::atomic<bool> idleKeepAlive{false};
};

void HttpServer::Impl::Accept() {
    // Each callback starts the next accept, and each socket gets a strand of its own. The
    // callbacks run on the acceptor's strand, as StopOnLoop does, so no connection is admitted
    // while a stop is being carried out.
    acceptor.async_accept(asio::make_strand(io), [this](beast::error_code ec, tcp::socket socket) {
        if (stopping || !acceptor.is_open()) return;
        if (ec) {
            // Out of descriptors or a connection reset before it was taken: try again shortly.
            auto timer = std::make_shared<asio::steady_timer>(acceptor.get_executor(), std::chrono::milliseconds(50));
            // The lambda holds the timer, which would otherwise be destroyed on leaving this
            // block, cancelling the wait.
            timer->async_wait([this, timer](beast::error_code) { Accept(); });
            return;
        }
        Admit(std::move(socket));
        Accept();
    });
}

void HttpServer::Impl::Admit(tcp::socket socket) {
    beast::error_code ec;
    const tcp::endpoint peer = socket.remote_endpoint(ec);
    if (ec) return;
    std::string address = peer.address().is_v6() && peer.address().to_v6().is_v4_mapped()
                              ? peer.address().to_v6().to_v4().to_string()
                              : peer.address().to_string();
    socket.set_option(tcp::no_delay(true), ec);
    std::shared_ptr<Session> session;
    std::shared_ptr<Session> makeRoom;
    {
        std::lock_guard lock(sessionsMutex);
        const bool fromProxy =
            std::find(limits.trustedProxies.begin(), limits.trustedProxies.end(), address) != limits.trustedProxies.end();
        // Creates a zero count for a new address. A refusal erases that again, so refused
        // addresses leave no entry behind; the reference is dead after the erase and must not be
        // used.
        int& fromAddress = perAddress[address];
        const bool tooMany = !fromProxy && fromAddress >= limits.maxPerAddress;
        // At the total limit, a keep-alive connection waiting for its next request can give way.
        // None is looked for when the newcomer is over the cap of its own address, so such a
        // client cannot push others out.
        if (!tooMany && static_cast<int>(sessions.size()) >= limits.maxConnections) {
            for (const auto& [key, open] : sessions) {
                if (open->IdleKeepAlive()) {
                    makeRoom = open;
                    break;
                }
            }
        }
        if (tooMany || (static_cast<int>(sessions.size()) >= limits.maxConnections && !makeRoom)) {
            if (fromAddress == 0) perAddress.erase(address);
            const int64_t now = std::chrono::duration_cast<std::chrono::seconds>(Clock::now().time_since_epoch()).count();
            // Remembering the second of the last warning keeps this to one line per second,
            // however many connections are refused.
            if (lastRefusalLog.exchange(now) != now) {
                Log(LogLevel::Warning, "connection from " + address + " closed: " +
                                           (tooMany ? "too many from that address" : "too many connections"));
            }
            socket.close(ec);
            return;
        }
        ++fromAddress;
        session = std::make_shared<Session>(*this, std::move(socket), Context(), address, fromProxy);
        sessions.emplace(session.get(), session);
    }
    // Done after the lock is released. The idle session closes later on its own strand, so for a
    // while both connections are counted.
    if (makeRoom) makeRoom->CloseIfIdle();
    session->Start();
}

void HttpServer::Impl::Forget(Session* session, const std::string& address) {
    std::shared_ptr<Session> last;  // released outside the lock
    std::lock_guard lock(sessionsMutex);
    if (auto it = sessions.find(session); it != sessions.end()) {
        last = std::move(it->second);
        sessions.erase(it);
    }
    if (auto it = perAddress.find(address); it != perAddress.end() && --it->second <= 0) perAddress.erase(it);
    // The last connection gone after a stop: no need to wait for the deadline.
    if (stopping && sessions.empty()) {
        // Posted because `deadline` is used only on the acceptor's strand; this runs after
        // StopOnLoop has finished there.
        asio::post(acceptor.get_executor(), [this] {
            if (deadline) deadline->cancel();
        });
    }
}

void HttpServer::Impl::StopOnLoop() {
    // Set before the sessions are listed: idle ones are closed below, while a busy one sees the
    // flag in Write and closes after its reply.
    stopping = true;
    beast::error_code ignored;
    acceptor.close(ignored);
    std::vector<std::shared_ptr<Session>> open;
    {
        std::lock_guard lock(sessionsMutex);
        for (const auto& [key, session] : sessions) open.push_back(session);
    }
    for (const auto& session : open) session->CloseIfIdle();
    // Whatever is still open then (a reply stuck on a client that does not read) is dropped.
    deadline.emplace(acceptor.get_executor(), std::chrono::milliseconds(1500));
    // Runs on expiry and on cancel alike, and either way the loop stops, so the error code is not
    // looked at.
    deadline->async_wait([this](beast::error_code) { io.stop(); });
    std::lock_guard lock(sessionsMutex);
    // With no connection left, no Forget will come to cancel the wait. This must follow
    // async_wait, since cancel affects only waits already pending.
    if (sessions.empty()) deadline->cancel();
}

HttpServer::HttpServer(HttpLimits limits, Handler handler, Observer observer)
    : impl(std::make_unique<Impl>(limits, std::move(handler), std::move(observer))) {}

HttpServer::~HttpServer() { Stop(); }

bool HttpServer::Bind(const std::string& host, int port, const std::string& certFile, const std::string& keyFile,
                      std::string& error) {
    impl->context = impl->LoadContext(certFile, keyFile, error);
    if (!impl->context) return false;
    beast::error_code ec;
    const asio::ip::address address = asio::ip::make_address(host, ec);
    if (ec) {
        error = "cannot listen on " + host + ": not an IP address";
        return false;
    }
    const tcp::endpoint endpoint(address, static_cast<unsigned short>(port));
    tcp::acceptor& acceptor = impl->acceptor;
    // SO_REUSEADDR only lets a restart bind while old connections linger; unlike SO_REUSEPORT
    // (never set) it does not let a second server listen on a port already taken.
    if (!acceptor.open(endpoint.protocol(), ec) && !acceptor.set_option(tcp::acceptor::reuse_address(true), ec) &&
        !acceptor.bind(endpoint, ec) && !acceptor.listen(impl->limits.listenBacklog, ec)) {
        impl->port = acceptor.local_endpoint(ec).port();
        if (!ec) return true;
    }
    error = "cannot listen on " + host + " port " + std::to_string(port) + ": " + ec.message();
    acceptor.close(ec);
    return false;
}

bool HttpServer::Reload(const std::string& certFile, const std::string& keyFile, std::string& error) {
    // The files are loaded before the lock is taken, so Admit waits for no more than a pointer
    // swap. Sessions hold their own reference to the old context, which goes away with the last of
    // them.
    std::shared_ptr<ssl::context> fresh = impl->LoadContext(certFile, keyFile, error);
    if (!fresh) return false;
    std::lock_guard lock(impl->contextMutex);
    impl->context = std::move(fresh);
    return true;
}

int HttpServer::Port() const { return impl->port; }

bool HttpServer::Run() {
    {
        std::lock_guard lock(impl->stateMutex);
        // A stop requested before Run counts as success: it returns true without serving.
        if (impl->stopRequested || impl->state != Impl::State::Idle) return impl->acceptor.is_open() || impl->stopRequested;
        if (!impl->acceptor.is_open()) return false;
        impl->state = Impl::State::Running;
    }
    // An accept must be pending before io.run, which returns at once when the loop has no work.
    impl->Accept();
    std::vector<std::thread> threads;
    // The calling thread serves too, so a setting of 16 starts 15 threads here.
    for (int i = 1; i < std::max(1, impl->limits.threads); ++i) threads.emplace_back([this] { impl->io.run(); });
    impl->io.run();
    for (std::thread& thread : threads) thread.join();
    {
        std::lock_guard lock(impl->stateMutex);
        impl->state = Impl::State::Done;
    }
    impl->stateChanged.notify_all();
    return true;
}

// Only the first call posts the shutdown; later ones, such as the destructor's, just wait for
// Done, or return at once if Run never started. Because the flag is set under stateMutex, Run
// either sees it and does not serve, or is already Running and gets the post.
void HttpServer::Stop() {
    std::unique_lock lock(impl->stateMutex);
    const bool first = !impl->stopRequested;
    impl->stopRequested = true;
    if (impl->state == Impl::State::Idle) return;
    if (first) asio::post(impl->acceptor.get_executor(), [this] { impl->StopOnLoop(); });
    impl->stateChanged.wait(lock, [this] { return impl->state == Impl::State::Done; });
}
