// A headless script of the real game against the real score server on loopback: game time waits
// for the network while a request is in flight, and runs as fast as it can otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/LogCapture.h"
#include "support/OurScoreServer.h"
#include "support/ScoreTestServer.h"
#include "support/TestCertificates.h"
#include "support/TestGame.h"

namespace {

nlohmann::json Board(const std::string& dumpFile) {
    std::ifstream in(dumpFile);
    const nlohmann::json dump = nlohmann::json::parse(in, nullptr, false);
    return dump.is_object() ? dump["leaderboard"] : nlohmann::json();
}

/// Plays the script that opens the leaderboard from the settings pop-up against the server at
/// `baseUrl`, and checks that the script saw the reply and the rows.
void OpenTheLeaderBoardAgainst(const std::string& baseUrl, const std::string& caFile) {
    setenv("POLYGEM_SERVER_BASE_URL", baseUrl.c_str(), 1);
    setenv("POLYGEM_SERVER_CA_FILE", caFile.c_str(), 1);
    setenv("POLYGEM_SERVER_KEY", ScoreTestServer::KEY, 1);
    TempDir dir;
    // 20 s of play with no request first: that part runs far faster than real time.
    std::ofstream(dir.File("s.txt")) << "wait 20\npress ButtonSetting\nwait 1\npress RankButton\ndump " << dir.File("asked.json")
                                     << "\nuntil leaderboard.loading false 12\nwait 1\ndump " << dir.File("answered.json") << "\n";
    Options o;
    o.mode = 10;
    o.script = dir.File("s.txt");
    const auto start = std::chrono::steady_clock::now();
    {
        LogCapture quiet;
        TestGame game(o);
        ASSERT_TRUE(game.game().Ok());
        EXPECT_EQ(game.game().Run(), 0) << "the reply came within the script's 12 s";
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(wall, 15) << "the 20 s without a request did not wait for real time";
    for (const char* name : {"POLYGEM_SERVER_BASE_URL", "POLYGEM_SERVER_CA_FILE", "POLYGEM_SERVER_KEY"}) unsetenv(name);

    const nlohmann::json asked = Board(dir.File("asked.json")), answered = Board(dir.File("answered.json"));
    EXPECT_EQ(asked["loading"], true);
    EXPECT_EQ(asked["requests"], 1);
    EXPECT_EQ(answered["loading"], false);
    EXPECT_EQ(answered["requests"], 0);
    EXPECT_EQ(answered["panel"], true) << answered.dump();
    EXPECT_EQ(answered["notice"], false);
    ASSERT_TRUE(answered["rows"].is_array());
    EXPECT_FALSE(answered["rows"].empty()) << "the server's rows are shown";
}

TEST(HeadlessNetwork, AScriptWaitsForTheLeaderboardsReplyFromOurScoreServer) {
    OurScoreServer server;
    ASSERT_TRUE(server.Listening()) << server.Printed();
    OpenTheLeaderBoardAgainst(server.BaseUrl(), server.CaFile());
}

TEST(HeadlessNetwork, AScriptWaitsForAReplyThatTakesSeconds) {
    // Slower than a whole headless run of the script without the wait.
    ScoreTestServer server;
    if (!server.skipReason().empty()) GTEST_SKIP() << server.skipReason();
    server.Write("delay.txt", "2");
    OpenTheLeaderBoardAgainst(server.BaseUrl(), server.CaFile());
}

}  // namespace
