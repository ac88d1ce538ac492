// The script runner in a headless run of the real game: a run ends with its script, but only
// once the script's last command has run its course.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/core/Time.h"
#include "support/LogCapture.h"
#include "support/TestGame.h"

namespace {

TEST(ScriptRun, AHeadlessRunEndsWhenTheLastCommandHasRunItsCourse) {
    struct Case {
        const char* script;
        double seconds;  ///< Game time at the end of the run, within a few frames.
        int exitCode;
    };
    const Case cases[] = {
        {"wait 3\n", 3.0, 0},
        {"wait 1\nwait 2\n", 3.0, 0},
        {"until frame 30 5\n", 0.5, 0},         // met after half a second
        {"until scene Nowhere 2\n", 2.0, 2},    // never met: the run waits it out, then fails
        {"wait 0.5\nquit\nwait 100\n", 0.5, 0},  // quit ends the run at once
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        TempDir dir;
        std::ofstream(dir.File("s.txt")) << c.script;
        Options o;
        o.scene = "Start";
        o.script = dir.File("s.txt");
        LogCapture quiet;
        TestGame game(o);
        ASSERT_TRUE(game.game().Ok());
        EXPECT_EQ(game.game().Run(), c.exitCode);
        EXPECT_NEAR(Time::time(), c.seconds, 3.0 / 60);
    }
}

}  // namespace
