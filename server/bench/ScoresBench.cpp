// Load bench of polygem-scores: fills a store with generated players, serves it over HTTPS on
// 127.0.0.1 and measures addcol and updatename from keep-alive clients, bounded in time and in
// count. Also times the store's AddScore alone, without HTTP and TLS.
//
//   polygem_scores_bench [--players N] [--seconds S] [--clients C] [--postgres CONNINFO] [--sqlite-only]
//   polygem_scores_bench --target-port P --postgres CONNINFO --players N     fills a shared database
//   polygem_scores_bench --target-port P --target-ca CA [--players N --seconds S --clients C]
//       loads servers already running (server/tools/cluster.sh) and checks no acknowledged best is lost
//
// server/tools/bench.sh builds a release tree, starts a PostgreSQL in a temporary folder and runs it.
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <map>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Certificates.h"
#include "PostgresConnection.h"
#include "ScoreServer.h"
#include "ScoreStore.h"
#include "Signature.h"

namespace {

using Clock = std::chrono::steady_clock;
// The clients hash this into their requests and RunStore puts it into the server's settings. If
// the two differed, ParseScoreRequest would refuse with 403 and the HTTP runs would count nothing
// but failures.
constexpr const char* KEY = "00112233445566778899aabbccddeeff";
// Bounds the memory for samples: a full client holds 200000 doubles of 8 bytes, 1.6 MB, so 64 full
// clients hold about 102 MB of them.
constexpr size_t MAX_REQUESTS_PER_CLIENT = 200000;

struct Options {
    int64_t players = 1000000;
    double seconds = 5;
    int clients = 4;
    std::string postgres;
    /// Load an external server (e.g. nginx in front of several): its port on 127.0.0.1, its CA.
    int targetPort = 0;
    std::string targetCa;
};

struct Figures {
    size_t count = 0;
    size_t failures = 0;
    double seconds = 0;
    std::vector<double> millis;
};

void Print(const std::string& what, Figures& figures) {
    std::sort(figures.millis.begin(), figures.millis.end());
    // Takes the sample at index q * n, rounded down, so the list has to be sorted first. With 5
    // samples p50 reads index 2, while p95 (4.75) and p99 (4.95) both read index 4, the maximum.
    auto at = [&](double q) {
        if (figures.millis.empty()) return 0.0;
        return figures.millis[std::min(figures.millis.size() - 1, static_cast<size_t>(q * figures.millis.size()))];
    };
    std::printf("  %-34s %8zu req %7.0f req/s   p50 %6.3f  p95 %6.3f  p99 %6.3f  max %7.3f ms%s\n", what.c_str(),
                figures.count, figures.count / figures.seconds, at(0.50), at(0.95), at(0.99),
                figures.millis.empty() ? 0.0 : figures.millis.back(),
                figures.failures ? ("  (" + std::to_string(figures.failures) + " failed)").c_str() : "");
    std::fflush(stdout);
}

double P99(Figures& figures) {
    if (figures.millis.empty()) return 0;
    std::sort(figures.millis.begin(), figures.millis.end());
    return figures.millis[std::min(figures.millis.size() - 1, static_cast<size_t>(0.99 * figures.millis.size()))];
}

/// Runs `request(client, random)` from `clients` threads until the time or the count runs out.
template <typename Request>
Figures Measure(int clients, double seconds, Request request) {
    Figures all;
    // Sized before a thread starts and not resized after, so each thread can keep a reference to
    // its own element and write to it without a lock.
    std::vector<Figures> each(clients);
    std::vector<std::thread> threads;
    const Clock::time_point start = Clock::now();
    const Clock::time_point end = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    for (int c = 0; c < clients; ++c) {
        // `c` is copied because the loop changes it while threads run; the rest is captured by
        // reference and outlives the threads, which are joined below.
        threads.emplace_back([&, c] {
            std::mt19937_64 random(1234 + c);
            Figures& mine = each[c];
            // Opened inside the thread, so clients do not share a connection. The TLS handshake
            // comes with the first Send and is part of that sample.
            auto state = request.Open();
            while (Clock::now() < end && mine.count < MAX_REQUESTS_PER_CLIENT) {
                const Clock::time_point before = Clock::now();
                const bool ok = request.Send(state, random, c);
                mine.millis.push_back(std::chrono::duration<double, std::milli>(Clock::now() - before).count());
                ++mine.count;
                if (!ok) ++mine.failures;
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    // Measured after the join rather than taken from `seconds`: a run may end early at the request
    // cap or late by its last request, and the rate must use the real time.
    all.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    for (Figures& f : each) {
        all.count += f.count;
        all.failures += f.failures;
        all.millis.insert(all.millis.end(), f.millis.begin(), f.millis.end());
    }
    return all;
}

// The bench names hold a space, `ü` and `&`; unescaped, the `&` would end the value early. The
// hash is taken over the unescaped text, since the server checks the decoded values.
std::string Escape(const std::string& value) { return httplib::detail::encode_query_param(value); }

/// A generated player's device id: its number as 32 hexadecimal digits, as the store makes them.
std::string GeneratedId(uint64_t number) {
    char text[40];
    std::snprintf(text, sizeof text, "%032llx", static_cast<unsigned long long>(number));
    return text;
}

/// A new player's device id: 32 random hexadecimal digits, like the game's.
std::string NewId(std::mt19937_64& random) {
    char text[40];
    std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(random()),
                  static_cast<unsigned long long>(random()));
    return text;
}

/// Requests of the game over one keep-alive TLS connection per client, the CA verified.
struct HttpRequests {
    int port;
    std::string ca;
    // Must not exceed the number of `gen-` players in the store, or renames would hit unknown
    // devices, get 404 and count as failures.
    int64_t players;
    bool rename;

    std::unique_ptr<httplib::SSLClient> Open() const {
        auto client = std::make_unique<httplib::SSLClient>("127.0.0.1", port);
        client->set_ca_cert_path(ca.c_str());
        client->enable_server_certificate_verification(true);
        client->set_keep_alive(true);
        client->set_tcp_nodelay(true);
        return client;
    }
    bool Send(std::unique_ptr<httplib::SSLClient>& client, std::mt19937_64& random, int) const {
        // Mostly known players, some new ones; scores often lower than the stored best. Name
        // updates go to known players only, as the game sends them after a submission.
        const bool known = rename || random() % 10 != 0;
        const std::string device = known ? GeneratedId(1 + random() % players) : NewId(random);
        const std::string name = "Bench ü&" + std::to_string(random() % 1000);
        std::string path;
        if (rename) {
            path = "/updatename?device_id=" + Escape(device) + "&player_name=" + Escape(name) +
                   "&hash=" + Signature::Md5Hex(device + name + KEY);
        } else {
            const std::string score = std::to_string((random() % 1000) * (random() % 100));
            path = "/addcol?device_id=" + Escape(device) + "&score=" + score + "&player_name=" + Escape(name) +
                   "&hash=" + Signature::Md5Hex(device + score + name + KEY);
        }
        const httplib::Result result = client->Get(path.c_str());
        return result && result->status == 200;
    }
};

/// AddScore on the store itself.
struct StoreRequests {
    ScoreStore& store;
    int64_t players;
    int Open() const { return 0; }
    bool Send(int&, std::mt19937_64& random, int) const {
        const std::string device = GeneratedId(1 + random() % players);
        store.AddScore(device, static_cast<int64_t>((random() % 1000) * (random() % 100)), "Direct", 50);
        return true;
    }
};

void RunStore(const std::string& label, const ServerSettings& base, const Options& options, const std::string& folder) {
    std::printf("%s, %lld players\n", label.c_str(), static_cast<long long>(options.players));
    ServerSettings settings = base;
    settings.key = KEY;
    settings.port = 0;
    settings.threads = std::max(options.clients, 4);
    // Many clients from one address, many submissions per device: no rate limit, no access log.
    settings.deviceRatePerMinute = 0;
    settings.addressRatePerMinute = 0;
    settings.accessLog = false;
    settings.maxPerAddress = 1000;
    auto store = ScoreStore::Open(settings);
    const Clock::time_point fillStart = Clock::now();
    store->AddGeneratedPlayers(options.players - store->CountPlayers());
    std::printf("  filled in %.1f s\n", std::chrono::duration<double>(Clock::now() - fillStart).count());

    Figures direct = Measure(1, options.seconds / 2, StoreRequests{*store, options.players});
    Print("store AddScore (no HTTP), 1 thread", direct);
    Figures together = Measure(options.clients, options.seconds / 2, StoreRequests{*store, options.players});
    Print("store AddScore (no HTTP), " + std::to_string(options.clients) + " threads", together);

    std::string error;
    const std::optional<CertificateFiles> certs = EnsureLocalCertificates(folder + "/certs", error);
    ScoreServer server(settings, *store);
    if (!certs || !server.Bind(certs->cert, certs->key, error)) {
        std::printf("  cannot start the server: %s\n", error.c_str());
        return;
    }
    std::thread serving([&] { server.Run(); });
    for (const bool rename : {false, true}) {
        const char* name = rename ? "updatename" : "addcol";
        for (const int clients : {1, options.clients}) {
            Figures figures = Measure(clients, options.seconds, HttpRequests{server.Port(), certs->ca, options.players, rename});
            Print(std::string(name) + ", " + std::to_string(clients) + " client" + (clients > 1 ? "s" : ""), figures);
            if (!rename && clients == options.clients && !settings.UsesPostgres()) {
                // The goal on SQLite: 20 000 addcol/s with p99 under 10 ms.
                std::printf("  addcol on SQLite against the floor of 20000/s: %.2fx (p99 %.3f ms, goal < 10 ms)\n",
                            figures.count / figures.seconds / 20000.0, P99(figures));
            }
        }
    }
    server.Stop();
    serving.join();
}

/// A TCP connection to 127.0.0.1:port, or -1.
int Connect(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

double ResidentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

/// Milliseconds of `count` submissions, each on a new connection (as a game opening its leaderboard).
Figures Probe(const HttpRequests& requests, int count) {
    Figures figures;
    std::mt19937_64 random(99);
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < count; ++i) {
        auto client = requests.Open();
        client->set_read_timeout(15, 0);
        const Clock::time_point before = Clock::now();
        if (!requests.Send(client, random, 0)) ++figures.failures;
        figures.millis.push_back(std::chrono::duration<double, std::milli>(Clock::now() - before).count());
        ++figures.count;
    }
    figures.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return figures;
}

/// The server under clients that hold connections (silent, dripping a byte every 3 s, busy with
/// keep-alive requests) and under header floods: what a new client waits, what a stop takes,
/// what the flood costs in memory. All on 127.0.0.1, bounded in time and count.
void RunHostileClients(const std::string& folder) {
    std::printf("Hostile clients (SQLite, 20000 players, 16 workers)\n");
    ServerSettings settings;
    settings.dataDir = folder;
    settings.database = "sqlite:" + folder + "/hostile.sqlite3";
    settings.key = KEY;
    settings.port = 0;
    settings.deviceRatePerMinute = 0;
    settings.addressRatePerMinute = 0;
    settings.accessLog = false;
    settings.maxPerAddress = 1000;  // every client here comes from 127.0.0.1
    auto store = ScoreStore::Open(settings);
    store->AddGeneratedPlayers(20000 - store->CountPlayers());
    std::string error;
    const std::optional<CertificateFiles> certs = EnsureLocalCertificates(folder + "/certs", error);
    auto server = std::make_unique<ScoreServer>(settings, *store);
    if (!certs || !server->Bind(certs->cert, certs->key, error)) {
        std::printf("  cannot start the server: %s\n", error.c_str());
        return;
    }
    std::thread serving([&] { server->Run(); });
    const HttpRequests requests{server->Port(), certs->ca, 20000, false};
    Figures quiet = Probe(requests, 20);
    Print("new client, nothing else", quiet);

    std::vector<int> held;
    for (int i = 0; i < 20; ++i) held.push_back(Connect(server->Port()));  // silent
    std::vector<int> dripping;
    for (int i = 0; i < 20; ++i) dripping.push_back(Connect(server->Port()));
    std::atomic<bool> running{true};
    std::thread drip([&] {
        for (int step = 0; step < 4 && running; ++step) {
            for (const int fd : dripping) send(fd, "\x16", 1, MSG_NOSIGNAL);
            for (int wait = 0; wait < 30 && running; ++wait) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    std::vector<std::thread> busy;
    for (int c = 0; c < 64; ++c) {
        busy.emplace_back([&, c] {
            std::mt19937_64 random(500 + c);
            auto client = requests.Open();
            for (int i = 0; i < 20000 && running; ++i) requests.Send(client, random, c);
        });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Figures hostile = Probe(requests, 20);
    Print("new client, 20 silent + 20 dripping + 64 busy", hostile);
    running = false;
    drip.join();
    for (std::thread& thread : busy) thread.join();

    // Header floods: eight clients at once, each up to 16 MB of 8 KB headers.
    const double before = ResidentMegabytes();
    std::vector<std::thread> floods;
    std::atomic<int> refused{0};
    const Clock::time_point floodStart = Clock::now();
    for (int i = 0; i < 8; ++i) {
        floods.emplace_back([&] {
            const int fd = Connect(server->Port());
            SSL_CTX* context = SSL_CTX_new(TLS_client_method());
            SSL* ssl = SSL_new(context);
            SSL_set_fd(ssl, fd);
            timeval timeout{5, 0};
            setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
            setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
            if (SSL_connect(ssl) == 1) {
                const std::string start = "GET /addcol HTTP/1.1\r\nHost: 127.0.0.1\r\n";
                SSL_write(ssl, start.data(), static_cast<int>(start.size()));
                const std::string header = "X-Flood: " + std::string(8 * 1024, 'f') + "\r\n";
                for (int n = 0; n < 2000 && SSL_write(ssl, header.data(), static_cast<int>(header.size())) > 0; ++n) {
                }
                char reply[64] = {};
                if (SSL_read(ssl, reply, sizeof reply - 1) <= 0 || std::string(reply).rfind("HTTP/1.1 431", 0) == 0) ++refused;
            }
            SSL_free(ssl);
            SSL_CTX_free(context);
            close(fd);
        });
    }
    for (std::thread& flood : floods) flood.join();
    std::printf("  8 header floods of up to 16 MB: %d cut off in %.0f ms, resident memory %+.1f MB (%.0f MB before)\n",
                refused.load(), std::chrono::duration<double, std::milli>(Clock::now() - floodStart).count(),
                ResidentMegabytes() - before, before);

    // A stop with two clients dripping and the silent ones still open.
    for (int i = 0; i < 2; ++i) send(dripping[i], "\x16", 1, MSG_NOSIGNAL);
    const Clock::time_point stopStart = Clock::now();
    server->Stop();
    serving.join();
    std::printf("  stop with slow clients attached: %.0f ms\n",
                std::chrono::duration<double, std::milli>(Clock::now() - stopStart).count());
    for (const int fd : held) close(fd);
    for (const int fd : dripping) close(fd);
}

/// Mixed addcol (4 in 5) and updatename against a server that is already running, from keep-alive
/// clients; each acknowledged best is remembered and checked at the end (a submission of 0 answers
/// the stored best, which must be at least every best acknowledged). Returns 1 when one was lost.
int RunTarget(const Options& options) {
    std::printf("mixed addcol/updatename against 127.0.0.1:%d, %d clients, %.1f s, %lld players\n", options.targetPort,
                options.clients, options.seconds, static_cast<long long>(options.players));
    struct Client {
        Figures figures;
        std::map<std::string, int64_t> acknowledged;
    };
    std::vector<Client> clients(options.clients);
    std::vector<std::thread> threads;
    const HttpRequests addcol{options.targetPort, options.targetCa, options.players, false};
    const Clock::time_point start = Clock::now();
    const Clock::time_point end = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options.seconds));
    for (int c = 0; c < options.clients; ++c) {
        threads.emplace_back([&, c] {
            std::mt19937_64 random(4321 + c);
            Client& mine = clients[c];
            auto client = addcol.Open();
            client->set_read_timeout(10, 0);
            while (Clock::now() < end && mine.figures.count < MAX_REQUESTS_PER_CLIENT) {
                const bool rename = random() % 5 == 0;
                const std::string device = GeneratedId(1 + random() % options.players);
                const std::string name = "Bench " + std::to_string(random() % 1000);
                const int64_t score = static_cast<int64_t>((random() % 1000) * (random() % 100));
                std::string path;
                if (rename) {
                    path = "/updatename?device_id=" + device + "&player_name=" + Escape(name) + "&hash=" + Signature::Md5Hex(device + name + KEY);
                } else {
                    path = "/addcol?device_id=" + device + "&score=" + std::to_string(score) + "&player_name=" + Escape(name) +
                           "&hash=" + Signature::Md5Hex(device + std::to_string(score) + name + KEY);
                }
                const Clock::time_point before = Clock::now();
                const httplib::Result result = client->Get(path.c_str());
                mine.figures.millis.push_back(std::chrono::duration<double, std::milli>(Clock::now() - before).count());
                ++mine.figures.count;
                if (!result || result->status != 200) {
                    ++mine.figures.failures;
                    if (!result) client = addcol.Open();
                    continue;
                }
                if (!rename) {
                    int64_t& best = mine.acknowledged[device];
                    best = std::max(best, score);
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    Figures all;
    all.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::map<std::string, int64_t> acknowledged;
    for (Client& client : clients) {
        all.count += client.figures.count;
        all.failures += client.figures.failures;
        all.millis.insert(all.millis.end(), client.figures.millis.begin(), client.figures.millis.end());
        for (const auto& [device, best] : client.acknowledged) acknowledged[device] = std::max(acknowledged[device], best);
    }
    Print("mixed, " + std::to_string(options.clients) + " clients", all);
    size_t lost = 0, checked = 0, unanswered = 0;
    auto client = addcol.Open();
    for (const auto& [device, best] : acknowledged) {
        if (checked >= 5000) break;  // bounded: a sample of the devices written
        ++checked;
        const std::string path = "/addcol?device_id=" + device + "&score=0&player_name=Check&hash=" + Signature::Md5Hex(device + "0Check" + KEY);
        const httplib::Result result = client->Get(path.c_str());
        if (!result || result->status != 200) {
            ++unanswered;
            client = addcol.Open();
            continue;
        }
        const size_t at = result->body.rfind("\"score\":");
        if (at == std::string::npos || std::stoll(result->body.substr(at + 8)) < best) ++lost;
    }
    std::printf("  acknowledged bests checked: %zu, lost: %zu, unanswered: %zu\n", checked, lost, unanswered);
    return lost > 0 || unanswered > 0 ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    signal(SIGPIPE, SIG_IGN);  // a write to a client the server closed fails instead
    Options options;
    bool sqliteOnly = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--players" && hasValue) {
            options.players = std::max<int64_t>(1, std::stoll(argv[++i]));
        } else if (arg == "--seconds" && hasValue) {
            options.seconds = std::clamp(std::stod(argv[++i]), 0.1, 60.0);
        } else if (arg == "--clients" && hasValue) {
            options.clients = std::clamp(std::stoi(argv[++i]), 1, 64);
        } else if (arg == "--postgres" && hasValue) {
            options.postgres = argv[++i];
        } else if (arg == "--target-port" && hasValue) {
            options.targetPort = std::stoi(argv[++i]);
        } else if (arg == "--target-ca" && hasValue) {
            options.targetCa = argv[++i];
        } else if (arg == "--sqlite-only") {
            sqliteOnly = true;
        } else {
            std::fprintf(stderr, "usage: %s [--players N] [--seconds S] [--clients C] [--postgres CONNINFO] [--sqlite-only]\n", argv[0]);
            return 2;
        }
    }
    if (options.targetPort > 0) {
        // Fill the shared PostgreSQL first when asked, then load the running servers.
        if (!options.postgres.empty()) {
            ServerSettings settings;
            settings.database = options.postgres;
            settings.threads = 1;
            auto store = ScoreStore::Open(settings);
            store->AddGeneratedPlayers(options.players - store->CountPlayers());
            return 0;
        }
        return RunTarget(options);
    }
    const std::string folder = (std::filesystem::temp_directory_path() / ("polygem-scores-bench-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(folder);
    std::printf("polygem-scores bench: %.1f s per run, at most %zu requests per client, 127.0.0.1 only\n", options.seconds,
                MAX_REQUESTS_PER_CLIENT);
    ServerSettings sqlite;
    sqlite.dataDir = folder;
    sqlite.database = "sqlite:" + folder + "/bench.sqlite3";
    if (!sqliteOnly) RunHostileClients(folder);
    RunStore("SQLite (WAL)", sqlite, options, folder);
    if (!sqliteOnly && !options.postgres.empty()) {
        const std::string schema = "bench_" + std::to_string(getpid());
        PostgresConnection(options.postgres).Execute("CREATE SCHEMA " + schema);
        ServerSettings postgres;
        postgres.dataDir = folder;
        postgres.database = options.postgres + " options='-csearch_path=" + schema + "'";
        RunStore("PostgreSQL", postgres, options, folder);
        PostgresConnection(options.postgres).Execute("DROP SCHEMA " + schema + " CASCADE");
    } else if (!sqliteOnly) {
        std::printf("PostgreSQL skipped: no --postgres connection string\n");
    }
    std::filesystem::remove_all(folder);
    return 0;
}
