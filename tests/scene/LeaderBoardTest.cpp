// The leaderboard against a real HTTPS score server on loopback: opening it from the game-over
// screen, its rows, the best-score repair, failures and hostile replies, the advertisement
// pacing, renaming and the name update, the back key and certificate checks.
#include <gtest/gtest.h>


#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "board/Data.h"
#include "online/DataServer.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/StateDump.h"
#include "platform/io/DeviceId.h"
#include "platform/render/Locate.h"
#include "platform/render/Renderer.h"
#include "platform/render/UI.h"
#include "play/Manager.h"
#include "play/SceneNames.h"
#include "screens/GameOver.h"
#include "screens/GamePlayUI.h"
#include "screens/HiScore.h"
#include "screens/HighScore.h"
#include "screens/LeaderBoard.h"
#include "store/PlayerPrefs.h"
#include "support/LogCapture.h"
#include "support/OurScoreServer.h"
#include "support/ScoreTestServer.h"
#include "support/TestCertificates.h"
#include "support/TestGame.h"

namespace {

using nlohmann::ordered_json;
using Utilities::PlayerPrefs;

/// Seconds from the scene start until an interstitial has loaded (first periodic check at 5 s,
/// then the 1 s load).
constexpr double ADS_LOADED = 6.3;

ordered_json Board() { return StateDump::Dump()["leaderboard"]; }

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class LeaderBoardTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!server.skipReason().empty()) GTEST_SKIP() << server.skipReason();
        UseServer("good", server.CaFile());
        setenv("POLYGEM_SERVER_KEY", ScoreTestServer::KEY, 1);
    }
    void TearDown() override {
        game.reset();
        for (const char* name : {"POLYGEM_SERVER_BASE_URL", "POLYGEM_SERVER_KEY", "POLYGEM_SERVER_CA_FILE"})
            unsetenv(name);
        Data::countView = 0;
        Data::idPopup = 0;
        Data::hasChangednamePlayer = false;
        Data::isShowInterstitial = true;
    }
    /// The address and CA file the next game starts with.
    void UseServer(const std::string& kind, const std::string& caFile) {
        setenv("POLYGEM_SERVER_BASE_URL", server.BaseUrl(kind).c_str(), 1);
        setenv("POLYGEM_SERVER_CA_FILE", caFile.c_str(), 1);
    }
    /// Starts `mode` (classic 8 × 8 unless told) with `best` stored as its best score and plays
    /// to the game-over screen of a game worth 40 points; with `withAds`, first waits until an
    /// interstitial has loaded. `dataDir`, when given, is the data folder.
    void StartAtGameOver(int best = 0, bool withAds = false, int mode = 8, const std::string& dataDir = "") {
        Options o;
        o.mode = mode;
        o.dataDir = dataDir;
        game.reset();  // one game at a time
        Data::countView = 0;  // a new run of the app
        game = std::make_unique<TestGame>(o);
        if (best > 0) {
            PlayerPrefs::SetInt(Data::KEY_BEST_SCORE, best);
            PlayerPrefs::Flush();
        }
        game->Advance(withAds ? ADS_LOADED : Manager::LoadDelay(Data::MATRIX_N) + 0.6);
        EndGame();
    }
    /// Ends the running game and waits for its game-over screen.
    void EndGame() {
        StartEnd();
        game->Advance(3.2);
        ASSERT_EQ(Data::idPopup, 2);
        CloseAd();  // the end of a game may show an interstitial
    }
    /// Ends the running game with 40 points, as when no piece fits.
    void StartEnd() {
        Manager* m = Manager::instance;
        m->SetScore(40);
        m->SetTxtEnd(true, true);
        m->GameOverFunction();
    }
    /// Presses a button by name, failing the test when it is not on screen.
    void Press(const std::string& name) { ASSERT_TRUE(game->Press(name)) << name << " is not on screen"; }
    /// Opens the leaderboard with the game-over screen's Rank button, closes the advertisement
    /// every third opening brings, and waits for the reply: the panel or the notice, after their pop.
    void OpenLeaderBoard() {
        Press("GameOverRank");
        EXPECT_TRUE(Board()["open"]);
        ASSERT_TRUE(game->AdvanceUntil([] { return Board()["requests"] == 0; })) << "no reply";
        CloseAd();
        game->Advance(0.5);
    }
    /// Closes a full-screen advertisement if one is open; returns whether one was.
    bool CloseAd() {
        GameObject* close = Locate::Object("AdClose");
        if (!close || !close->activeInHierarchy()) return false;
        Press("AdClose");
        game->Advance(0.1);
        return true;
    }
    /// Replaces the name in the open rename field by typing as a player does.
    void TypeName(const std::string& name) {
        for (size_t n = Board()["input"].get<std::string>().size(); n > 0; --n) game->Key(KeyCode::Backspace);
        game->Type(name);
    }
    std::vector<nlohmann::json> Requests(const std::string& path) {
        std::vector<nlohmann::json> out;
        for (auto& r : server.Requests())
            if (r["path"] == "/api/" + path) out.push_back(r);
        return out;
    }

    ScoreTestServer server;
    std::unique_ptr<TestGame> game;
};

TEST_F(LeaderBoardTest, RankOpensTheBoardWithTheModesTitleTheTopListAndTheOwnRow) {
    // Bo ties with the player: the server gives both rank 2, and the rows show it so.
    server.Write("players.json", R"([{"idplayer":"a","player_name":"Ann","score":900},
        {"idplayer":"b","player_name":"Bo","score":100},{"idplayer":"c","player_name":"Cy","score":20}])");
    StartAtGameOver(100);
    Press("GameOverRank");
    const ordered_json loading = Board();
    EXPECT_TRUE(loading["open"] && loading["loading"]);
    EXPECT_FALSE(loading["panel"]);
    EXPECT_EQ(Data::idPopup, 3);
    OpenLeaderBoard();

    const ordered_json b = Board();
    EXPECT_TRUE(b["panel"]);
    EXPECT_FALSE(b["loading"] || b["notice"]);
    EXPECT_EQ(b["title"], "title_classic8");
    const std::string me = DeviceId::Get();
    const ordered_json rows = ordered_json::parse(R"([
        {"rank":"#1","name":"Ann","score":"900","idplayer":"a"},
        {"rank":"#2","name":")" + Data::namePlayer + R"(","score":"100","idplayer":")" + me + R"("},
        {"rank":"#2","name":"Bo","score":"100","idplayer":"b"},
        {"rank":"#4","name":"Cy","score":"20","idplayer":"c"},
        {"rank":"#2","name":")" + Data::namePlayer + R"(","score":"100","idplayer":")" + me + R"("}])");
    EXPECT_EQ(b["rows"], rows) << b["rows"].dump(1);

    // The own row's rank is yellow for ranks 1 to 3 and gray below.
    LeaderBoard* board = LeaderBoard::instance;
    const Text* ownRank = board->hiScores.back()->txtStt;
    EXPECT_EQ(ownRank->color.b, board->yellowFont.b);
    server.Write("players.json", R"([{"idplayer":"a","player_name":"Ann","score":900},
        {"idplayer":"b","player_name":"Bo","score":300},{"idplayer":"c","player_name":"Cy","score":200}])");
    Press("LeaderBoardClose");
    game->Advance(0.5);
    EXPECT_FALSE(Board()["open"]);
    EXPECT_EQ(Data::idPopup, 2) << "back on the game-over screen";
    OpenLeaderBoard();
    EXPECT_EQ(Board()["rows"].back()["rank"], "#4");
    EXPECT_EQ(ownRank->color.b, board->grayFont.b);

    // The request: the device, the mode's best, the name; signed, and the key never sent.
    const auto sent = Requests("addcol");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0]["params"]["device_id"], me);
    EXPECT_EQ(sent[0]["params"]["score"], "100");
    EXPECT_TRUE(sent[0]["signed"]);
    EXPECT_EQ(sent[0]["query"].get<std::string>().find(ScoreTestServer::KEY), std::string::npos);
    EXPECT_EQ(Board()["lastAddress"].get<std::string>().find(sent[0]["params"]["hash"].get<std::string>()),
              std::string::npos)
        << "the signature is not logged";
}

TEST_F(LeaderBoardTest, TheMenuAndTheSettingsPopUpOpenItToo) {
    const struct {
        const char* scene;     ///< empty: the play scene
        const char* opener;    ///< pressed first (the settings button of the header)
        const char* rank;
        int idBefore;
        bool backKey;          ///< close with the back key instead of the close button
    } cases[] = {
        {SceneNames::MENU, "", "buttonRank", 0, true},
        {SceneNames::MENU, "", "buttonRank", 0, false},
        {"", "ButtonSetting", "RankButton", 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.rank) + " in " + (*c.scene ? c.scene : "the play scene"));
        Options o;
        if (*c.scene) o.scene = c.scene; else o.mode = 8;
        game.reset();
        Data::countView = 0;
        game = std::make_unique<TestGame>(o);
        game->Advance(*c.scene ? 2.5 : Manager::LoadDelay(8) + 0.6);
        if (*c.opener) Press(c.opener);
        ASSERT_EQ(Data::idPopup, c.idBefore);
        Press(c.rank);
        EXPECT_EQ(Data::idPopup, 3);
        ASSERT_TRUE(game->AdvanceUntil([] { return Board()["requests"] == 0; }));
        game->Advance(0.5);
        ASSERT_TRUE(Board()["panel"]);
        EXPECT_EQ(Board()["rows"].back()["name"], Data::namePlayer);
        if (c.backKey)
            game->Key(KeyCode::Escape);
        else
            Press("LeaderBoardClose");
        game->Advance(0.5);
        EXPECT_FALSE(Board()["open"]);
        EXPECT_EQ(Data::idPopup, c.idBefore) << "what was on top before is on top again";
        EXPECT_FALSE(Application::QuitRequested()) << "the back key closed the leaderboard, not the app";
    }
}

TEST_F(LeaderBoardTest, AHigherServerBestIsAdoptedAndShownALowerOneChangesNothing) {
    // Only a reply about the mode that was sent (8) is this mode's best: one about another mode,
    // or from a server that keeps one board for all modes (no "mode"), hands over nothing.
    const struct {
        int local, server;
        const char* mode;  ///< the reply's "mode" member, or empty for none
        int after;
    } cases[] = {{0, 500, "8", 500},  {800, 500, "8", 800},  {500, 500, "8", 500},
                 {100, 500, "", 100}, {100, 500, "10", 100}, {100, 500, "\"8\"", 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE("local " + std::to_string(c.local) + ", server " + std::to_string(c.server) + ", mode " + c.mode);
        server.Write("reply.json", R"({"score":)" + std::to_string(c.server) +
                                       R"(,"current_position":7,"avt":0,"pre_player":[],"idplayer":"x")" +
                                       (*c.mode ? std::string(R"(,"mode":)") + c.mode : "") + "}");
        server.ClearRequests();
        StartAtGameOver(c.local);
        OpenLeaderBoard();
        const bool about8 = std::string(c.mode) == "8";
        EXPECT_EQ(Board()["rows"].back()["score"], std::to_string(about8 ? c.server : c.local)) << "this mode's best";
        EXPECT_EQ(PlayerPrefs::GetInt("BEST0808"), c.after);
        EXPECT_EQ(Manager::instance->bestScore, c.after);
        game->Advance(2.1);  // the header counts to the new best
        EXPECT_EQ(GamePlayUI::instance->txtBest->text, std::to_string(c.after));
        const bool written = ReadFile(game->dataDir() + "/PlayerPrefs.txt").find("BEST0808 : 500 :") != std::string::npos;
        EXPECT_EQ(written, c.after == 500) << "a server best is on disk at once";
        // The mode follows the signature, which still covers only the documented values.
        const auto sent = Requests("addcol");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_TRUE(sent[0]["query"].get<std::string>().ends_with("&hash=" + sent[0]["params"]["hash"].get<std::string>() +
                                                                    "&mode=8"))
            << sent[0]["query"];
        EXPECT_TRUE(sent[0]["signed"]);
    }
}

TEST_F(LeaderBoardTest, FailuresAndRepliesThatAreNotTheRecordShowTheNotice) {
    const struct {
        const char* name;
        std::string kind;    ///< which certificate the server shows
        bool trustTestCa;
        std::string status;  ///< status.txt
        std::string reply;   ///< reply.json
    } cases[] = {
        {"server error", "good", true, "500", ""},
        {"rejected", "good", true, "403", R"({"error":"bad signature"})"},
        {"not JSON", "good", true, "", "<html>502 Bad Gateway</html>"},
        {"wrong types", "good", true, "", R"({"score":"lots","current_position":1,"pre_player":[]})"},
        {"no pre_player", "good", true, "", R"({"score":5,"current_position":1})"},
        {"raw bytes in a name", "good", true, "", "{\"score\":5,\"current_position\":1,\"pre_player\":[{\"player_name\":\"\xC3\",\"score\":1}]}"},
        {"a huge body", "good", true, "", std::string(3 << 20, ' ')},
        {"self-signed certificate", "selfSigned", true, "", ""},
        {"certificate for another host", "otherHost", true, "", ""},
        {"test CA not trusted", "good", false, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.Write("status.txt", c.status);
        server.Write("reply.json", c.reply);
        UseServer(c.kind, c.trustTestCa ? server.CaFile() : "");
        StartAtGameOver(100);
        OpenLeaderBoard();
        const ordered_json b = Board();
        EXPECT_TRUE(b["open"] && b["notice"]);
        EXPECT_FALSE(b["loading"] || b["panel"]);
        EXPECT_EQ(Data::idPopup, 4);
        EXPECT_EQ(PlayerPrefs::GetInt("BEST0808"), 100);
        Press("LeaderBoardNotiClose");
        EXPECT_EQ(Data::idPopup, 2);
        game->Advance(0.5);
        EXPECT_FALSE(Board()["open"]);
    }
}

TEST_F(LeaderBoardTest, ThousandsOfRowsAndOddNamesFillTheRowsAsPlainText) {
    std::string players = R"([{"idplayer":"n","player_name":"line\nbreak\u0000<b>bold</b>","score":99999})";
    for (int i = 0; i < 3000; ++i) players += R"(,{"idplayer":"p","player_name":"P","score":)" + std::to_string(i) + "}";
    server.Write("players.json", players + "]");
    StartAtGameOver(100);
    OpenLeaderBoard();
    const ordered_json rows = Board()["rows"];
    ASSERT_EQ(rows.size(), 11u) << "ten rows of the list and the own row";
    EXPECT_EQ(rows[0]["name"], "line break <b>bold</b>");
    EXPECT_EQ(rows[1]["score"], "2999");
    EXPECT_EQ(rows[10]["rank"], "#2901") << "2900 players are above 100";
}

TEST_F(LeaderBoardTest, ARequestThatTakesLongerThanTenSecondsFails) {
    server.Write("delay.txt", "15");
    StartAtGameOver();
    Press("GameOverRank");
    EXPECT_FALSE(game->AdvanceUntil([] { return Board()["notice"] == true; }, 8)) << "still waiting at 8 s";
    EXPECT_TRUE(Board()["loading"]);
    EXPECT_TRUE(game->AdvanceUntil([] { return Board()["notice"] == true; }, 5)) << "failed by 13 s";
    EXPECT_FALSE(Board()["loading"]);
}

TEST_F(LeaderBoardTest, EveryThirdOpeningShowsAnAdvertisementUntilTheGameOverScreenCloses) {
    StartAtGameOver(100, true);
    std::vector<bool> ads;
    auto open = [&] {
        Press("GameOverRank");
        ads.push_back(CloseAd());
        ASSERT_TRUE(game->AdvanceUntil([] { return Board()["requests"] == 0; }));
        game->Advance(0.5);
        ASSERT_TRUE(Board()["panel"]) << Board().dump(1);
        Press("LeaderBoardClose");
        game->Advance(0.5);
    };
    for (int k = 0; k < 5; ++k) open();
    EXPECT_EQ(ads, (std::vector<bool>{false, false, true, true, true}));
    EXPECT_TRUE(Board()["activeProtectDatabase"]);

    Press("GameOverReplay");  // the game-over screen closes
    EXPECT_FALSE(Board()["activeProtectDatabase"]);
    game->Advance(2);
    EndGame();
    ads.clear();
    for (int k = 0; k < 3; ++k) open();
    EXPECT_EQ(ads, (std::vector<bool>{false, false, true}));
}

TEST_F(LeaderBoardTest, RenamingTwiceThenReplaySendsOneUpdateWithTheLatestName) {
    StartAtGameOver(100);
    OpenLeaderBoard();
    const std::string first = Data::namePlayer;
    Press("renameButton");
    EXPECT_EQ(Data::idPopup, 5);
    EXPECT_TRUE(Board()["rename"]);
    EXPECT_EQ(Board()["input"], first);

    // A name needs three UTF-16 code units: two disable OK, and pressing it then does nothing.
    TypeName("Al");
    EXPECT_FALSE(Board()["okInteractable"]);
    EXPECT_EQ(LeaderBoard::instance->imgOkRename->color.r, 128.0f / 255);
    Press("okRename");
    EXPECT_TRUE(Board()["rename"]);
    Press("inputField");  // the press on OK ended the editing: tap the field again
    game->Type("x");  // the game's own X key does not fire while typing
    EXPECT_TRUE(Board()["okInteractable"]);
    EXPECT_EQ(LeaderBoard::instance->imgOkRename->color.r, 1.0f);
    EXPECT_EQ(Data::idPopup, 5);
    Press("okRename");
    EXPECT_EQ(Data::namePlayer, "Alx");
    EXPECT_TRUE(Data::hasChangednamePlayer);
    EXPECT_EQ(Data::idPopup, 3);
    EXPECT_NE(ReadFile(game->dataDir() + "/EngineSettings.json").find("\"Alx\""), std::string::npos)
        << "stored at once";
    game->Advance(0.5);
    EXPECT_EQ(Board()["rows"].back()["name"], "Alx");
    EXPECT_EQ(Board()["rows"][0]["name"], "Alx") << "the player's entry in the list is renamed too";

    // The second name, with what a URL would otherwise misread; Enter confirms.
    const std::string second = "Zo\xC3\xAB & Bo = 1+1 \xE6\x97\xA5";
    Press("renameButton");
    TypeName(second);
    game->Key(KeyCode::Return);
    EXPECT_EQ(Data::namePlayer, second);
    game->Advance(0.5);
    EXPECT_TRUE(Requests("updatename").empty()) << "nothing is sent until Replay";

    Press("LeaderBoardClose");
    game->Advance(0.5);
    Press("GameOverReplay");
    EXPECT_FALSE(Data::hasChangednamePlayer);
    ASSERT_TRUE(game->AdvanceUntil([&] { return !Requests("updatename").empty(); }));
    auto updates = Requests("updatename");
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0]["params"]["player_name"], second);
    EXPECT_TRUE(updates[0]["signed"]) << "signed over the unencoded name";

    // The next submission carries the name too; a second Replay sends no update.
    game->Advance(2);
    EndGame();
    OpenLeaderBoard();
    const auto sent = Requests("addcol");
    EXPECT_EQ(sent.back()["params"]["player_name"], second);
    EXPECT_TRUE(sent.back()["signed"]);
    EXPECT_EQ(Board()["rows"][0]["name"], second) << "as the server stored it";
    Press("LeaderBoardClose");
    game->Advance(0.5);
    Press("GameOverReplay");
    game->Advance(1);
    EXPECT_EQ(Requests("updatename").size(), 1u);
}

TEST_F(LeaderBoardTest, NamesArriveIntactAtOurScoreServerAndItAcceptsTheirSignatures) {
    // The real polygem-scores, on a free loopback port, with its own certificate authority.
    OurScoreServer server;
    ASSERT_TRUE(server.Listening()) << server.Printed();
    {
        setenv("POLYGEM_SERVER_BASE_URL", server.BaseUrl().c_str(), 1);
        setenv("POLYGEM_SERVER_CA_FILE", server.CaFile().c_str(), 1);
        StartAtGameOver(100);
        for (const std::string name : {"a&b=c+d \xC3\xA9", "Zo\xC3\xAB \xC3\x98rsted \xE6\x97\xA5\xE6\x9C\xAC", "two  blanks %20"}) {
            SCOPED_TRACE(name);
            OpenLeaderBoard();
            Press("renameButton");
            TypeName(name);
            Press("okRename");
            game->Advance(0.5);
            Press("LeaderBoardClose");
            game->Advance(0.5);
            OpenLeaderBoard();  // the submission carries the new name
            ASSERT_TRUE(Board()["panel"]) << "the server accepted the signature";
            const ordered_json rows = Board()["rows"];
            bool found = false;
            for (const auto& row : rows)
                found = found || (row["idplayer"] == DeviceId::Get() && row["name"] == name && row["rank"] != "");
            EXPECT_TRUE(found) << rows.dump();
            Press("LeaderBoardClose");
            game->Advance(0.5);
        }
    }
}

TEST_F(LeaderBoardTest, AReplyThatArrivesInTheNextSceneStillRepairsTheBestAndOpensNothing) {
    server.Write("delay.txt", "1.5");
    server.Write("reply.json", R"({"score":500,"current_position":1,"pre_player":[],"idplayer":"x","mode":8})");
    Options o;
    o.mode = 8;
    game = std::make_unique<TestGame>(o);
    PlayerPrefs::SetInt("BEST0808", 100);
    PlayerPrefs::Flush();
    game->Advance(Manager::LoadDelay(8) + 0.6);
    const DataServer* client = DataServer::instance;
    Press("ButtonSetting");
    Press("RankButton");
    EXPECT_TRUE(Board()["loading"]);
    game->Key(KeyCode::Escape);  // closes the leaderboard while it loads
    game->Advance(0.5);
    ASSERT_EQ(Data::idPopup, 1);
    Press("HomeButton");
    game->Advance(1.5);
    ASSERT_EQ(SceneManager::ActiveSceneName(), SceneNames::MENU);
    EXPECT_EQ(Board()["requests"], 1) << "still on its way";

    ASSERT_TRUE(game->AdvanceUntil([] { return Board()["requests"] == 0; }));
    game->Advance(0.5);
    EXPECT_EQ(DataServer::instance, client) << "one client across the scenes";
    EXPECT_EQ(PlayerPrefs::GetInt("BEST0808"), 500) << "the mode that was submitted";
    EXPECT_FALSE(Board()["open"]) << "the menu's leaderboard was never opened";
    EXPECT_NE(Data::idPopup, 3);
}

TEST_F(LeaderBoardTest, TheBackKeyClosesWhatIsOnTop) {
    StartAtGameOver(100);
    OpenLeaderBoard();
    Press("renameButton");
    game->Key(KeyCode::Escape);
    EXPECT_EQ(Data::idPopup, 3) << "only the rename controls closed";
    EXPECT_FALSE(Board()["rename"]);
    EXPECT_TRUE(Board()["panel"]);
    game->Key(KeyCode::Escape);
    game->Advance(0.5);
    EXPECT_EQ(Data::idPopup, 2);
    EXPECT_FALSE(Board()["open"]);
    EXPECT_TRUE(GameOver::instance->IsOpen()) << "the game-over screen stays";

    server.Write("status.txt", "500");
    OpenLeaderBoard();
    EXPECT_EQ(Data::idPopup, 4);
    game->Key(KeyCode::Escape);
    EXPECT_EQ(Data::idPopup, 2);
    game->Advance(0.5);
    EXPECT_FALSE(Board()["open"]);
}

TEST_F(LeaderBoardTest, AnAddressThatIsNotHttpsIsNeverSentToAndShowsTheNotice) {
    const std::string good = server.BaseUrl();
    const std::string plain = "http" + good.substr(5);  // the same server, without TLS
    for (const std::string& base : {plain, "HTTP" + good.substr(5), "ftp" + good.substr(5), good.substr(8)}) {
        SCOPED_TRACE(base);
        setenv("POLYGEM_SERVER_BASE_URL", base.c_str(), 1);
        LogCapture log(LogCapture::Keep::WarningsAndErrors);
        StartAtGameOver(100);
        EXPECT_TRUE(log.Contains(Log::Level::Error, "is not an https:// address"));
        server.ClearRequests();
        Press("GameOverRank");
        EXPECT_EQ(Board()["requests"], 0) << "nothing went out";
        game->Advance(0.5);
        EXPECT_TRUE(Board()["notice"]);
        EXPECT_FALSE(Board()["panel"] || Board()["loading"]);
        EXPECT_EQ(Data::idPopup, 4);
        Press("LeaderBoardNotiClose");
        EXPECT_EQ(Data::idPopup, 2);
        game->Advance(0.5);
        // A name update is not sent either.
        Data::hasChangednamePlayer = true;
        Press("GameOverReplay");
        game->Advance(1);
        EXPECT_TRUE(server.Requests().empty());
        EXPECT_FALSE(Data::hasChangednamePlayer);
    }
}

TEST_F(LeaderBoardTest, TheRenameFieldTakesOnlyNamesTheServerStores) {
    StartAtGameOver(100);
    OpenLeaderBoard();
    Press("renameButton");
    const struct {
        const char* name;
        std::string typed;
        bool ok;
    } cases[] = {
        {"letters", "Ann", true},
        {"accents and CJK", "Zo\xC3\xAB \xE6\x97\xA5", true},
        {"a joiner in Persian", "\xD9\x85\xDB\x8C\xE2\x80\x8C\xD8\xB4\xD9\x88\xD9\x85", true},
        {"a C1 control", "Ann\xC2\x85", false},
        {"U+009F", "\xC2\x9FZed", false},
        {"a right-to-left override", "Ann\xE2\x80\xAE", false},
        {"a zero-width space", "An\xE2\x80\x8Bn", false},
        {"a byte-order mark", "\xEF\xBB\xBF" "Ann", false},
        {"a noncharacter", "Ann\xEF\xBF\xBF", false},
        {"two characters", "Al", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TypeName(c.typed);
        EXPECT_EQ(Board()["input"], c.typed);
        EXPECT_EQ(Board()["okInteractable"], c.ok);
        EXPECT_EQ(LeaderBoard::instance->imgOkRename->color.r, c.ok ? 1.0f : 128.0f / 255);
    }
    // OK and Enter do nothing while the name is refused.
    const std::string before = Data::namePlayer;
    TypeName("Bad\xC2\x85Name");
    Press("okRename");
    Press("inputField");
    game->Key(KeyCode::Return);
    EXPECT_EQ(Data::namePlayer, before);
    EXPECT_FALSE(Data::hasChangednamePlayer);
}

TEST_F(LeaderBoardTest, AStoredDeviceIdOrNameTheServerWouldRefuseIsReplacedAndTheBoardLoads) {
    const struct {
        const char* name;
        std::string deviceId;  ///< DeviceId.txt, or empty for none
        std::string storedName;  ///< "Name" in EngineSettings.json, or empty for none
        const char* warning;
    } cases[] = {
        {"a 10 MB device id", std::string(10 << 20, 'a'), "", "DeviceId.txt is larger than 4096 bytes"},
        {"a device id in capitals", "0123456789ABCDEF0123456789ABCDEF", "", "DeviceId.txt is not 32 lowercase hexadecimal digits"},
        {"a 100 000-character name", "", std::string(100000, 'n'), "is not a name the leaderboard takes"},
        {"a name with a C1 control", "", "Ann\xC2\x85", "is not a name the leaderboard takes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir data;
        if (!c.deviceId.empty()) std::ofstream(data.File("DeviceId.txt"), std::ios::binary) << c.deviceId;
        if (!c.storedName.empty())
            std::ofstream(data.File("EngineSettings.json"), std::ios::binary) << "{\"Name\": \"" << c.storedName << "\"}";
        LogCapture log(LogCapture::Keep::WarningsAndErrors);
        server.ClearRequests();
        StartAtGameOver(100, false, 8, data.path());
        EXPECT_TRUE(log.Contains(Log::Level::Warning, c.warning));
        OpenLeaderBoard();
        EXPECT_TRUE(Board()["panel"]) << "the server took the request";
        const auto sent = Requests("addcol");
        ASSERT_EQ(sent.size(), 1u);
        const std::string device = sent[0]["params"]["device_id"];
        EXPECT_EQ(device.size(), 32u);
        EXPECT_EQ(device, DeviceId::Get());
        EXPECT_EQ(ReadFile(data.File("DeviceId.txt")), device) << "the new id is kept";
        EXPECT_TRUE(Data::namePlayer.starts_with("Player")) << "a missing name is made afresh";
        EXPECT_EQ(sent[0]["params"]["player_name"], Data::namePlayer);
        game.reset();
    }
}

TEST_F(LeaderBoardTest, AScreenThatOpensUnderTheLeaderBoardKeepsItsTurn) {
    // The new-best screen opens 2.5 s after the game-over screen, also when the leaderboard was
    // opened over the game-over screen in the meantime: it goes under the leaderboard. Each step
    // is a press or the back key; after it, the pop-up id and the screens on show.
    struct Step {
        const char* action;  ///< rank, reply, newBest, close, back, notiOk, rename, hsClose, replay
        int id;
        const char* shown;   ///< of G (game over), H (new best), L (leaderboard): those open
    };
    const struct {
        const char* name;
        bool fails;  ///< the server answers 500: the no-connection notice
        std::vector<Step> steps;
    } cases[] = {
        {"closed while loading, before the new best", false,
         {{"rank", 3, "GL"}, {"back", 2, "G"}, {"newBest", 10, "GH"}, {"hsClose", 2, "G"}, {"replay", 0, ""}}},
        {"the new best under the panel, closed by its button", false,
         {{"rank", 3, "GL"}, {"reply", 3, "GL"}, {"newBest", 3, "GHL"}, {"close", 10, "GH"}, {"hsClose", 2, "G"}, {"replay", 0, ""}}},
        {"the new best under the panel, back key all the way", false,
         {{"rank", 3, "GL"}, {"reply", 3, "GL"}, {"newBest", 3, "GHL"}, {"back", 10, "GH"}, {"back", 2, "G"}, {"back", 0, ""}}},
        {"the new best under the rename controls", false,
         {{"rank", 3, "GL"}, {"reply", 3, "GL"}, {"rename", 5, "GL"}, {"newBest", 5, "GHL"}, {"back", 3, "GHL"},
          {"back", 10, "GH"}, {"back", 2, "G"}}},
        {"the new best under the notice", true,
         {{"rank", 3, "GL"}, {"reply", 4, "GL"}, {"newBest", 4, "GHL"}, {"notiOk", 10, "GH"}, {"hsClose", 2, "G"}, {"replay", 0, ""}}},
        {"opened again after the new best went under it", false,
         {{"rank", 3, "GL"}, {"reply", 3, "GL"}, {"newBest", 3, "GHL"}, {"close", 10, "GH"}, {"back", 2, "G"},
          {"rank", 3, "GL"}, {"reply", 3, "GL"}, {"close", 2, "G"}, {"replay", 0, ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.Write("status.txt", c.fails ? "500" : "");
        game.reset();
        Data::countView = 0;
        Options o;
        o.mode = 8;
        game = std::make_unique<TestGame>(o);
        game->Advance(Manager::LoadDelay(8) + 0.6);
        StartEnd();  // 40 points over a best of 0: a new best
        ASSERT_TRUE(game->AdvanceUntil([] { return GameOver::instance->IsOpen(); }));
        game->Advance(0.45);
        for (const Step& step : c.steps) {
            const std::string action = step.action;
            SCOPED_TRACE(action);
            if (action == "rank") Press("GameOverRank");
            else if (action == "reply") ASSERT_TRUE(game->AdvanceUntil([] { return Board()["requests"] == 0; }));
            else if (action == "newBest") ASSERT_TRUE(game->AdvanceUntil([] { return HighScore::instance->IsOpen(); }, 10));
            else if (action == "close") Press("LeaderBoardClose");
            else if (action == "back") game->Key(KeyCode::Escape);
            else if (action == "notiOk") Press("LeaderBoardNotiClose");
            else if (action == "rename") Press("renameButton");
            else if (action == "hsClose") Press("HighScoreClose");
            else if (action == "replay") Press("GameOverReplay");
            game->Advance(0.45);  // the pops take 0.4 s
            CloseAd();  // closing the new-best screen may show an interstitial
            EXPECT_EQ(Data::idPopup, step.id);
            std::string shown;
            if (GameOver::instance->IsOpen()) shown += "G";
            if (HighScore::instance->IsOpen()) shown += "H";
            if (Board()["open"]) shown += "L";
            EXPECT_EQ(shown, step.shown);
        }
        // Whatever the order, the game is back in play with nothing over it: the back key
        // opens the settings, as it does in play.
        if (Data::idPopup == 0) {
            game->Advance(2);
            game->Key(KeyCode::Escape);
            EXPECT_EQ(Data::idPopup, 1);
        }
    }
}

TEST_F(LeaderBoardTest, OurServerGivesNoModeABestPlayedInAnother) {
    // The real polygem-scores with one data folder for the game: 5000 submitted in classic
    // 10 × 10, then the classic 8 × 8 board opened with a best of 200.
    TempDir data;
    OurScoreServer server;
    ASSERT_TRUE(server.Listening()) << server.Printed();
    {
        setenv("POLYGEM_SERVER_BASE_URL", server.BaseUrl().c_str(), 1);
        setenv("POLYGEM_SERVER_CA_FILE", server.CaFile().c_str(), 1);
        StartAtGameOver(5000, false, 10, data.path());
        OpenLeaderBoard();
        ASSERT_TRUE(Board()["panel"]);
        EXPECT_EQ(Board()["rows"].back()["score"], "5000");

        StartAtGameOver(200, false, 8, data.path());
        OpenLeaderBoard();
        ASSERT_TRUE(Board()["panel"]);
        EXPECT_EQ(Board()["title"], "title_classic8");
        EXPECT_EQ(Board()["rows"].back()["score"], "200") << "the own row shows this mode's best";
        EXPECT_EQ(PlayerPrefs::GetInt("BEST0808"), 200);
        EXPECT_EQ(PlayerPrefs::GetInt("BEST"), 5000);
        game->Advance(2.1);
        EXPECT_EQ(GamePlayUI::instance->txtBest->text, "200");
    }
}

}  // namespace
