// The leaderboard against a real HTTPS score server on loopback: opening it from the game-over
// screen, its rows, the best-score repair, failures and hostile replies, the advertisement
// pacing, renaming and the name update, the back key and certificate checks.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>
#include <regex>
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
#include "screens/LeaderBoard.h"
#include "store/PlayerPrefs.h"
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
    /// Starts mode 8 with `best` stored as its best score and plays to the game-over screen of a
    /// game worth 40 points; with `withAds`, first waits until an interstitial has loaded.
    void StartAtGameOver(int best = 0, bool withAds = false) {
        Options o;
        o.mode = 8;
        game.reset();  // one game at a time
        Data::countView = 0;  // a new run of the app
        game = std::make_unique<TestGame>(o);
        if (best > 0) {
            PlayerPrefs::SetInt("BEST0808", best);
            PlayerPrefs::Flush();
        }
        game->Advance(withAds ? ADS_LOADED : Manager::LoadDelay(8) + 0.6);
        EndGame();
    }
    /// Ends the running game and waits for its game-over screen.
    void EndGame() {
        Manager* m = Manager::instance;
        m->SetScore(40);
        m->SetTxtEnd(true, true);
        m->GameOverFunction();
        game->Advance(3.2);
        ASSERT_EQ(Data::idPopup, 2);
        CloseAd();  // the end of a game may show an interstitial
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
    const struct {
        int local, server, after;
    } cases[] = {{0, 500, 500}, {800, 500, 800}, {500, 500, 500}};
    for (const auto& c : cases) {
        SCOPED_TRACE("local " + std::to_string(c.local) + ", server " + std::to_string(c.server));
        server.Write("reply.json", R"({"score":)" + std::to_string(c.server) +
                                       R"(,"current_position":7,"avt":0,"pre_player":[],"idplayer":"x"})");
        StartAtGameOver(c.local);
        OpenLeaderBoard();
        EXPECT_EQ(Board()["rows"].back()["score"], std::to_string(c.server));
        EXPECT_EQ(PlayerPrefs::GetInt("BEST0808"), c.after);
        EXPECT_EQ(Manager::instance->bestScore, c.after);
        game->Advance(2.1);  // the header counts to the new best
        EXPECT_EQ(GamePlayUI::instance->txtBest->text, std::to_string(c.after));
        const bool written = ReadFile(game->dataDir() + "/PlayerPrefs.txt").find("BEST0808 : 500 :") != std::string::npos;
        EXPECT_EQ(written, c.after == 500) << "a server best is on disk at once";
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
    TempDir data;
    setenv("POLYGEM_SCORES_KEY", ScoreTestServer::KEY, 1);
    std::string printed;
    const pid_t pid = TestCertificates::SpawnAndReadUntil(
        {POLYGEM_SCORES_BINARY, "--data-dir", data.path(), "--host", "127.0.0.1", "--port", "0"}, "listening on", printed);
    unsetenv("POLYGEM_SCORES_KEY");
    std::smatch address;
    const bool listening = std::regex_search(printed, address, std::regex("listening on (https://127\\.0\\.0\\.1:[0-9]+/)"));
    if (listening) {
        setenv("POLYGEM_SERVER_BASE_URL", address[1].str().c_str(), 1);
        setenv("POLYGEM_SERVER_CA_FILE", (data.path() + "/certs/ca.pem").c_str(), 1);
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
    if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    ASSERT_TRUE(listening) << printed;
}

TEST_F(LeaderBoardTest, AReplyThatArrivesInTheNextSceneStillRepairsTheBestAndOpensNothing) {
    server.Write("delay.txt", "1.5");
    server.Write("reply.json", R"({"score":500,"current_position":1,"pre_player":[],"idplayer":"x"})");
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

}  // namespace
