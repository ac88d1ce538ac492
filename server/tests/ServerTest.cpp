/*
 * Runs the HTTPS server inside the test process and checks its replies together with what the
 * store holds afterwards. Start opens a store, binds a free port and serves on a thread of its
 * own; the request helpers sign the plain values, encode them for the URL and trust the generated
 * CA. Each test runs once per store kind. A test that needs other origin or key settings calls
 * StopServer and then Start again, in that order.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <thread>

#include <curl/curl.h>

#include "Certificates.h"
#include "ScoreServer.h"
#include "Signature.h"
#include "TestClient.h"
#include "TestStores.h"

namespace {

// Differs from WEB_KEY, so a reply shows which of the two the server accepted.
constexpr const char* KEY = "5f1d8e0c9a7b6d4e3f2a1b0c9d8e7f60";
constexpr const char* WEB_KEY = "0a1b2c3d4e5f60718293a4b5c6d7e8f9";

/// A real polygem-scores on 127.0.0.1 (any free port) over a fresh store, with its own CA.
class ServerTest : public testing::TestWithParam<TestStore::Kind> {
protected:
    void SetUp() override { Start({}); }
    void TearDown() override { StopServer(); }

    void Start(const std::string& corsOrigin, const std::string& webKey = {}) {
        ServerSettings settings = place.Settings();
        // Port 0 lets the system choose; Url asks the server for the port it got.
        settings.port = 0;
        settings.key = KEY;
        settings.topCount = 5;
        // Small enough to test at the edge: twelve characters pass and thirteen are refused.
        settings.nameMaxLength = 12;
        settings.corsOrigin = corsOrigin;
        settings.webKey = webKey;
        settings.basePath = "/polygem/";
        std::string error;
        certs = *EnsureLocalCertificates(place.Folder() + "/certs", error);
        store = place.Open();
        server = std::make_unique<ScoreServer>(settings, *store);
        // Bound before the thread starts, so the port is known to Url as soon as Start returns.
        ASSERT_TRUE(server->Bind(certs.cert, certs.key, error)) << error;
        thread = std::thread([this] { server->Run(); });
    }
    // Stop makes Run return, the join waits for that, and only then is the server destroyed. The
    // null check lets TearDown call it when a test has already stopped the server.
    void StopServer() {
        if (!server) return;
        server->Stop();
        thread.join();
        server.reset();
    }

    // The host can be replaced to reach the same server under a name its certificate does or does
    // not cover.
    std::string Url(const std::string& pathAndQuery, const std::string& host = "127.0.0.1") const {
        return "https://" + host + ":" + std::to_string(server->Port()) + "/polygem/" + pathAndQuery;
    }
    /// The game's score submission, signed over the unencoded values.
    Reply AddScore(const std::string& device, const std::string& score, const std::string& name) {
        // The parts are joined without separators in a fixed order: device, score, name, key. For
        // dev-a, 300 and Ann the signed text is "dev-a300Ann" plus KEY.
        const std::string hash = Signature::Md5Hex(device + score + name + KEY);
        return Fetch(Url("addcol?device_id=" + Escape(device) + "&score=" + Escape(score) + "&player_name=" + Escape(name) +
                         "&hash=" + hash),
                     certs.ca);
    }
    Reply UpdateName(const std::string& device, const std::string& name) {
        // A rename carries no score, so its signed text is device, name and key.
        const std::string hash = Signature::Md5Hex(device + name + KEY);
        return Fetch(Url("updatename?device_id=" + Escape(device) + "&player_name=" + Escape(name) + "&hash=" + hash),
                     certs.ca);
    }

    // Members are destroyed in reverse order: the server goes before the store it refers to, and
    // the place that provided the store goes last.
    TestStore place{GetParam()};
    CertificateFiles certs;
    std::unique_ptr<ScoreStore> store;
    std::unique_ptr<ScoreServer> server;
    std::thread thread;
};

TEST_P(ServerTest, AddcolAnswersTheLeaderboardRecord) {
    // Two players tie at 700, so both have rank 1 and the next one, at 300, has rank 3: one more
    // than the number of players with a higher score.
    AddScore("dev-b", "700", "Bea");
    AddScore("dev-c", "700", "Cid");
    AddScore("dev-d", "100", "Dan");
    const Reply reply = AddScore("dev-a", "300", "Ann");
    ASSERT_EQ(reply.curlCode, 0);
    ASSERT_EQ(reply.status, 200) << reply.body;
    EXPECT_EQ(reply.Header("Content-Type"), "application/json; charset=utf-8");
    const nlohmann::json record = nlohmann::json::parse(reply.body);
    EXPECT_EQ(record["score"], 300);
    EXPECT_EQ(record["current_position"], 3);
    EXPECT_EQ(record["idplayer"], "dev-a");
    EXPECT_TRUE(record["around_player"].is_array());
    const nlohmann::json expected = nlohmann::json::parse(R"([
        {"player_name": "Bea", "score": 700, "rank": 1, "current_position": 1, "idplayer": "dev-b", "avt": 0},
        {"player_name": "Cid", "score": 700, "rank": 1, "current_position": 1, "idplayer": "dev-c", "avt": 0},
        {"player_name": "Ann", "score": 300, "rank": 3, "current_position": 3, "idplayer": "dev-a", "avt": 0},
        {"player_name": "Dan", "score": 100, "rank": 4, "current_position": 4, "idplayer": "dev-d", "avt": 0}])");
    // JSON objects compare equal whatever the order of their fields, but the order of the array
    // counts, so this also checks that the list runs from the best score down.
    EXPECT_EQ(record["pre_player"], expected);
}

TEST_P(ServerTest, NamesArriveIntactAndAreSignedUnencoded) {
    // These characters have a meaning in a URL, and "%41" would turn into "A" if it were decoded
    // twice. With the "!" added below, "Zoë Ørsted" has 11 code points but 13 bytes, so it passes
    // the limit of 12 only because code points are counted.
    const std::string names[] = {"a&b=c", "1+1 two", "Zoë Ørsted", "汉字 ñ&=+", "%41 ?#/"};
    for (const std::string& name : names) {
        const Reply reply = AddScore("dev-" + name, "10", name);
        ASSERT_EQ(reply.status, 200) << name << ": " << reply.body;
        EXPECT_EQ(nlohmann::json::parse(reply.body)["idplayer"], "dev-" + name);
        // The store is read directly, so a change made on the way in cannot be hidden by a
        // matching change on the way out.
        EXPECT_EQ(store->Find("dev-" + name)->name, name);
        ASSERT_EQ(UpdateName("dev-" + name, name + "!").status, 200) << name;
        EXPECT_EQ(store->Find("dev-" + name)->name, name + "!");
    }
    // A signature over the encoded name is not the game's signature.
    const std::string name = "a&b c";
    const std::string overEncoded = Signature::Md5Hex("dev-x10" + Escape(name) + KEY);
    const Reply reply =
        Fetch(Url("addcol?device_id=dev-x&score=10&player_name=" + Escape(name) + "&hash=" + overEncoded), certs.ca);
    EXPECT_EQ(reply.status, 403);
    // The refused request must not have created the player either.
    EXPECT_FALSE(store->Find("dev-x"));
}

TEST_P(ServerTest, RefusedRequestsChangeNothing) {
    // The starting state: every refusal below must leave the score at 500 and the name at Ann.
    ASSERT_EQ(AddScore("dev-a", "500", "Ann").status, 200);
    // A valid signature for score 900. The cases reuse it with one thing altered, so the
    // alteration alone explains the refusal.
    const std::string good = Signature::Md5Hex(std::string("dev-a") + "900" + "Ann" + KEY);
    const std::string goodName = Signature::Md5Hex(std::string("dev-a") + "Eve" + KEY);
    struct Case {
        const char* what;
        std::string pathAndQuery;
        long status;
    };
    // A signature that does not fit gives 403, a missing or repeated value 400, and an unknown
    // path 404. In the repeated case the hash fits the first score, yet the request is refused
    // instead of one of the two scores being picked.
    const Case cases[] = {
        {"wrong signature", "addcol?device_id=dev-a&score=900&player_name=Ann&hash=" + std::string(32, '0'), 403},
        {"upper-case digits", "addcol?device_id=dev-a&score=900&player_name=Ann&hash=" + [&] {
             std::string upper = good;
             // Same digest, different bytes: signatures are compared as text, so upper case does
             // not match.
             for (char& c : upper) c = static_cast<char>(std::toupper(c));
             return upper;
         }(), 403},
        {"signed by another key", "addcol?device_id=dev-a&score=900&player_name=Ann&hash=" +
                                      Signature::Md5Hex(std::string("dev-a900Ann") + "other"), 403},
        {"score changed after signing", "addcol?device_id=dev-a&score=901&player_name=Ann&hash=" + good, 403},
        {"name changed after signing", "updatename?device_id=dev-a&player_name=Mallory&hash=" + goodName, 403},
        {"no hash", "addcol?device_id=dev-a&score=900&player_name=Ann", 400},
        {"no score", "addcol?device_id=dev-a&player_name=Ann&hash=" + good, 400},
        {"repeated value", "addcol?device_id=dev-a&score=900&score=901&player_name=Ann&hash=" + good, 400},
        {"unknown path", "addcolx?device_id=dev-a&score=900&player_name=Ann&hash=" + good, 404},
    };
    for (const Case& c : cases) {
        const Reply reply = Fetch(Url(c.pathAndQuery), certs.ca);
        EXPECT_EQ(reply.status, c.status) << c.what << ": " << reply.body;
    }
    // Well signed but out of bounds.
    struct Bad {
        const char* what;
        std::string device, score, name;
    };
    // AddScore signs these correctly, so a 400 can only come from the checks on the values.
    // 2147483648 is 2^31, one more than a signed 32-bit number holds, and "Thirteen char" is one
    // character over the limit.
    const Bad bad[] = {
        {"negative score", "dev-a", "-1", "Ann"},
        {"score past 32 bits", "dev-a", "2147483648", "Ann"},
        {"score with a sign", "dev-a", "+900", "Ann"},
        {"empty name", "dev-a", "900", ""},
        {"name too long", "dev-a", "900", "Thirteen char"},
        {"control character", "dev-a", "900", "An\nn"},
        {"not UTF-8", "dev-a", "900", "An\xC3"},
        {"empty device", "", "900", "Ann"},
    };
    for (const Bad& b : bad) EXPECT_EQ(AddScore(b.device, b.score, b.name).status, 400) << b.what;
    // Well signed, so only the method is wrong.
    EXPECT_EQ(Fetch(Url("addcol?device_id=dev-a&score=900&player_name=Ann&hash=" + good), certs.ca, "POST").status, 405);
    // Renaming does not create a player; the count of 1 below confirms it.
    EXPECT_EQ(UpdateName("dev-unknown", "Who").status, 404);

    const std::optional<RankedPlayer> kept = store->Find("dev-a");
    EXPECT_EQ(kept->score, 500);
    EXPECT_EQ(kept->name, "Ann");
    EXPECT_EQ(store->CountPlayers(), 1);
    // The same request with its own signature goes through, and twelve characters are allowed.
    EXPECT_EQ(AddScore("dev-a", "900", "Twelve chars").status, 200);
    EXPECT_EQ(store->Find("dev-a")->score, 900);
}

TEST_P(ServerTest, CertificateIsCheckedForItsHost) {
    const std::string query = "addcol?device_id=d&score=1&player_name=N&hash=" + Signature::Md5Hex(std::string("d1N") + KEY);
    // The generated certificate covers localhost as well as 127.0.0.1.
    EXPECT_EQ(Fetch(Url(query, "localhost"), certs.ca).status, 200);
    // The certificate does not name this host, so the TLS check fails and curl reports an error
    // instead of an HTTP status.
    EXPECT_EQ(Fetch(Url(query, "scores.example"), certs.ca, "GET", {}, "scores.example").curlCode, CURLE_PEER_FAILED_VERIFICATION);
    // Another authority (a second generated CA) does not vouch for this server.
    std::string error;
    // A separate folder makes a separate authority, although the host names would fit.
    const CertificateFiles other = *EnsureLocalCertificates(place.Folder() + "/other", error);
    EXPECT_EQ(Fetch(Url(query), other.ca).curlCode, CURLE_PEER_FAILED_VERIFICATION);
}

TEST_P(ServerTest, CorsHeadersForTheConfiguredOrigin) {
    // SetUp has already started a server. It must be stopped first, because assigning to a
    // std::thread that is still joinable terminates the program.
    StopServer();
    Start("https://play.example");
    const std::string query = "addcol?device_id=d&score=1&player_name=N&hash=" + Signature::Md5Hex(std::string("d1N") + KEY);
    const Reply allowed = Fetch(Url(query), certs.ca, "GET", {"Origin: https://play.example"});
    EXPECT_EQ(allowed.Header("Access-Control-Allow-Origin"), "https://play.example");
    const Reply other = Fetch(Url(query), certs.ca, "GET", {"Origin: https://evil.example"});
    // The request from another origin is still answered; only the header is left out, and without
    // it a browser keeps the reply from the page.
    EXPECT_EQ(other.status, 200);
    EXPECT_EQ(other.Header("Access-Control-Allow-Origin"), "");
    // A browser's preflight carries no signed values, so it must be answered without a hash.
    const Reply preflight = Fetch(Url("addcol"), certs.ca, "OPTIONS", {"Origin: https://play.example"});
    EXPECT_EQ(preflight.status, 204);
    EXPECT_EQ(preflight.Header("Access-Control-Allow-Origin"), "https://play.example");
    EXPECT_EQ(preflight.Header("Access-Control-Allow-Methods"), "GET, OPTIONS");
}

TEST_P(ServerTest, TheBrowserKeyCountsOnlyFromThePagesOrigin) {
    StopServer();
    Start("https://play.example", WEB_KEY);
    // Signs with the given key, so cases can differ in key and origin while the form of the
    // request stays the same.
    const auto query = [](const std::string& score, const std::string& key) {
        return "addcol?device_id=web&score=" + score + "&player_name=Wes&hash=" + Signature::Md5Hex("web" + score + "Wes" + key);
    };
    struct Case {
        const char* what;
        std::string query;
        std::vector<std::string> headers;
        long status;
        int64_t stored;  ///< The device's score afterwards; -1: no entry.
    };
    // The cases run in order on one store. The first two must leave no entry, and each accepted
    // one brings a score of its own (70, 80, 90), so the stored value shows which request wrote
    // it.
    const Case cases[] = {
        {"browser key from another site", query("50", WEB_KEY), {"Origin: https://evil.example"}, 403, -1},
        {"browser key with no origin", query("60", WEB_KEY), {}, 403, -1},
        {"browser key from the page", query("70", WEB_KEY), {"Origin: https://play.example"}, 200, 70},
        {"the game's key, no origin", query("80", KEY), {}, 200, 80},
        {"the game's key from the page", query("90", KEY), {"Origin: https://play.example"}, 200, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Reply reply = Fetch(Url(c.query), certs.ca, "GET", c.headers);
        EXPECT_EQ(reply.status, c.status) << reply.body;
        const std::optional<RankedPlayer> entry = store->Find("web");
        // -1 can stand for "no entry" because negative scores are refused.
        EXPECT_EQ(entry ? entry->score : -1, c.stored);
    }
}

// The name function puts the store kind into each test's name, so a failure shows which database
// it came from.
INSTANTIATE_TEST_SUITE_P(Stores, ServerTest, testing::ValuesIn(TestStore::All()),
                         [](const testing::TestParamInfo<TestStore::Kind>& info) { return TestStore::Name(info.param); });

}  // namespace
