// A headless script sends the game to the background: game time stands still there (the timed
// clock, tweens, delayed calls), the music pauses, and both go on after the foreground returns.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/LogCapture.h"
#include "support/TestGame.h"

namespace {

// Parsing with exceptions off turns a missing or malformed dump into a discarded value instead of
// a throw. Callers check is_object() before indexing the result.
nlohmann::json Read(const std::string& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in, nullptr, false);
}

TEST(Background, AScriptsBackgroundStopsGameTimeAndTheMusicUntilTheForeground) {
    TempDir dir;
    // The four seconds after the tip closes let the clock tick, so the first dump holds a running
    // value to compare with.
    std::ofstream(dir.File("s.txt")) << "until popup tip 3\npress TipClose\nwait 4\ndump " << dir.File("before.json") << "\n"
                                     << "background\nwait 10\ndump " << dir.File("away.json") << "\n"
                                     << "foreground\nwait 3\ndump " << dir.File("back.json") << "\n";
    Options o;
    o.mode = 9;
    o.script = dir.File("s.txt");
    TestGame game(o);
    ASSERT_TRUE(game.game().Ok());
    EXPECT_EQ(game.game().Run(), 0);
    const nlohmann::json before = Read(dir.File("before.json")), away = Read(dir.File("away.json")),
                         back = Read(dir.File("back.json"));
    ASSERT_TRUE(before.is_object() && away.is_object() && back.is_object());
    ASSERT_EQ(before["clock"]["state"], "running");
    const double seconds = before["clock"]["countTimeLeft"];
    EXPECT_LT(seconds, 120) << "the clock had begun to tick";
    EXPECT_EQ(away["clock"]["countTimeLeft"], seconds) << "ten seconds away cost no time";
    // Exact equality, with no tolerance: a single frame of game time spent in the background would
    // fail it.
    EXPECT_EQ(away["time"], before["time"]) << "game time stood still";
    EXPECT_EQ(before["music"], "bg");
    EXPECT_EQ(away["music"], nullptr) << "the music pauses in the background";
    EXPECT_EQ(back["music"], "bg") << "and goes on after";
    EXPECT_LT(back["clock"]["countTimeLeft"].get<double>(), seconds) << "the clock runs again";
    // The script waits 3 s after the foreground returns, so a clock left at 118 should read about
    // 115, above the limit of 114. Had the ten seconds away been charged as well, it would read
    // about 105.
    EXPECT_GT(back["clock"]["countTimeLeft"].get<double>(), seconds - 4);
}

TEST(Background, APieceHeldAsTheGameLeavesIsLetGoAndNoLongerFollowsThePointer) {
    // The finger lifts while the window is away (minimised), so the release never reaches it.
    TempDir dir;
    // The script presses at the tray's height and drags up to -2.5, but never sends a release, so
    // only the trip to the background can end the drag. The later move to 3 -3 would pull along a
    // piece still held.
    std::ofstream(dir.File("s.txt")) << "wait 3\ndown 0 -4.04\nmove 0 -3.5\nmove 0 -3\nmove 0 -2.5\nwait 0.3\ndump "
                                     << dir.File("held.json") << "\nbackground\nwait 1\nforeground\nwait 1\n"
                                     << "move 3 -3\nwait 0.5\ndump " << dir.File("back.json") << "\n";
    Options o;
    o.mode = 8;
    o.seed = 5;
    o.script = dir.File("s.txt");
    TestGame game(o);
    ASSERT_TRUE(game.game().Ok());
    EXPECT_EQ(game.game().Run(), 0);
    const nlohmann::json held = Read(dir.File("held.json")), back = Read(dir.File("back.json"));
    ASSERT_TRUE(held.is_object() && back.is_object());
    bool lifted = false;
    // Pieces at rest have scale 0.4, so anything above 0.5 is lifted. Without this check the test
    // could pass with no drag ever begun.
    for (const auto& block : held["blocks"]) lifted = lifted || block["scale"].get<double>() > 0.5;
    ASSERT_TRUE(lifted) << "the middle piece was up under the finger";
    for (const auto& block : back["blocks"]) {
        EXPECT_NEAR(block["scale"].get<double>(), 0.4, 1e-3) << "every piece rests in the tray, none in the air";
        // A piece still following the pointer would sit well above this resting height.
        EXPECT_NEAR(block["position"][1].get<double>(), -4.04, 1e-3) << "nothing follows the hovering pointer";
    }
}

}  // namespace
