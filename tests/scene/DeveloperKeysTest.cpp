// The developer keys (T: the board as a tutorial level, P: the tip, X: the game-over screen as
// after a new best) in a headless script of the real game: live only in a run started with --dev
// or POLYGEM_DEV=1.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/LogCapture.h"
#include "support/TestGame.h"

namespace {

std::string PopupIn(const std::string& dumpFile) {
    std::ifstream in(dumpFile);
    const nlohmann::json dump = nlohmann::json::parse(in, nullptr, false);
    return dump.is_object() && dump["popup"].is_string() ? dump["popup"].get<std::string>() : "(no dump)";
}

TEST(DeveloperKeys, AreLiveOnlyInADevelopmentRun) {
    const struct {
        bool flag;        ///< --dev
        const char* env;  ///< POLYGEM_DEV, or nullptr for none
        bool live;
    } runs[] = {{false, nullptr, false}, {true, nullptr, true}, {false, "1", true}, {false, "0", false}};
    const struct {
        const char* key;
        const char* popup;  ///< The pop-up it opens when live, `seconds` later.
        double seconds;
        bool writesLevel;
    } keys[] = {{"T", "none", 0.5, true},
                {"P", "tip", 0.5, false},
                {"X", "highScore", 3, false}};  // the game-over screen as after a new best, then its best-score screen
    for (const auto& r : runs) {
        for (const auto& k : keys) {
            SCOPED_TRACE(std::string("key ") + k.key + ", --dev " + (r.flag ? "given" : "absent") +
                         ", POLYGEM_DEV=" + (r.env ? r.env : "(unset)"));
            if (r.env) setenv("POLYGEM_DEV", r.env, 1);
            TempDir dir;
            std::ofstream(dir.File("s.txt")) << "wait 3\nkey " << k.key << "\nwait " << k.seconds << "\ndump " << dir.File("state.json") << "\n";
            Options o;
            o.mode = 10;
            o.dev = r.flag;
            o.script = dir.File("s.txt");
            {
                LogCapture quiet;
                TestGame game(o);
                ASSERT_TRUE(game.game().Ok());
                EXPECT_EQ(game.game().Run(), 0);
                EXPECT_EQ(std::filesystem::exists(game.dataDir() + "/help_start_3.json"), r.live && k.writesLevel);
            }
            unsetenv("POLYGEM_DEV");
            EXPECT_EQ(PopupIn(dir.File("state.json")), r.live ? k.popup : "none");
        }
    }
}

TEST(DeveloperKeys, ReplayAfterTheGameOverScreenOfXDealsAFreshTrayOfThree) {
    // X opens the screen in the middle of a game, with the tray still full.
    TempDir dir;
    std::ofstream(dir.File("s.txt")) << "wait 3\nkey X\nuntil popup highScore 10\nwait 3.5\npress HighScoreClose\n"
                                     << "until ads.interstitialOpen true 10\nwait 0.5\npress AdClose\nwait 1\n"
                                     << "press GameOverReplay\nwait 3\ndump " << dir.File("state.json") << "\n";
    Options o;
    o.mode = 8;
    o.dev = true;
    o.script = dir.File("s.txt");
    TestGame game(o);
    ASSERT_TRUE(game.game().Ok());
    EXPECT_EQ(game.game().Run(), 0);
    std::ifstream in(dir.File("state.json"));
    const nlohmann::json dump = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(dump.is_object());
    EXPECT_EQ(dump["popup"], "none");
    ASSERT_EQ(dump["blocks"].size(), 3u) << "one piece in each slot, none left over from before";
    for (int slot = 0; slot < 3; ++slot) EXPECT_EQ(dump["blocks"][slot]["idPosInBot"], slot);
}

}  // namespace
