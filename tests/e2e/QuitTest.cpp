// Every orderly way out of the real binary saves the unfinished game, headless and in a window
// under Xvfb: the next start resumes exactly the board, the tray and the score left behind.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/Desktop.h"
#include "support/TestGame.h"

namespace {

enum class Way { Sigterm, Sigint, WindowClose, ScriptQuit };

struct QuitCase {
    const char* name;
    bool window;
    Way way;
};

void PrintTo(const QuitCase& c, std::ostream* os) { *os << c.name; }

nlohmann::json ReadJson(const std::string& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in, nullptr, false);
}

class QuitSaves : public ::testing::TestWithParam<QuitCase> {};

TEST_P(QuitSaves, TheNextStartResumesTheExactGame) {
    const QuitCase& c = GetParam();
    if (c.window && (!Have("Xvfb") || !Have("xdotool"))) GTEST_SKIP() << "Xvfb or xdotool missing";
    TempDir dir;
    VirtualDisplay* display = nullptr;
    std::unique_ptr<VirtualDisplay> ownDisplay;
    if (c.window) {
        ownDisplay = std::make_unique<VirtualDisplay>();
        display = ownDisplay.get();
        if (c.way == Way::WindowClose && !display->StartWindowManager()) GTEST_SKIP() << "openbox or wmctrl missing";
    }
    // Place the first waiting piece in the middle of the empty board, note the state, then stay.
    std::ofstream(dir.File("first.txt")) << "wait 4\ndrag -2.2 -4.04 0 0.3 0.6\nwait 1.5\ndump " << dir.File("before.json")
                                         << (c.way == Way::ScriptQuit ? "\nquit\n" : "\nwait 1000000\n");
    std::ofstream(dir.File("second.txt")) << "wait 4\ndump " << dir.File("after.json") << "\nquit\n";
    const std::string game = std::string(POLYGEM_BINARY) + " --verbose --mode 8 --data-dir " + dir.path();
    // The GL driver of a window leaves allocations in libraries it unloads, which the leak
    // checker can no longer name; the headless runs keep the leak check of our own code.
    const std::string env =
        c.window ? display->Env() + "SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 " : std::string();

    Child first(env + game + (c.window ? "" : " --headless") + " --seed 5 --script " + dir.File("first.txt") + " >" +
                dir.File("first.log") + " 2>&1");
    for (int i = 0; i < 400 && !std::ifstream(dir.File("before.json")); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(std::ifstream(dir.File("before.json"))) << Capture("tail -20 " + dir.File("first.log"));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    switch (c.way) {
        case Way::Sigterm: first.Signal(SIGTERM); break;
        case Way::Sigint: first.Signal(SIGINT); break;
        case Way::WindowClose:
            ASSERT_EQ(std::system((display->Env() + "wmctrl -c Polygem").c_str()), 0);
            break;
        case Way::ScriptQuit: break;
    }
    EXPECT_EQ(first.Wait(30), 0) << Capture("tail -20 " + dir.File("first.log"));
    EXPECT_NE(Capture("cat " + dir.File("first.log")).find("the game goes to the background"), std::string::npos);

    // Another seed: only the saved game can bring back the same board and tray.
    Child second(std::string(POLYGEM_BINARY) + " --headless --mode 8 --seed 9 --data-dir " + dir.path() + " --script " +
                 dir.File("second.txt") + " >" + dir.File("second.log") + " 2>&1");
    ASSERT_EQ(second.Wait(120), 0) << Capture("tail -20 " + dir.File("second.log"));
    const nlohmann::json before = ReadJson(dir.File("before.json")), after = ReadJson(dir.File("after.json"));
    ASSERT_FALSE(before.is_discarded() || after.is_discarded());
    EXPECT_GT(before["score"].get<int>(), 0) << "a piece was placed";
    for (const char* part : {"score", "board", "blocks"}) EXPECT_EQ(after[part], before[part]) << part;
}

INSTANTIATE_TEST_SUITE_P(Ways, QuitSaves,
                         ::testing::Values(QuitCase{"HeadlessSigterm", false, Way::Sigterm},
                                           QuitCase{"HeadlessSigint", false, Way::Sigint},
                                           QuitCase{"HeadlessScriptQuit", false, Way::ScriptQuit},
                                           QuitCase{"WindowSigterm", true, Way::Sigterm},
                                           QuitCase{"WindowClosedByTheWindowManager", true, Way::WindowClose}),
                         [](const ::testing::TestParamInfo<QuitCase>& info) { return std::string(info.param.name); });

}  // namespace
