// The server under clients that misbehave: slow, silent, greedy, oversized, and under stop. Each
// test is bounded in time and count and talks to 127.0.0.1 only (127.0.0.2 stands for a second
// client address).
#include <gtest/gtest.h>
#include <openssl/ssl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <thread>

#include "Certificates.h"
#include "ScoreServer.h"
#include "Signature.h"
#include "SqliteConnection.h"
#include "TestClient.h"
#include "TestStores.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* KEY = "5f1d8e0c9a7b6d4e3f2a1b0c9d8e7f60";

std::string Dev(const std::string& label) { return Signature::Md5Hex("device " + label); }

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

/// A SQLite connection that can be made to fail every call, as a database that went away would.
class BreakableConnection : public SqlConnection {
public:
    // Holds a reference to the flag, so a test can flip it while the server runs. The flag must
    // outlive this connection.
    BreakableConnection(const std::string& path, const std::atomic<bool>& broken) : real(path), broken(broken) {}
    void Execute(const std::string& sql) override {
        Check();
        real.Execute(sql);
    }
    // Passed on without the check: the flag acts when a statement runs, not when it is prepared.
    void Prepare(int id, const std::string& sql) override { real.Prepare(id, sql); }
    SqlRows Query(int id, const std::vector<SqlValue>& params) override {
        Check();
        return real.Query(id, params);
    }
    const SqlDialect& Dialect() const override { return real.Dialect(); }

private:
    void Check() const {
        if (broken) throw StoreError("the database is gone", false);
    }
    SqliteConnection real;
    const std::atomic<bool>& broken;
};

/// A TLS connection written by hand, to send what no proper client would (the certificate is not
/// checked: these tests are about what the server accepts).
class RawTls {
public:
    explicit RawTls(int port) : fd(RawConnect(port)) {
        signal(SIGPIPE, SIG_IGN);  // a write after the server closed fails instead
        timeval timeout{5, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
        context = SSL_CTX_new(TLS_client_method());
        ssl = SSL_new(context);
        SSL_set_fd(ssl, fd);
        connected = fd >= 0 && SSL_connect(ssl) == 1;
    }
    ~RawTls() {
        // The SSL object goes before its context. SSL_set_fd leaves ownership of the socket with
        // the caller, so it is closed separately.
        SSL_free(ssl);
        SSL_CTX_free(context);
        if (fd >= 0) close(fd);
    }
    /// Sends all of `text`; false once the server has closed.
    bool Send(const std::string& text) { return connected && SSL_write(ssl, text.data(), static_cast<int>(text.size())) > 0; }
    /// Reads one reply (head and a Content-Length body); empty when the connection ended first.
    std::string ReadReply() {
        std::string reply;
        char buffer[4096];
        // Looks at what has arrived before reading more. The other way round, a complete reply
        // would be followed by a read that waits for the timeout.
        for (;;) {
            const size_t headEnd = reply.find("\r\n\r\n");
            if (headEnd != std::string::npos) {
                const size_t at = reply.find("Content-Length: ");
                const size_t length = at == std::string::npos ? 0 : std::stoul(reply.substr(at + 16));
                // The 4 is the blank line that ends the head: if it starts at 120 and the length
                // is 3, the reply is complete at 127 bytes.
                if (reply.size() >= headEnd + 4 + length) return reply;
            }
            const int got = SSL_read(ssl, buffer, sizeof buffer);
            // A close, an error and the 5 s timeout all end here. A partial reply is dropped, so
            // callers get a complete reply or an empty string.
            if (got <= 0) return {};
            reply.append(buffer, static_cast<size_t>(got));
        }
    }
    bool connected = false;

private:
    int fd;
    SSL_CTX* context = nullptr;
    SSL* ssl = nullptr;
};

/// Resident memory of this process in MB.
double ResidentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Runs a server inside the test process over a SQLite store that can be broken on demand.
// googletest builds a new fixture for each test, so the members start anew; a test calls Start
// first, because Url needs the bound port and requests need the certificates.
class ConnectionTest : public testing::Test {
protected:
    void TearDown() override { StopServer(); }

    // Sets defaults, lets the test change them, then builds certificates, store and server from
    // the result. Port 0 lets the system pick a free port, which Url asks the server for.
    void Start(const std::function<void(ServerSettings&)>& adjust = {}) {
        ServerSettings settings = place.Settings();
        settings.port = 0;
        settings.key = KEY;
        settings.basePath = "/";
        settings.accessLog = false;
        if (adjust) adjust(settings);
        std::string error;
        certs = *EnsureLocalCertificates(place.Folder() + "/certs", error);
        std::vector<std::unique_ptr<SqlConnection>> connections;
        connections.push_back(std::make_unique<BreakableConnection>(settings.SqlitePath(), broken));
        // Destroys the store of an earlier Start, so a server that was given that store must be
        // stopped first.
        store = std::make_unique<ScoreStore>(std::move(connections));
        ASSERT_TRUE(server.Serve(settings, *store, certs, error)) << error;
    }
    // Called before the first Start in one test and twice in a row in others, so Stop has to
    // accept a server that is not running.
    void StopServer() { server.Stop(); }
    std::string Url(const std::string& pathAndQuery) const {
        return "https://127.0.0.1:" + std::to_string(server->Port()) + "/" + pathAndQuery;
    }
    // The signature covers the bare values with no separators: the device id, then 5N for score 5,
    // then KEY. The name in the query must stay the N that is hashed.
    std::string AddcolQuery(const std::string& device, const std::string& score = "5") const {
        return "addcol?device_id=" + device + "&score=" + score + "&player_name=N&hash=" + Signature::Md5Hex(device + score + "N" + KEY);
    }
    Reply AddScore(const std::string& device, const std::string& score = "5") const {
        return Fetch(Url(AddcolQuery(device, score)), certs.ca);
    }

    // The order matters because members are destroyed in reverse: the server goes first, then the
    // store it uses, and later the flag that the store's connection refers to.
    TestStore place{TestStore::Kind::Sqlite};
    std::atomic<bool> broken{false};
    CertificateFiles certs;
    std::unique_ptr<ScoreStore> store;
    ServedScores server;
};

TEST_F(ConnectionTest, RequestLineAndHeadersAreBounded) {
    Start();
    const auto headers = [](int count, size_t bytes) {
        std::vector<std::string> list;
        for (int i = 0; i < count; ++i) list.push_back("X-Filler-" + std::to_string(i) + ": " + std::string(bytes, 'h'));
        return list;
    };
    // The cases sit on both sides of each limit: 96 and 101 extra headers, about 30 and 33 KB of
    // headers, a path of 8000 bytes and one of 9 KB. A 404 means the long line was read and only
    // its path is unknown; 414 and 431 mean a refusal for size.
    struct Case {
        const char* what;
        std::string pathAndQuery;
        std::vector<std::string> headers;
        long status;
    };
    // curl adds three headers of its own (Host, Accept, Origin-less GET).
    const Case cases[] = {
        {"96 headers", AddcolQuery(Dev("a")), headers(96, 10), 200},
        {"101 headers", AddcolQuery(Dev("a")), headers(101, 10), 431},
        {"30 KB of headers", AddcolQuery(Dev("a")), headers(20, 1500), 200},
        {"one header of 33 KB", AddcolQuery(Dev("a")), headers(1, 33 * 1024), 431},
        {"a line of 8000 bytes", std::string(8000, 'p'), {}, 404},
        {"a line of 9 KB", std::string(9 * 1024, 'p'), {}, 414},
        {"a line of 60 KB", std::string(60 * 1024, 'p'), {}, 414},
    };
    for (const Case& c : cases) {
        const Reply reply = Fetch(Url(c.pathAndQuery), certs.ca, "GET", c.headers);
        EXPECT_EQ(reply.status, c.status) << c.what;
    }
}

TEST_F(ConnectionTest, AHeaderFloodIsCutOffAndCostsNoMemory) {
    Start();
    const double before = ResidentMegabytes();
    // Eight clients at once, each sending up to 16 MB of 8 KB headers.
    std::vector<std::thread> floods;
    std::atomic<int> refused{0};
    for (int i = 0; i < 8; ++i) {
        floods.emplace_back([&] {
            RawTls client(server->Port());
            ASSERT_TRUE(client.connected);
            client.Send("GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\n");
            const std::string header = "X-Flood: " + std::string(8 * 1024, 'f') + "\r\n";
            for (int sent = 0; sent < 2000 && client.Send(header); ++sent) {
            }
            const std::string reply = client.ReadReply();
            // An empty reply counts as well: closing a socket with unread input resets the
            // connection, and the reset can discard the 431 before the client reads it.
            if (reply.empty() || reply.rfind("HTTP/1.1 431", 0) == 0) ++refused;
        });
    }
    for (std::thread& flood : floods) flood.join();
    EXPECT_EQ(refused, 8);
    // If everything sent were kept, 8 clients with 2000 headers of 8 KB each would add 125 MB,
    // about twice this limit.
    EXPECT_LT(ResidentMegabytes() - before, 64.0) << "the server stored what it should have refused";
    EXPECT_EQ(AddScore(Dev("after")).status, 200);
}

TEST_F(ConnectionTest, SilentAndSlowConnectionsHoldNoWorker) {
    Start([](ServerSettings& settings) {
        // Two workers against 24 stalled connections: if stalled connections took workers, the
        // probes would find none free.
        settings.threads = 2;
        settings.requestTimeoutMs = 1500;
    });
    std::vector<int> silent;
    for (int i = 0; i < 20; ++i) silent.push_back(RawConnect(server->Port()));
    // Four clients that send the start of a TLS handshake one byte every 300 ms.
    std::atomic<bool> dripping{true};
    std::vector<int> slow;
    for (int i = 0; i < 4; ++i) slow.push_back(RawConnect(server->Port()));
    std::thread drip([&] {
        for (int step = 0; step < 20 && dripping; ++step) {
            // MSG_NOSIGNAL makes a send to a closed connection an error instead of a SIGPIPE,
            // which by default ends the process.
            for (const int fd : slow) send(fd, "\x16", 1, MSG_NOSIGNAL);
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    for (int probe = 0; probe < 5; ++probe) {
        const Clock::time_point start = Clock::now();
        const Reply reply = AddScore(Dev("probe" + std::to_string(probe)));
        EXPECT_EQ(reply.status, 200);
        // The limit is below the 1500 ms timeout, so a probe cannot pass by waiting for the
        // stalled connections to expire.
        EXPECT_LT(MillisecondsSince(start), 1000.0) << "probe " << probe;
    }
    // The server lets go of each of them once its time for a request has passed.
    for (const int fd : silent) EXPECT_TRUE(ClosedByPeer(fd, 3000));
    // The timeout must not start again with each byte: the drip lasts about 6 s, so its
    // connections would then stay open beyond the 3000 ms allowed here.
    for (const int fd : slow) EXPECT_TRUE(ClosedByPeer(fd, 3000));
    // Ends the drip early. The sockets are closed only after the join, because the thread still
    // sends to their numbers, which the system may give to a new socket.
    dripping = false;
    drip.join();
    for (const int fd : silent) close(fd);
    for (const int fd : slow) close(fd);
}

TEST_F(ConnectionTest, ConnectionsFromOneAddressAreCapped) {
    Start([](ServerSettings& settings) { settings.maxPerAddress = 4; });
    std::vector<int> open;
    for (int i = 0; i < 6; ++i) open.push_back(RawConnect(server->Port(), "127.0.0.2"));
    // Connections 0 to 3 fill the limit of 4 and must stay open for the 500 ms watched; 4 and 5
    // must be closed.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(ClosedByPeer(open[i], 500), i >= 4) << "connection " << i;
    // Another address is not held back.
    EXPECT_EQ(AddScore(Dev("other")).status, 200);
    // Closed only now, so the four connections were still held while the other address was served.
    for (const int fd : open) close(fd);
}

TEST_F(ConnectionTest, IdleKeepAliveConnectionsMakeRoomForNewOnes) {
    Start([](ServerSettings& settings) { settings.maxConnections = 6; });
    std::vector<std::unique_ptr<RawTls>> idle;
    for (int i = 0; i < 6; ++i) {
        idle.push_back(std::make_unique<RawTls>(server->Port()));
        // HTTP/1.1 keeps a connection open by default. Once its reply is read the client is idle
        // but still holds its place, so the loop fills all six.
        ASSERT_TRUE(idle.back()->Send("GET /" + AddcolQuery(Dev("idle" + std::to_string(i))) + " HTTP/1.1\r\nHost: x\r\n\r\n"));
        ASSERT_EQ(idle.back()->ReadReply().rfind("HTTP/1.1 200", 0), 0u);
    }
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(AddScore(Dev("newcomer")).status, 200);
    EXPECT_LT(MillisecondsSince(start), 1000.0);
}

TEST_F(ConnectionTest, StopEndsWithinTwoSecondsWhateverTheClientsDo) {
    Start();
    std::vector<int> clients;
    // Three kinds of stall: clients[1] sends nothing, clients[0] stops inside the TLS record
    // header, and halfway has finished the handshake but not its request head.
    for (int i = 0; i < 2; ++i) clients.push_back(RawConnect(server->Port()));
    RawTls halfway(server->Port());
    halfway.Send("GET /healthz HTTP/1.1\r\nHost: x\r\n");
    send(clients[0], "\x16\x03", 2, MSG_NOSIGNAL);
    const Clock::time_point start = Clock::now();
    StopServer();
    EXPECT_LT(MillisecondsSince(start), 2000.0);
    for (const int fd : clients) close(fd);
}

TEST_F(ConnectionTest, APortInUseIsAnError) {
    Start();
    ServerSettings settings = place.Settings();
    settings.key = KEY;
    settings.port = server->Port();
    ScoreServer second(settings, *store);
    std::string error;
    EXPECT_FALSE(second.Bind(certs.cert, certs.key, error));
    EXPECT_NE(error.find("in use"), std::string::npos) << error;
    EXPECT_EQ(AddScore(Dev("still served")).status, 200);
}

TEST_F(ConnectionTest, TlsOffersOnlyAeadSuitesWithForwardSecrecy) {
    Start();
    // A row with a single suite shows how the server treats that suite: ECDHE with GCM or ChaCha20
    // is taken, CBC suites and plain RSA key exchange are not. The TLS 1.1 row offers everything
    // at security level 0, so the client's own library does not rule the old version out before
    // the server can refuse it.
    struct Case {
        const char* ciphers;
        int maxVersion;
        bool accepted;
    };
    const Case cases[] = {
        {"ECDHE-ECDSA-AES128-GCM-SHA256", TLS1_2_VERSION, true},
        {"ECDHE-ECDSA-CHACHA20-POLY1305", TLS1_2_VERSION, true},
        {"ECDHE-ECDSA-AES128-SHA", TLS1_2_VERSION, false},
        {"ECDHE-ECDSA-AES256-SHA384", TLS1_2_VERSION, false},
        {"AES128-GCM-SHA256", TLS1_2_VERSION, false},
        {"AES128-SHA", TLS1_2_VERSION, false},
        {"ALL:@SECLEVEL=0", TLS1_1_VERSION, false},
        {"ALL", TLS1_3_VERSION, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TlsHandshakes(server->Port(), c.ciphers, c.maxVersion), c.accepted) << c.ciphers << " up to " << c.maxVersion;
    }
}

TEST_F(ConnectionTest, SubmissionsAreRateLimitedPerDeviceAndPerAddress) {
    Start([](ServerSettings& settings) {
        settings.deviceRatePerMinute = 6;
        settings.deviceRateBurst = 3;
        settings.addressRatePerMinute = 60;
        settings.addressRateBurst = 6;
    });
    // A submission refused for its device still counts for the address: four from a, one from b
    // and one from c make 6, so e is the seventh. If the refused one were free, e would be the
    // sixth and get 200.
    struct Step {
        std::string device;
        long status;
    };
    const Step steps[] = {
        {Dev("a"), 200}, {Dev("a"), 200}, {Dev("a"), 200}, {Dev("a"), 429},  // the device's burst
        {Dev("b"), 200}, {Dev("c"), 200},                                    // the address's burst of 6 …
        {Dev("e"), 429},                                                     // … is spent
    };
    for (const Step& step : steps) {
        const Reply reply = AddScore(step.device);
        EXPECT_EQ(reply.status, step.status);
        if (reply.status == 429) {
            EXPECT_EQ(reply.Header("Retry-After"), "60");
        }
    }
    EXPECT_FALSE(store->Find(Dev("e")));
}

TEST_F(ConnectionTest, HealthAndMetricsTellTheOperator) {
    Start();
    EXPECT_EQ(AddScore(Dev("a")).status, 200);
    EXPECT_EQ(AddScore(Dev("b")).status, 200);
    EXPECT_EQ(Fetch(Url("addcol?device_id=x"), certs.ca).status, 400);
    const Reply health = Fetch(Url("healthz"), certs.ca);
    EXPECT_EQ(health.status, 200);
    EXPECT_EQ(health.body, "ok\n");
    const Reply metrics = Fetch(Url("metrics"), certs.ca);
    EXPECT_EQ(metrics.status, 200);
    // Four requests came before this one: two addcol with 200, one with 400 and one healthz. The
    // histogram also says 4, so the metrics request is not part of the figures it returns.
    for (const char* line : {"polygem_requests_total{path=\"addcol\",status=\"200\"} 2\n",
                             "polygem_requests_total{path=\"addcol\",status=\"400\"} 1\n",
                             "polygem_requests_total{path=\"healthz\",status=\"200\"} 1\n",
                             "polygem_request_duration_seconds_bucket{le=\"+Inf\"} 4\n",
                             "polygem_request_duration_seconds_count 4\n", "polygem_players 2\n",
                             "polygem_db_errors_total 0\n", "# TYPE polygem_request_duration_seconds histogram\n"}) {
        EXPECT_NE(metrics.body.find(line), std::string::npos) << line << metrics.body;
    }
    broken = true;
    EXPECT_EQ(Fetch(Url("healthz"), certs.ca).status, 503);
    EXPECT_EQ(AddScore(Dev("c")).status, 500);
    broken = false;
    EXPECT_EQ(Fetch(Url("healthz"), certs.ca).status, 200);
    const Reply after = Fetch(Url("metrics"), certs.ca);
    // One error each for the failed healthz and the failed submission; the healthz after the flag
    // was reset adds none.
    EXPECT_NE(after.body.find("polygem_db_errors_total 2\n"), std::string::npos) << after.body;
    EXPECT_NE(after.body.find("polygem_requests_total{path=\"healthz\",status=\"503\"} 1\n"), std::string::npos);
}

}  // namespace

namespace {

TEST_F(ConnectionTest, AddressesComeFromTheProxyOnlyWhenItIsTrusted) {
    for (const bool trusted : {false, true}) {
        SCOPED_TRACE(trusted ? "trusted proxy" : "no proxy trusted");
        StopServer();
        Start([&](ServerSettings& settings) {
            if (trusted) settings.trustedProxies = {"127.0.0.1"};
            settings.addressRatePerMinute = 60;
            settings.addressRateBurst = 2;
            settings.maxPerAddress = 3;
        });
        // Two clients behind the proxy, two submissions each: one address's burst each when the
        // proxy is trusted, one burst for all when not (the header is then anyone's to send).
        const std::string clients[] = {"192.0.2.1", "192.0.2.2"};
        std::vector<long> statuses;
        for (const std::string& client : clients) {
            for (int i = 0; i < 2; ++i) {
                // Each submission in a round has a device of its own, so the limit per device
                // stays out of it and the address decides.
                statuses.push_back(Fetch(Url(AddcolQuery(Dev(client + std::to_string(i)))), certs.ca, "GET",
                                         {"X-Real-IP: " + client}).status);
            }
        }
        const std::vector<long> expected = trusted ? std::vector<long>{200, 200, 200, 200} : std::vector<long>{200, 200, 429, 429};
        EXPECT_EQ(statuses, expected);
        // The proxy's own connections are not capped per address (the requests' are gone by now).
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        std::vector<int> open;
        for (int i = 0; i < 4; ++i) open.push_back(RawConnect(server->Port()));
        // The cap is 3, so the fourth connection is closed when it counts for an ordinary address
        // and stays open when it comes from a trusted proxy.
        EXPECT_EQ(ClosedByPeer(open[3], 300), !trusted);
        for (const int fd : open) close(fd);
    }
}

}  // namespace
