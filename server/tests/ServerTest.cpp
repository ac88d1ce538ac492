/*
 * Runs a score server over HTTPS and checks it from the client's side: the fixture starts it over
 * a fresh store, helper methods sign and send requests, and the tests read status, headers, JSON
 * and the store behind the server. The server and the test work on one store, so a test can
 * compare a reply with what was kept. Order matters within the tests, because later requests build
 * on the entries that earlier ones left. Tests that need a CORS origin or a browser key stop the
 * fixture's server and start another.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <functional>
#include <thread>

#include <curl/curl.h>

#include "Certificates.h"
#include "ScoreServer.h"
#include "Signature.h"
#include "TestClient.h"
#include "TestStores.h"

namespace {

// The key goes last into the signed text, so the server and the signing helpers must use the same
// one. It differs from WEB_KEY so that a test can tell which key a request was signed with.
constexpr const char* KEY = "5f1d8e0c9a7b6d4e3f2a1b0c9d8e7f60";
constexpr const char* WEB_KEY = "0a1b2c3d4e5f60718293a4b5c6d7e8f9";

/// A device id of the game's form (32 lowercase hexadecimal digits), one per label.
std::string Dev(const std::string& label) { return Signature::Md5Hex("device " + label); }

/// A real polygem-scores on 127.0.0.1 (any free port) over a fresh store, with its own CA.
class ServerTest : public testing::TestWithParam<TestStore::Kind> {
protected:
    // The empty origin and the default empty browser key make up the plain setup; a test that
    // wants either one calls StopServer() and then Start() again.
    void SetUp() override { Start({}); }
    void TearDown() override { StopServer(); }

    // Runs in a fixed order: settings, certificates, store, then Serve, which needs the other
    // three. A second call works on the same place, so it replaces the store object and must come
    // after StopServer().
    void Start(const std::string& corsOrigin, const std::string& webKey = {},
               const std::function<void(ServerSettings&)>& adjust = {}) {
        ServerSettings settings = place.Settings();
        // Port 0 lets the system pick a free port, so test runs do not collide; Url() reads the
        // chosen port back from the server.
        settings.port = 0;
        settings.key = KEY;
        // The top-list test depends on five rows: with five better players the watcher is sixth
        // and stays out of the list it reads.
        settings.topCount = 5;
        // The limit counts characters, not bytes: "Zoë Ørsted!" has 11 characters but 13 UTF-8
        // bytes and must be accepted. The edges tested are "Twelve chars" (12, accepted) and
        // "Thirteen char" (13, refused).
        settings.nameMaxLength = 12;
        settings.corsOrigin = corsOrigin;
        settings.webKey = webKey;
        // Must stay the same as the path that Url() puts between the port and the request.
        settings.basePath = "/polygem/";
        settings.accessLog = false;
        // Runs after the values above are set, so a caller can override them before the store is
        // opened and the server starts.
        if (adjust) adjust(settings);
        std::string error;
        certs = *EnsureLocalCertificates(place.Folder() + "/certs", error);
        store = place.Open();
        // ASSERT_TRUE returns from the function it stands in, so Start() must stay void. When this
        // fails during SetUp, the test body does not run.
        ASSERT_TRUE(server.Serve(settings, *store, certs, error)) << error;
    }
    void StopServer() { server.Stop(); }

    // Appends the path and query as they are, so callers must escape the values first. The host
    // can be changed to reach the same port under another name, which the certificate test does.
    std::string Url(const std::string& pathAndQuery, const std::string& host = "127.0.0.1") const {
        return "https://" + host + ":" + std::to_string(server->Port()) + "/polygem/" + pathAndQuery;
    }
    /// The game's score submission, signed over the unencoded values; `mode` is appended after the
    /// signature when given.
    Reply AddScore(const std::string& device, const std::string& score, const std::string& name, const std::string& mode = {}) {
        // The signed text is device, score, name and key with no separators: score 900 and name
        // Ann contribute "900Ann". The mode is not part of it, so the order of these four is what
        // has to match the server.
        const std::string hash = Signature::Md5Hex(device + score + name + KEY);
        return Fetch(Url("addcol?device_id=" + Escape(device) + "&score=" + Escape(score) + "&player_name=" + Escape(name) +
                         "&hash=" + hash + (mode.empty() ? "" : "&mode=" + mode)),
                     certs.ca);
    }
    Reply UpdateName(const std::string& device, const std::string& name) {
        // A rename has no score, so the signed text is device, name and key; a hash made for
        // addcol does not fit here.
        const std::string hash = Signature::Md5Hex(device + name + KEY);
        return Fetch(Url("updatename?device_id=" + Escape(device) + "&player_name=" + Escape(name) + "&hash=" + hash),
                     certs.ca);
    }

    // Declared first and therefore destroyed last, after the store and the server that work on
    // this place.
    TestStore place{GetParam()};
    CertificateFiles certs;
    std::unique_ptr<ScoreStore> store;
    ServedScores server;
};

// Two players tie at 700, so both have rank 1, Ann's 300 comes third and Dan's 100 fourth. Four
// players fit into the five rows, so the whole board can be compared.
TEST_P(ServerTest, AddcolAnswersTheLeaderboardRecord) {
    AddScore(Dev("b"), "700", "Bea");
    AddScore(Dev("c"), "700", "Cid");
    AddScore(Dev("d"), "100", "Dan");
    const Reply reply = AddScore(Dev("a"), "300", "Ann");
    ASSERT_EQ(reply.curlCode, 0);
    ASSERT_EQ(reply.status, 200) << reply.body;
    EXPECT_EQ(reply.Header("Content-Type"), "application/json; charset=utf-8");
    const nlohmann::json record = nlohmann::json::parse(reply.body);
    EXPECT_EQ(record["score"], 300);
    EXPECT_EQ(record["current_position"], 3);
    EXPECT_EQ(record["idplayer"], Dev("a"));
    EXPECT_TRUE(record["around_player"].is_array());
    // The record names a mode just when the request did, and this one had none.
    EXPECT_FALSE(record.contains("mode"));
    // The requester's own row carries its device id; everyone else is named by a token.
    const auto row = [](const char* name, int score, int rank, const std::string& id) {
        return nlohmann::json{{"player_name", name}, {"score", score}, {"rank", rank}, {"current_position", rank}, {"idplayer", id}, {"avt", 0}};
    };
    // The ids are MD5 digests, so the order of the two tied rows cannot be read off their labels
    // and is worked out here.
    const bool beaFirst = Dev("b") < Dev("c");  // ties are listed in device id order
    const nlohmann::json bea = row("Bea", 700, 1, server->Token(Dev("b")));
    const nlohmann::json cid = row("Cid", 700, 1, server->Token(Dev("c")));
    const nlohmann::json expected = {beaFirst ? bea : cid, beaFirst ? cid : bea, row("Ann", 300, 3, Dev("a")),
                                     row("Dan", 100, 4, server->Token(Dev("d")))};
    EXPECT_EQ(record["pre_player"], expected);
}

// The first player's 900 stays ahead of the second device's 5 and 6, so row 0 is the other player
// and row 1 the requester in both replies. The checks below rely on these indexes.
TEST_P(ServerTest, OtherPlayersDeviceIdsAreNeverHandedOut) {
    const std::string victim = Dev("victim");
    ASSERT_EQ(AddScore(victim, "900", "Vic").status, 200);
    const Reply first = AddScore(Dev("attacker"), "5", "Eve");
    const Reply second = AddScore(Dev("attacker"), "6", "Eve");
    ASSERT_EQ(first.status, 200);
    // Searches the whole body rather than one field, so an id turning up anywhere in the reply
    // fails the test.
    EXPECT_EQ(first.body.find(victim), std::string::npos) << first.body;
    const nlohmann::json listed = nlohmann::json::parse(first.body)["pre_player"][0];
    EXPECT_EQ(listed["player_name"], "Vic");
    // Stable: the same player has the same token in every reply; the requester's own row has its id.
    EXPECT_EQ(nlohmann::json::parse(second.body)["pre_player"][0]["idplayer"], listed["idplayer"]);
    EXPECT_EQ(nlohmann::json::parse(second.body)["pre_player"][1]["idplayer"], Dev("attacker"));
    // The token signs for nothing: it is not of a device id's form.
    const std::string token = listed["idplayer"];
    // AddScore signs the token correctly, so 400 shows that its form was refused; a wrong
    // signature would give 403.
    EXPECT_EQ(AddScore(token, "2147483647", "Eve").status, 400);
    EXPECT_EQ(store->Find(victim)->score, 900);
    EXPECT_EQ(store->Find(victim)->name, "Vic");
}

TEST_P(ServerTest, EachModeHasABoardOfItsOwn) {
    const std::string ann = Dev("ann");
    const std::string bob = Dev("bob");
    // The keptScore is the best on that board after the step, which differs from the score sent
    // when a lower one follows.
    struct Step {
        std::string device, score, mode;
        int64_t keptScore, rank;
    };
    // The steps build on each other. On board 9 Ann's 200 leads until Bob's 300, and her 250 then
    // replaces the 200 but ranks second. On board 10 her later 100 leaves 5000 in place, and Bob's
    // 1 leads board 8 because nobody else is there.
    const Step steps[] = {
        {ann, "5000", "10", 5000, 1}, {ann, "200", "9", 200, 1},  {bob, "300", "9", 300, 1},
        {ann, "250", "9", 250, 2},    {ann, "70", "", 70, 1},     {bob, "9000", "", 9000, 1},
        {ann, "100", "10", 5000, 1},  {bob, "1", "8", 1, 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.device + " " + step.score + " mode " + step.mode);
        const Reply reply = AddScore(step.device, step.score, "N", step.mode);
        ASSERT_EQ(reply.status, 200) << reply.body;
        const nlohmann::json record = nlohmann::json::parse(reply.body);
        EXPECT_EQ(record["score"], step.keptScore);
        EXPECT_EQ(record["current_position"], step.rank);
        if (step.mode.empty()) {
            EXPECT_FALSE(record.contains("mode"));
        } else {
            // The mode arrives as text in the query but must come back as a JSON integer, not as a
            // string.
            EXPECT_TRUE(record["mode"].is_number_integer());
            EXPECT_EQ(record["mode"], std::stoi(step.mode));
        }
    }
    EXPECT_EQ(store->Find(ann, 10)->score, 5000);
    EXPECT_EQ(store->Find(ann, 9)->score, 250);
    // Entries sent without a mode are found under board 0.
    EXPECT_EQ(store->Find(ann, 0)->score, 70);
    // Bob's entry on board 8 must not create one for Ann, so Find gives an empty optional.
    EXPECT_FALSE(store->Find(ann, 8));
    // A rename reaches the device's entries on every board.
    ASSERT_EQ(UpdateName(ann, "Annie").status, 200);
    for (const int mode : {0, 9, 10}) EXPECT_EQ(store->Find(ann, mode)->name, "Annie") << mode;
    EXPECT_EQ(store->Find(bob, 9)->name, "N");
}

TEST_P(ServerTest, EveryReplyShowsTheTopListAsItStandsAfterTheLastChange) {
    // A watcher below the top five asks after each change: the list it gets must show that change,
    // however the change came (a higher score, a new player, a rename, a write from outside).
    const std::string watcher = Dev("watcher");
    // Flattens each listed row to "name score id", so that a whole list is compared at once and a
    // failure prints readable rows.
    const auto topOf = [&](const Reply& reply) {
        std::vector<std::string> rows;
        const nlohmann::json record = nlohmann::json::parse(reply.body);
        for (const nlohmann::json& row : record["pre_player"]) {
            rows.push_back(row["player_name"].get<std::string>() + " " + std::to_string(row["score"].get<int>()) + " " +
                           row["idplayer"].get<std::string>());
        }
        return rows;
    };
    // Builds a row in the form topOf gives for a player other than the requester, hence the token.
    // The label is separate from the name because a renamed player keeps its device: "Cid" still
    // belongs to label "c".
    const auto row = [&](const std::string& name, int score, const std::string& label) {
        return name + " " + std::to_string(score) + " " + server->Token(Dev(label));
    };
    // The five start tied at 500 and four are then raised, which leaves the order a, b, c, d, e.
    // The watcher's score of 1 keeps it below them.
    for (const char* label : {"a", "b", "c", "d", "e"}) ASSERT_EQ(AddScore(Dev(label), "500", label).status, 200);
    ASSERT_EQ(AddScore(Dev("a"), "900", "a").status, 200);
    ASSERT_EQ(AddScore(Dev("b"), "800", "b").status, 200);
    ASSERT_EQ(AddScore(Dev("c"), "700", "c").status, 200);
    ASSERT_EQ(AddScore(Dev("d"), "600", "d").status, 200);
    const std::vector<std::string> start = {row("a", 900, "a"), row("b", 800, "b"), row("c", 700, "c"), row("d", 600, "d"),
                                            row("e", 500, "e")};
    EXPECT_EQ(topOf(AddScore(watcher, "1", "W")), start);
    // Asks again with nothing changed in between; the repeated list must be the same as the first.
    EXPECT_EQ(topOf(AddScore(watcher, "1", "W")), start);

    // The change is stored as a function so that it runs in the loop and not while the array is
    // built; top is the list the watcher must see right after it.
    struct Step {
        const char* what;
        std::function<void()> change;
        std::vector<std::string> top;
    };
    // The order of the steps matters, as each list starts from the one before: f enters at 1000
    // and pushes e out, then d's 950 lifts it past a. The last step changes a name directly in the
    // database, which leaves scores and ranks as they were.
    const Step steps[] = {
        {"a rename", [&] { ASSERT_EQ(UpdateName(Dev("c"), "Cid").status, 200); },
         {row("a", 900, "a"), row("b", 800, "b"), row("Cid", 700, "c"), row("d", 600, "d"), row("e", 500, "e")}},
        {"a new player at the top", [&] { ASSERT_EQ(AddScore(Dev("f"), "1000", "f").status, 200); },
         {row("f", 1000, "f"), row("a", 900, "a"), row("b", 800, "b"), row("Cid", 700, "c"), row("d", 600, "d")}},
        {"a listed player's higher score", [&] { ASSERT_EQ(AddScore(Dev("d"), "950", "d").status, 200); },
         {row("f", 1000, "f"), row("d", 950, "d"), row("a", 900, "a"), row("b", 800, "b"), row("Cid", 700, "c")}},
        {"a new name with a lower score", [&] { ASSERT_EQ(AddScore(Dev("b"), "10", "Bea").status, 200); },
         {row("f", 1000, "f"), row("d", 950, "d"), row("a", 900, "a"), row("Bea", 800, "b"), row("Cid", 700, "c")}},
        {"a listed player's own reply", [&] {
             // Player a stands behind f (1000) and d (950), so its row has index 2 and carries its
             // own id. The watcher's next list must show the token there again, so the id may not
             // linger in a list that other players get.
             const Reply own = AddScore(Dev("a"), "1", "a");
             ASSERT_EQ(nlohmann::json::parse(own.body)["pre_player"][2]["idplayer"], Dev("a"));
         },
         {row("f", 1000, "f"), row("d", 950, "d"), row("a", 900, "a"), row("Bea", 800, "b"), row("Cid", 700, "c")}},
        {"another board", [&] { ASSERT_EQ(AddScore(Dev("g"), "5000", "g", "9").status, 200); },
         {row("f", 1000, "f"), row("d", 950, "d"), row("a", 900, "a"), row("Bea", 800, "b"), row("Cid", 700, "c")}},
        {"a write from outside the server",
         [&] { place.Execute("UPDATE players SET player_name = 'Fay' WHERE device_id = '" + Dev("f") + "'"); },
         {row("Fay", 1000, "f"), row("d", 950, "d"), row("a", 900, "a"), row("Bea", 800, "b"), row("Cid", 700, "c")}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        // Sending 1 again cannot raise the watcher or move a row, so the call serves purely to
        // read the current list.
        EXPECT_EQ(topOf(AddScore(watcher, "1", "W")), step.top);
    }
    // On board 9 g is alone and asks for itself, so the one row has its device id. The 1 it sends
    // leaves its 5000 standing.
    EXPECT_EQ(topOf(AddScore(Dev("g"), "1", "g", "9")), std::vector<std::string>{"g 5000 " + Dev("g")});
}

TEST_P(ServerTest, NamesArriveIntactAndAreSignedUnencoded) {
    // The names hold characters that a query string gives a meaning to. A value decoded twice
    // would show: "%41 ?#/" would be stored as "A ?#/".
    const std::string names[] = {"a&b=c", "1+1 two", "Zoë Ørsted", "汉字 ñ&=+", "%41 ?#/"};
    for (const std::string& name : names) {
        // A device per name keeps the entries apart, so one name cannot hide what happened to
        // another.
        const Reply reply = AddScore(Dev(name), "10", name);
        ASSERT_EQ(reply.status, 200) << name << ": " << reply.body;
        EXPECT_EQ(nlohmann::json::parse(reply.body)["idplayer"], Dev(name));
        EXPECT_EQ(store->Find(Dev(name))->name, name);
        ASSERT_EQ(UpdateName(Dev(name), name + "!").status, 200) << name;
        EXPECT_EQ(store->Find(Dev(name))->name, name + "!");
    }
    // A signature over the encoded name is not the game's signature.
    const std::string name = "a&b c";
    // The server checks the hash against the decoded name, so a hash over the escaped text does
    // not match even though the request itself is well formed.
    const std::string overEncoded = Signature::Md5Hex(Dev("x") + "10" + Escape(name) + KEY);
    const Reply reply =
        Fetch(Url("addcol?device_id=" + Dev("x") + "&score=10&player_name=" + Escape(name) + "&hash=" + overEncoded), certs.ca);
    EXPECT_EQ(reply.status, 403);
    EXPECT_FALSE(store->Find(Dev("x")));
}

TEST_P(ServerTest, RefusedRequestsChangeNothing) {
    const std::string a = Dev("a");
    ASSERT_EQ(AddScore(a, "500", "Ann").status, 200);
    // Fits exactly score 900 and name Ann. The cases about mode, repeated values and the path
    // reuse it, so a bad signature cannot be the reason they are refused.
    const std::string good = Signature::Md5Hex(a + "900" + "Ann" + KEY);
    const std::string goodName = Signature::Md5Hex(a + "Eve" + KEY);
    // The status tells the reasons apart: 403 for a complete request whose hash does not fit, 400
    // for a missing, repeated or malformed value, 404 for an unknown path.
    struct Case {
        const char* what;
        std::string pathAndQuery;
        long status;
    };
    const Case cases[] = {
        {"wrong signature", "addcol?device_id=" + a + "&score=900&player_name=Ann&hash=" + std::string(32, '0'), 403},
        {"upper-case digits", "addcol?device_id=" + a + "&score=900&player_name=Ann&hash=" + [&] {
             std::string upper = good;
             // The same digest in capitals is refused, so the comparison of hashes depends on
             // case.
             for (char& c : upper) c = static_cast<char>(std::toupper(c));
             return upper;
         }(), 403},
        {"signed by another key", "addcol?device_id=" + a + "&score=900&player_name=Ann&hash=" +
                                      Signature::Md5Hex(a + "900Ann" + "other"), 403},
        {"score changed after signing", "addcol?device_id=" + a + "&score=901&player_name=Ann&hash=" + good, 403},
        {"name changed after signing", "updatename?device_id=" + a + "&player_name=Mallory&hash=" + goodName, 403},
        {"no hash", "addcol?device_id=" + a + "&score=900&player_name=Ann", 400},
        {"no score", "addcol?device_id=" + a + "&player_name=Ann&hash=" + good, 400},
        {"repeated value", "addcol?device_id=" + a + "&score=900&score=901&player_name=Ann&hash=" + good, 400},
        {"mode 7", "addcol?device_id=" + a + "&score=900&player_name=Ann&hash=" + good + "&mode=7", 400},
        {"mode 12", "addcol?device_id=" + a + "&score=900&player_name=Ann&hash=" + good + "&mode=12", 400},
        {"mode 09", "addcol?device_id=" + a + "&score=900&player_name=Ann&hash=" + good + "&mode=09", 400},
        {"empty mode", "addcol?device_id=" + a + "&score=900&player_name=Ann&hash=" + good + "&mode=", 400},
        {"mode twice", "addcol?device_id=" + a + "&score=900&player_name=Ann&hash=" + good + "&mode=9&mode=9", 400},
        {"unknown path", "addcolx?device_id=" + a + "&score=900&player_name=Ann&hash=" + good, 404},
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
    // The number 2147483648 is 2^31, one more than a signed 32-bit integer holds. The escapes C2
    // 85 and E2 80 AE are the UTF-8 forms of U+0085 and U+202E, and a lone C3 opens a two-byte
    // character that never ends.
    const Bad bad[] = {
        {"negative score", a, "-1", "Ann"},
        {"score past 32 bits", a, "2147483648", "Ann"},
        {"score with a sign", a, "+900", "Ann"},
        {"empty name", a, "900", ""},
        {"name too long", a, "900", "Thirteen char"},
        {"control character", a, "900", "An\nn"},
        {"C1 control character", a, "900", "An\xC2\x85n"},
        {"right-to-left override", a, "900", "An\xE2\x80\xAEn"},
        {"not UTF-8", a, "900", "An\xC3"},
        {"empty device", "", "900", "Ann"},
        {"device id in capitals", "0123456789ABCDEF0123456789ABCDEF", "900", "Ann"},
        {"device id of 31 digits", a.substr(1), "900", "Ann"},
        {"device id of 33 digits", a + "0", "900", "Ann"},
        {"device id of other letters", "dev-a", "900", "Ann"},
    };
    for (const Bad& b : bad) EXPECT_EQ(AddScore(b.device, b.score, b.name).status, 400) << b.what;
    // The query is valid and well signed, so the method alone is the reason for 405.
    EXPECT_EQ(Fetch(Url("addcol?device_id=" + a + "&score=900&player_name=Ann&hash=" + good), certs.ca, "POST").status, 405);
    // A rename does not create an entry: with a valid signature but no stored device the answer is
    // 404.
    EXPECT_EQ(UpdateName(Dev("unknown"), "Who").status, 404);

    // The refused scores were mostly above 500 and would have replaced it, so an unchanged entry
    // and a count of one show that none was stored.
    const std::optional<RankedPlayer> kept = store->Find(a);
    EXPECT_EQ(kept->score, 500);
    EXPECT_EQ(kept->name, "Ann");
    EXPECT_EQ(store->CountPlayers(), 1);
    // The same request with its own signature goes through, and twelve characters are allowed.
    EXPECT_EQ(AddScore(a, "900", "Twelve chars").status, 200);
    EXPECT_EQ(store->Find(a)->score, 900);
}

TEST_P(ServerTest, CertificateIsCheckedForItsHost) {
    const std::string query = "addcol?device_id=" + Dev("d") + "&score=1&player_name=N&hash=" + Signature::Md5Hex(Dev("d") + "1N" + KEY);
    EXPECT_EQ(Fetch(Url(query, "localhost"), certs.ca).status, 200);
    // The last argument directs the made-up host name to the local server. The verification error
    // shows that the connection got as far as the certificate, which does not cover that name.
    EXPECT_EQ(Fetch(Url(query, "scores.example"), certs.ca, "GET", {}, "scores.example").curlCode, CURLE_PEER_FAILED_VERIFICATION);
    // Another authority (a second generated CA) does not vouch for this server.
    std::string error;
    // Uses a folder of its own so that a new authority is made instead of finding the one the
    // server's certificate came from.
    const CertificateFiles other = *EnsureLocalCertificates(place.Folder() + "/other", error);
    EXPECT_EQ(Fetch(Url(query), other.ca).curlCode, CURLE_PEER_FAILED_VERIFICATION);
}

TEST_P(ServerTest, CorsHeadersForTheConfiguredOrigin) {
    // Start() replaces the store that the running server uses, so the server has to stop first.
    StopServer();
    Start("https://play.example");
    const std::string query = "addcol?device_id=" + Dev("d") + "&score=1&player_name=N&hash=" + Signature::Md5Hex(Dev("d") + "1N" + KEY);
    const Reply allowed = Fetch(Url(query), certs.ca, "GET", {"Origin: https://play.example"});
    EXPECT_EQ(allowed.Header("Access-Control-Allow-Origin"), "https://play.example");
    const Reply other = Fetch(Url(query), certs.ca, "GET", {"Origin: https://evil.example"});
    // A foreign origin does not make a signed request fail; the reply merely lacks the header
    // without which a browser keeps it from the page.
    EXPECT_EQ(other.status, 200);
    EXPECT_EQ(other.Header("Access-Control-Allow-Origin"), "");
    // A preflight carries no values and no hash, so it must be answered before those are asked
    // for.
    const Reply preflight = Fetch(Url("addcol"), certs.ca, "OPTIONS", {"Origin: https://play.example"});
    EXPECT_EQ(preflight.status, 204);
    EXPECT_EQ(preflight.Header("Access-Control-Allow-Origin"), "https://play.example");
    EXPECT_EQ(preflight.Header("Access-Control-Allow-Methods"), "GET, OPTIONS");
}

TEST_P(ServerTest, TheBrowserKeyCountsOnlyFromThePagesOrigin) {
    StopServer();
    Start("https://play.example", WEB_KEY);
    // Signs with the key it is given. Device and name are fixed and need no escaping, so the cases
    // differ just in score, key and headers.
    const auto query = [](const std::string& score, const std::string& key) {
        return "addcol?device_id=" + Dev("web") + "&score=" + score + "&player_name=Wes&hash=" + Signature::Md5Hex(Dev("web") + score + "Wes" + key);
    };
    struct Case {
        const char* what;
        std::string query;
        std::vector<std::string> headers;
        long status;
        int64_t stored;  ///< The device's score afterwards; -1: no entry.
    };
    // The scores rise from case to case, so a request accepted by mistake would raise the stored
    // score and be noticed. The two refused cases come first, while the device has no entry, hence
    // -1.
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
        const std::optional<RankedPlayer> entry = store->Find(Dev("web"));
        // Negative scores are refused, so -1 cannot be mistaken for a stored score.
        EXPECT_EQ(entry ? entry->score : -1, c.stored);
    }
}

// Runs the tests above once per store kind and puts the kind's name into the test name, so a
// failure shows which store it concerns.
INSTANTIATE_TEST_SUITE_P(Stores, ServerTest, testing::ValuesIn(TestStore::All()),
                         [](const testing::TestParamInfo<TestStore::Kind>& info) { return TestStore::Name(info.param); });

}  // namespace
