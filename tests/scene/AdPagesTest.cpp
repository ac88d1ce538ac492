// What the stand-in advertisements show, in a headless run of the real game where the built-in
// player meets them as a player does: the revive video, then the interstitial of a later game over.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/LogCapture.h"
#include "support/TestGame.h"

namespace {

nlohmann::json AdsIn(const std::string& dumpFile) {
    std::ifstream in(dumpFile);
    const nlohmann::json dump = nlohmann::json::parse(in, nullptr, false);
    return dump.is_object() ? dump["ads"] : nlohmann::json();
}

TEST(AdPages, ShowThemselvesAsSamplesAndTheVideoCountsDownToItsReward) {
    const char* const SAMPLE = "Sample advertisement\nPolygem";
    const struct {
        const char* rewardSeconds;  ///< ads.rewardSeconds from the environment; nullptr: the build's
        double reward;              ///< seconds into the video when the reward is sent
    } cases[] = {{nullptr, 6.5}, {"10", 10}, {"2", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reward);
        if (c.rewardSeconds) setenv("POLYGEM_ADS_REWARD_SECONDS", c.rewardSeconds, 1);
        TempDir dir;
        // Dumps as the video opens, 1.5 s in, just before and just after the reward, then at the
        // next interstitial.
        std::ofstream(dir.File("s.txt")) << "until ads.videoOpen true 1200\ndump " << dir.File("0.json") << "\nwait 1.5\ndump "
                                         << dir.File("1.json") << "\nwait " << c.reward - 1.5 - 0.1 << "\ndump "
                                         << dir.File("2.json") << "\nwait 0.2\ndump " << dir.File("3.json")
                                         << "\nuntil ads.interstitialOpen true 1200\ndump " << dir.File("4.json") << "\n";
        Options o;
        o.mode = 8;
        o.seed = 3;
        o.autoplay = true;
        o.script = dir.File("s.txt");
        {
            LogCapture quiet;
            TestGame game(o);
            ASSERT_TRUE(game.game().Ok());
            EXPECT_EQ(game.game().Run(), 0);
            EXPECT_TRUE(quiet.Has(Log::Level::Info, "hhh HandleRewardBasedVideoRewarded event received for 1 Revive"));
        }
        unsetenv("POLYGEM_ADS_REWARD_SECONDS");
        auto inS = [](double s) { return "Reward in " + std::to_string(static_cast<int>(std::ceil(s - 1e-3))) + " s"; };
        const std::string earned = "Reward earned - close the video";
        const nlohmann::json at[] = {AdsIn(dir.File("0.json")), AdsIn(dir.File("1.json")), AdsIn(dir.File("2.json")),
                                     AdsIn(dir.File("3.json"))};
        for (const auto& ads : at) EXPECT_EQ(ads["pageTitle"], SAMPLE);
        EXPECT_EQ(at[0]["pageCountdown"], inS(c.reward));
        EXPECT_EQ(at[1]["pageCountdown"], c.reward > 1.5 ? inS(c.reward - 1.5) : earned);
        EXPECT_EQ(at[2]["pageCountdown"], inS(0.1));
        EXPECT_EQ(at[3]["pageCountdown"], earned);
        const nlohmann::json last = AdsIn(dir.File("4.json"));
        EXPECT_EQ(last["interstitialOpen"], true);
        EXPECT_EQ(last["pageTitle"], SAMPLE);
        EXPECT_EQ(last["pageCountdown"], "");
    }
}

}  // namespace
