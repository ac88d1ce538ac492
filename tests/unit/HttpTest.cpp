/*
 * Drives the HTTP client against a real TLS server on loopback, a python3 process whose
 * certificate is signed by a CA made for the run. The suite starts that server once; each test
 * then issues requests with Get and receives the replies by calling Pump, mostly through Fetch.
 * The CA file, the timeout and the pending requests belong to the client as a whole and not to one
 * test, so they are reset after each test. Where openssl or python3 is absent the server tests are
 * skipped, while the escaping test at the end needs neither.
 */
#include "platform/net/Http.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "support/LogCapture.h"
#include "support/OnPath.h"
#include "support/TestCertificates.h"

namespace {

using namespace std::chrono_literals;

/// A small HTTPS server on 127.0.0.1: prints its port, then serves a few fixed pages.
constexpr const char* SERVER_SCRIPT = R"PY(
import http.server, socketserver, ssl, sys, time

class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        path = self.path.split('?')[0]
        if path == '/hello':
            self.reply(200, 'hello polygem \u00fc'.encode())
        elif path == '/moved':
            self.redirect('/hello')
        elif path == '/to-http':
            self.redirect('http://127.0.0.1:%d/hello' % self.server.server_address[1])
        elif path == '/slow':
            time.sleep(5)
            self.reply(200, b'late')
        elif path == '/boom':
            self.reply(500, b'server error page')
        else:
            self.reply(404, b'no such page')

    def reply(self, status, body):
        self.send_response(status)
        self.send_header('Content-Type', 'text/plain; charset=utf-8')
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def redirect(self, location):
        self.send_response(302)
        self.send_header('Location', location)
        self.send_header('Content-Length', '0')
        self.end_headers()

    def log_message(self, *args):
        pass

class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    def handle_error(self, request, address):
        pass  # clients that hang up or reject our certificate are expected

context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(sys.argv[1], sys.argv[2])
server = Server(('127.0.0.1', 0), Handler)
server.socket = context.wrap_socket(server.socket, server_side=True)
print(server.server_address[1], flush=True)
server.serve_forever()
)PY";

/// A loopback port nobody listens on (bound, read, released).
int ClosedPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    // Zero initialisation leaves the port at 0, which asks the system to pick a free one;
    // getsockname then tells which it chose.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

/// Issues a GET and pumps until its reply arrives (a few seconds at most), checking that the
/// reply comes from Pump on this thread. nullopt when nothing came in time.
std::optional<HttpResponse> Fetch(const std::string& url) {
    std::optional<HttpResponse> reply;
    bool inPump = false;
    std::thread::id deliveredOn;
    // The callback writes to locals of this function by reference, so it must not outlive the
    // call. The inPump flag is true just around Pump, so a delivery from a worker thread or from
    // inside Get would fail the check.
    Http::Get(url, [&](const HttpResponse& response) {
        EXPECT_TRUE(inPump) << "the callback must run inside Pump";
        deliveredOn = std::this_thread::get_id();
        reply = response;
    });
    // Eight seconds leave room for the 5 s page and for the 1 s timeout test, and still end a test
    // whose reply is lost.
    for (auto deadline = std::chrono::steady_clock::now() + 8s; !reply && std::chrono::steady_clock::now() < deadline;) {
        inPump = true;
        Http::Pump();
        inPump = false;
        if (!reply) std::this_thread::sleep_for(5ms);
    }
    if (!reply) {
        Http::Shutdown();  // drop the callback: it refers to this frame
        ADD_FAILURE() << "no reply for " << url;
        return std::nullopt;
    }
    EXPECT_EQ(deliveredOn, std::this_thread::get_id());
    // This holds if no other request is still open, so Fetch suits tests whose earlier requests
    // are finished by the time its own reply arrives.
    EXPECT_EQ(Http::Pending(), 0u);
    return reply;
}

// The server's state is static because the suite's set-up and tear-down are static and its tests
// share one process. A port of 0 means there is no server: each early return below leaves it at 0
// and gives the reason in skipReason.
class HttpTest : public testing::Test {
protected:
    static inline std::filesystem::path folder;
    static inline std::string caFile;
    static inline pid_t serverPid = 0;
    static inline int port = 0;
    static inline std::string skipReason;

    static void SetUpTestSuite() {
        if (!OnPath("openssl") || !OnPath("python3")) {
            skipReason = "openssl and python3 are needed for the local HTTPS server";
            return;
        }
        // mkdtemp writes the final name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/polygem_https_XXXXXX";
        if (!mkdtemp(pattern)) {
            skipReason = "no temporary folder";
            return;
        }
        folder = pattern;
        const std::string dir = folder.string();
        // The server certificate has to name the address that Url uses. Requests to localhost, for
        // example, would fail the host check.
        if (!TestCertificates::MakeCa(dir) || !TestCertificates::MakeSigned(dir, "server", "IP:127.0.0.1")) {
            skipReason = "openssl could not make the test certificates";
            return;
        }
        caFile = dir + "/ca.pem";
        // The temporary stream is closed at the end of this statement, so the script is completely
        // on disk before python3 opens it.
        std::ofstream(dir + "/server.py") << SERVER_SCRIPT;
        // The first line the server prints is its port.
        std::string line;
        // The script prints its port after the socket is bound and listening, so once the line has
        // arrived the tests can connect without retrying. The flush in the script matters: without
        // it the line could stay in python's buffer and this read would wait on.
        serverPid = TestCertificates::SpawnAndReadLine(
            {"python3", dir + "/server.py", dir + "/server.pem", dir + "/server.key"}, line);
        // atoi gives 0 for an empty line or one that is not a number, which is the value that
        // marks a missing server.
        port = std::atoi(line.c_str());
        if (port == 0) skipReason = "the python3 HTTPS server did not start";
    }

    static void TearDownTestSuite() {
        Http::Shutdown();
        // The check matters because kill with a pid of 0 would signal the test's own process
        // group. waitpid then reaps the child, and the folder is removed after the server has
        // ended.
        if (serverPid > 0) {
            kill(serverPid, SIGTERM);
            waitpid(serverPid, nullptr, 0);
            serverPid = 0;
        }
        if (!folder.empty()) std::filesystem::remove_all(folder);
    }

    void SetUp() override {
        // GTEST_SKIP returns from SetUp, so the CA file is not set and the test body does not run;
        // TearDown still does.
        if (port == 0) GTEST_SKIP() << skipReason;
        Http::SetCaFile(caFile);
    }

    void TearDown() override {
        // Shutting down first drops callbacks that refer to locals of the finished test. The empty
        // CA path selects the system's CAs again, and 10 s undoes the shorter limit of the timeout
        // test.
        Http::Shutdown();
        Http::SetCaFile("");
        Http::SetTimeoutSeconds(10);
    }

    static std::string Url(const std::string& path) { return "https://127.0.0.1:" + std::to_string(port) + path; }
};

TEST_F(HttpTest, ReplyWaitsForPumpOnTheCallingThread) {
    bool called = false;
    Http::Get(Url("/hello"), [&](const HttpResponse&) { called = true; });
    std::this_thread::sleep_for(300ms);  // ample time for the worker to finish on loopback
    EXPECT_FALSE(called) << "only Pump may deliver";
    // A reply that has been received but not yet delivered still counts as pending.
    EXPECT_EQ(Http::Pending(), 1u);

    const auto reply = Fetch(Url("/hello"));  // pumps both replies
    EXPECT_TRUE(called);
    ASSERT_TRUE(reply);
    EXPECT_TRUE(reply->ok);
    EXPECT_EQ(reply->text, "hello polygem \xC3\xBC");
}

// HTTP errors and transfer errors are kept apart. A 404 has curl code 0, its status and its body,
// but ok is false. Failures in the transfer carry libcurl's code: 60 for a certificate that cannot
// be verified, 1 for a protocol that is not allowed, 7 for a refused connection and 3 for a
// malformed address.
TEST_F(HttpTest, OutcomesOfRequests) {
    const std::string closed = "https://127.0.0.1:" + std::to_string(ClosedPort());
    // Used for the refused redirect, where the test leaves open whether the status of the first
    // answer is reported. No HTTP status is negative, so the marker cannot clash with a real one.
    constexpr long ANY = -1;
    const struct {
        std::string url;
        bool trustTestCa;
        bool ok;
        long status;
        int curlCode;
        std::string text;
        std::string error;
    } cases[] = {
        {Url("/hello?sig=SECRET"), true, true, 200, 0, "hello polygem \xC3\xBC", ""},
        {Url("/moved?sig=SECRET"), true, true, 200, 0, "hello polygem \xC3\xBC", ""},  // same scheme: followed
        {Url("/missing?sig=SECRET"), true, false, 404, 0, "no such page", "HTTP 404"},
        {Url("/boom?sig=SECRET"), true, false, 500, 0, "server error page", "HTTP 500"},
        {Url("/hello?sig=SECRET"), false, false, 0, 60, "", ""},                      // unknown CA
        {Url("/to-http?sig=SECRET"), true, false, ANY, 1, "", ""},                    // https to http refused
        {closed + "/hello?sig=SECRET", true, false, 0, 7, "", ""},
        {"ftp://127.0.0.1:" + std::to_string(port) + "/?sig=SECRET", true, false, 0, 1, "", ""},
        {"not an address?sig=SECRET", true, false, 0, 3, "", ""},
    };
    LogCapture log;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url + (c.trustTestCa ? " with the test CA" : " with the system CAs"));
        // The CA file changes between cases within one client session, so a request has to use the
        // file set last and not one remembered from an earlier connection.
        Http::SetCaFile(c.trustTestCa ? caFile : "");
        const auto reply = Fetch(c.url);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->ok, c.ok);
        if (c.status != ANY) {
            EXPECT_EQ(reply->status, c.status);
        }
        EXPECT_EQ(reply->curlCode, c.curlCode);
        EXPECT_EQ(reply->text, c.text);
        // The exact error text is compared for successes, where it is empty, and for HTTP
        // statuses. For transfer errors the wording is left open and just has to be there.
        if (c.ok || !c.error.empty()) {
            EXPECT_EQ(reply->error, c.error);
        } else {
            EXPECT_NE(reply->error, "") << "a failure always says why";
        }

        const auto lines = log.Take();
        ASSERT_EQ(lines.size(), c.ok ? 0u : 1u) << "one line per failure";
        for (const auto& line : lines) {
            // The query string carries the signature in real requests, so a log line may name the
            // host but must leave out the query's value. The malformed address is exempt from the
            // host check because it contains no host.
            EXPECT_EQ(line.find("SECRET"), std::string::npos) << line;
            if (c.curlCode != 3) {
                EXPECT_NE(line.find("127.0.0.1"), std::string::npos) << line;
            }
        }
    }
}

// The page takes 5 s to answer and the limit is 1 s, so the client gives up first, with libcurl's
// timeout code 28, well within the 8 s that Fetch waits.
TEST_F(HttpTest, TimeoutAppliesToLaterRequests) {
    Http::SetTimeoutSeconds(1);
    LogCapture log;
    const auto reply = Fetch(Url("/slow"));
    ASSERT_TRUE(reply);
    EXPECT_FALSE(reply->ok);
    EXPECT_EQ(reply->curlCode, 28);
}

// The time limits tell parallel from serial work. The quick reply has to come within 4 s, before
// either slow page can answer at 5 s. Two slow requests in a row would need 10 s, so finishing
// both in under 8 s proves that they overlapped.
TEST_F(HttpTest, SlowRequestsRunAtOnceAndHoldUpNoOther) {
    int slow = 0;
    bool quick = false;
    const auto start = std::chrono::steady_clock::now();
    // Adds 1 for a successful reply and 0 for a failed one, so reaching 2 means that both slow
    // pages were really delivered.
    Http::Get(Url("/slow"), [&](const HttpResponse& r) { slow += r.ok; });
    Http::Get(Url("/slow"), [&](const HttpResponse& r) { slow += r.ok; });
    Http::Get(Url("/hello"), [&](const HttpResponse& r) { quick = r.ok; });
    while (!quick && std::chrono::steady_clock::now() - start < 4s) {
        Http::Pump();
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_TRUE(quick) << "the quick request is answered while the slow ones wait";
    EXPECT_EQ(slow, 0);
    while (slow < 2 && std::chrono::steady_clock::now() - start < 9s) {
        Http::Pump();
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_EQ(slow, 2);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 8s) << "the two 5 s requests ran side by side";
}

TEST_F(HttpTest, ShutdownDropsRepliesAndAllowsANewStart) {
    bool called = false;
    Http::Get(Url("/slow"), [&](const HttpResponse&) { called = true; });
    Http::Get(Url("/hello"), [&](const HttpResponse&) { called = true; });
    std::this_thread::sleep_for(100ms);  // let the worker start the slow transfer
    Http::Shutdown();                   // aborts it rather than waiting for the server
    // A second Shutdown, and a Pump with no client running, must both do nothing, since tear-down
    // code calls Shutdown without knowing whether the client is active.
    Http::Shutdown();
    Http::Pump();
    EXPECT_FALSE(called);
    EXPECT_EQ(Http::Pending(), 0u);

    // The next Get starts the client again. The CA file is not set anew here, so this also shows
    // that Shutdown keeps it.
    const auto reply = Fetch(Url("/hello"));
    ASSERT_TRUE(reply);
    EXPECT_TRUE(reply->ok);
}

// Escaping works on bytes: the two-byte character gives two escapes, with upper-case hex digits,
// and a space becomes %20 and not a plus sign. The last text needs its explicit length of 5, or it
// would end before the zero byte.
TEST(HttpEscapeTest, PercentEncodesAllButUnreservedBytes) {
    const std::pair<std::string, std::string> cases[] = {
        {"a&b c/\xC3\xBC", "a%26b%20c%2F%C3%BC"},
        {"AZaz09-._~", "AZaz09-._~"},
        {"", ""},
        {std::string("=+?#\0", 5), "%3D%2B%3F%23%00"},
    };
    for (const auto& [text, escaped] : cases) EXPECT_EQ(Http::Escape(text), escaped);
}

}  // namespace
