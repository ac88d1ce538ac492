// The real binary in a real window under Xvfb, driven with xdotool and checked on screenshots;
// and headless runs of the binary itself.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/sdl/SdlImage.h"
#include "support/Desktop.h"
#include "support/TestGame.h"

namespace {

// Judges the running game from the outside only: the window's shape, the colours in a screenshot,
// the icon property and the log. Each step needs the window id that FindGameWindow gives, so an
// empty id ends the test at once.
TEST(EndToEnd, WindowOpensAt9by16AndShowsTheMenu) {
    if (!Have("Xvfb") || !Have("xdotool") || !Have("import")) GTEST_SKIP() << "Xvfb, xdotool or ImageMagick missing";
    VirtualDisplay display;
    TempDir dir;
    // The OpenGL renderer a GPU gets (here Mesa's software one: Xvfb alone would get SDL's own).
    const std::string env = "DISPLAY=" + display.name + " SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=opengl ";
    // The trailing & lets the shell return while the game runs on, so the 0 checked below says
    // only that the launch was accepted. A game that dies early shows up as a missing window
    // instead.
    const std::string game = env + POLYGEM_BINARY + std::string(" --data-dir ") + dir.path() + " --scene Menu --seconds 8 >" +
                             dir.File("game.log") + " 2>&1 &";
    ASSERT_EQ(std::system(game.c_str()), 0);

    const std::string window = FindGameWindow(env);
    ASSERT_FALSE(window.empty()) << "no window named Polygem";
    std::this_thread::sleep_for(std::chrono::seconds(4));  // the menu has come in

    const auto [width, height] = WindowSize(env, window);
    ASSERT_GT(width, 0);
    // A ratio of 16/9 is about 1.778, which 450x800 meets exactly. The tolerance of 0.02 leaves
    // room for sizes rounded to whole pixels.
    EXPECT_NEAR(static_cast<double>(height) / width, 16.0 / 9.0, 0.02) << width << "x" << height;

    const std::string png = dir.File("window.png");
    ASSERT_EQ(std::system((env + "import -window " + window + " " + png + " 2>/dev/null").c_str()), 0);
    auto shot = SdlImage::Load(png);
    ASSERT_TRUE(shot);
    // Count strongly coloured pixels: the title, the mascot and the buttons. A blank or black
    // window has none.
    int saturated = 0;
    // Each pixel takes four bytes, of which the first three are read as colour. The i + 3 bound
    // keeps the loop inside the buffer and gives no pass at all for an empty image.
    for (size_t i = 0; i + 3 < shot->pixels.size(); i += 4) {
        const int r = shot->pixels[i], g = shot->pixels[i + 1], b = shot->pixels[i + 2];
        const int hi = std::max({r, g, b}), lo = std::min({r, g, b});
        // The comparison adds 1 or 0. A pixel of (255, 120, 40) counts, with a maximum of 255 and
        // a spread of 215; white has a spread of 0 and a dark (100, 0, 0) is under the brightness
        // limit, so neither counts.
        saturated += hi > 150 && hi - lo > 90;
    }
    // One twentieth of the area must be coloured: for a 450x800 window that is more than 18000 of
    // 360000 pixels.
    EXPECT_GT(saturated, shot->width * shot->height / 20) << "the menu is on screen";

    // The window carries the game's icon (xprop shows its size, then draws it).
    if (Have("xprop")) {
        // xprop prints the size before the drawing, so the first 200 bytes are enough and the long
        // picture stays out of a failure message.
        const std::string icon = Capture(env + "xprop -id " + window + " _NET_WM_ICON | head -c 200");
        EXPECT_NE(icon.find("Icon (128 x 128)"), std::string::npos) << icon;
    }

    // Resizing refits; the game keeps running.
    std::system((env + "xdotool windowsize " + window + " 450 900").c_str());
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    std::ifstream log(dir.File("game.log"));
    // rfind with position 0 can match only at the start of the line, so it returns 0 for a line
    // that begins with "E " and npos for one that has those letters further in.
    for (std::string line; std::getline(log, line);) EXPECT_NE(line.rfind("E ", 0), 0u) << line;
    // The pattern holds this test's own data folder, so other running copies of the game are left
    // alone. The -- is needed because the pattern itself begins with dashes.
    std::system(("pkill -f -- '--data-dir " + dir.path() + "'").c_str());
}

/// The dump value at a dotted path in a state file the game keeps rewriting; null while unreadable.
nlohmann::json DumpValue(const std::string& file, const std::string& path) {
    std::ifstream in(file);
    // The false turns off exceptions: a missing or half-written file gives a discarded value,
    // which becomes null, and a polling caller simply tries again.
    nlohmann::json v = nlohmann::json::parse(in, nullptr, false);
    if (v.is_discarded()) return nullptr;
    std::istringstream parts(path);
    // "tutorial.countHelp" takes two passes, first into the object "tutorial", then to its member
    // "countHelp". A step that is absent, or that would go into something other than an object,
    // ends in null.
    for (std::string part; std::getline(parts, part, '.');) {
        if (!v.is_object() || !v.contains(part)) return nullptr;
        // The assignment takes its argument by value, so the child is copied before the parent
        // that holds it is released.
        v = v[part];
    }
    return v;
}

// One process is taken through the whole route, so each step starts from the state the step before
// it left. Input goes in through xdotool and results come back through the state file, which is
// why the checks poll.
TEST(EndToEnd, AWindowGoesFromTheStartThroughTheSettingsHomeAndTheMenuToAQuit) {
    if (!Have("Xvfb") || !Have("xdotool")) GTEST_SKIP() << "Xvfb or xdotool missing";
    VirtualDisplay display;
    TempDir dir;
    // The game rewrites its state every quarter second for the test to read, and gives up after
    // a minute should the test lose it.
    std::ofstream script(dir.File("dumps.txt"));
    // 160 waits of 0.25 s keep the state file fresh for about 40 s of script; the steps below have
    // to be done by then.
    for (int i = 0; i < 160; ++i) script << "wait 0.25\ndump " << dir.File("state.json") << "\n";
    script.close();
    const std::string env = "DISPLAY=" + display.name + " SDL_AUDIODRIVER=dummy ";
    // The window's system libraries leave a few bytes at exit that the leak check would turn
    // into the exit code; the game's own shutdown is what this checks.
    Child game("ASAN_OPTIONS=detect_leaks=0 " + env + POLYGEM_BINARY + " --seconds 60 --data-dir " + dir.path() +
               " --script " + dir.File("dumps.txt") + " 2>" + dir.File("err.txt"));
    const std::string window = FindGameWindow(env);
    ASSERT_FALSE(window.empty()) << "no window named Polygem";
    const std::pair<int, int> size = WindowSize(env, window);
    // Plain ints rather than a structured binding, because the click lambda captures them and
    // C++17 does not allow a binding to be captured.
    const int width = size.first, height = size.second;
    ASSERT_GT(width, 0);
    const std::string state = dir.File("state.json");
    // Waits up to `seconds` for the value at `path`.
    auto reaches = [&](const std::string& path, const nlohmann::json& value, double seconds) {
        // Only the sleeps are counted, so the real wait can be a little longer than `seconds`. A
        // limit of 1 gives about ten polls.
        for (double t = 0; t < seconds; t += 0.1) {
            if (DumpValue(state, path) == value) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    };
    // A click of the real mouse at a point of the 720 × 1280 design.
    auto click = [&](int x, int y) {
        // Multiplying before dividing keeps the precision in whole numbers: x = 655 in a window
        // 450 wide gives 655 * 450 / 720 = 409. The size was measured once, so this holds only
        // while the window is not resized.
        std::system((env + "xdotool mousemove --window " + window + " " + std::to_string(x * width / 720) + " " +
                     std::to_string(y * height / 1280) + " click 1")
                        .c_str());
    };
    auto key = [&](const char* name) { std::system((env + "xdotool key --window " + window + " " + name).c_str()); };

    ASSERT_TRUE(reaches("scene", "GamePlay", 8)) << "the start scene opens a game";
    std::this_thread::sleep_for(std::chrono::seconds(3));  // the intro
    EXPECT_EQ(DumpValue(state, "mode"), 10);
    EXPECT_EQ(DumpValue(state, "music"), "bg");
    // The window's own key events play: a piece picked from the tray, walked and dropped.
    key("2");
    key("Left");
    key("space");
    EXPECT_TRUE(reaches("tutorial.countHelp", 4, 1));
    bool scored = false;
    for (double t = 0; t < 3 && !scored; t += 0.1) {
        scored = DumpValue(state, "score").is_number() && DumpValue(state, "score").get<int>() > 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(scored) << "the keyboard's piece was placed";
    click(655, 68);  // the header's gear
    EXPECT_TRUE(reaches("popup", "settings", 3));
    key("Escape");
    EXPECT_TRUE(reaches("popup", "none", 3)) << "the back key resumes";
    key("Escape");
    EXPECT_TRUE(reaches("popup", "settings", 3)) << "the back key opens the settings";
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    click(232, 781);  // Home
    EXPECT_TRUE(reaches("scene", "Menu", 4));
    // The scene's name alone is not enough to go on: the menu's entries and its back key are tried
    // only once this flag is set.
    EXPECT_TRUE(reaches("menu.isEndEffect", true, 4));
    EXPECT_EQ(DumpValue(state, "menu.modes"), nlohmann::json::array({8})) << "the tutorial was never finished";
    key("Escape");  // the settings' id is still set: this press only clears it
    EXPECT_TRUE(reaches("popup", "none", 3));
    key("Escape");  // the menu's back key quits the app
    EXPECT_EQ(game.Wait(5), 0);
    std::ifstream err(dir.File("err.txt"));
    for (std::string line; std::getline(err, line);) EXPECT_NE(line.rfind("E ", 0), 0u) << line;
}

// Each case gets its own display, window manager, folder and process, so nothing carries over. The
// clock, the music and the processor time are compared before, during and after the absence.
TEST(EndToEnd, AWindowInTheBackgroundStopsTheClockAndTheMusicAndSleeps) {
    if (!Have("Xvfb") || !Have("xdotool") || !Have("xmessage")) GTEST_SKIP() << "Xvfb, xdotool or xmessage missing";
    struct Case {
        const char* name;
        const char* away;  ///< A shell command that takes the game away; WINDOW is the game's window.
    };
    // In the second command the parentheses and & leave xmessage running after the shell has
    // ended, so it keeps the focus. The anchored '^other$' matches no longer title.
    const Case cases[] = {
        {"minimised", "xdotool windowminimize --sync WINDOW"},
        {"another window takes the focus",
         "(xmessage -name other other >/dev/null 2>&1 &) ; sleep 1 ; xdotool search --sync --name '^other$' windowactivate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VirtualDisplay display;
        if (!display.StartWindowManager()) GTEST_SKIP() << "openbox or wmctrl missing";
        TempDir dir;
        std::ofstream script(dir.File("dumps.txt"));
        // Dumps start only after the tip has been closed, so the state file does not exist until
        // play can begin.
        script << "until popup tip 8\npress TipClose\n";
        for (int i = 0; i < 160; ++i) script << "wait 0.25\ndump " << dir.File("state.json") << "\n";
        script.close();
        const std::string env = "DISPLAY=" + display.name + " SDL_AUDIODRIVER=dummy ";
        Child game("ASAN_OPTIONS=detect_leaks=0 " + env + POLYGEM_BINARY + " --mode 9 --seconds 40 --data-dir " +
                   dir.path() + " --script " + dir.File("dumps.txt") + " 2>" + dir.File("err.txt"));
        const std::string window = FindGameWindow(env);
        ASSERT_FALSE(window.empty()) << "no window named Polygem";
        const std::string state = dir.File("state.json");
        auto seconds = [&] { return DumpValue(state, "clock.countTimeLeft"); };
        // Processor seconds the game has used so far.
        auto cpu = [&] {
            // Fields 14 and 15 of this file are the user and system time in clock ticks: 150 and
            // 50 ticks at 100 per second make 2.0 s. Splitting at blanks relies on field 2, the
            // program's name, having none.
            std::ifstream stat("/proc/" + std::to_string(game.Pid()) + "/stat");
            std::string field;
            double ticks = 0;
            for (int k = 1; k <= 15 && stat >> field; ++k)
                if (k >= 14) ticks += std::stod(field);
            return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
        };
        // The number check has to come first: the JSON library orders null before numbers, so a
        // state file not yet written would pass as less than 119.
        for (int k = 0; k < 100 && !(seconds().is_number() && seconds() < 119); ++k)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ASSERT_TRUE(seconds().is_number() && seconds() < 119) << "the clock ticks in play";
        EXPECT_EQ(DumpValue(state, "music"), "bg");

        std::string away = c.away;
        // The search is case-sensitive, so it skips "windowminimize" and finds only the
        // placeholder, whose six letters give way to the id. The second command has none and stays
        // as it is.
        if (const size_t at = away.find("WINDOW"); at != std::string::npos) away.replace(at, 6, window);
        // The settings in env stand before a single sh, so every command of the list inherits the
        // display; placed before the bare list they would reach only its first command.
        ASSERT_EQ(std::system((env + "sh -c \"" + away + "\"").c_str()), 0);
        // The game needs a moment to notice the change. A reading taken sooner could be from
        // before the clock stopped, and the comparison two seconds later would then fail.
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        const nlohmann::json left = seconds();
        const double cpuBefore = cpu();
        std::this_thread::sleep_for(std::chrono::seconds(2));
        EXPECT_EQ(seconds(), left) << "two seconds away cost no time";
        EXPECT_EQ(DumpValue(state, "music"), nullptr) << "the music pauses";
        // 1.0 processor second over two real seconds is half a core, a generous bound for a
        // sleeping loop.
        EXPECT_LT(cpu() - cpuBefore, 1.0) << "the loop sleeps while the game is away";

        std::system((env + "xdotool windowactivate " + window).c_str());
        std::this_thread::sleep_for(std::chrono::milliseconds(2700));
        EXPECT_LT(seconds(), left) << "back in front, the clock runs again";
        EXPECT_EQ(DumpValue(state, "music"), "bg");
        game.Signal(SIGTERM);
        EXPECT_EQ(game.Wait(10), 0);
    }
}

// The dump comes after the key in the script, so its file can exist only if the run outlived the
// back key.
TEST(EndToEnd, TheBackKeyInTheMenuEndsAHeadlessRunWithSuccess) {
    TempDir dir;
    std::ofstream(dir.File("s.txt")) << "wait 2\nkey Escape\nwait 5\ndump " << dir.File("late.json") << "\n";
    const std::string cmd = std::string(POLYGEM_BINARY) + " --headless --scene Menu --data-dir " + dir.path() +
                            " --script " + dir.File("s.txt") + " >/dev/null 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_FALSE(std::ifstream(dir.File("late.json"))) << "the run ended at the back key";
}

TEST(EndToEnd, HeadlessScriptWritesScreenshotAndDump) {
    TempDir dir;
    std::ofstream(dir.File("s.txt")) << "wait 3\nscreenshot " << dir.File("shot.png") << "\ndump " << dir.File("state.json")
                                      << "\nquit\n";
    const std::string cmd = std::string(POLYGEM_BINARY) + " --headless --scene Menu --seed 3 --data-dir " + dir.path() + " --script " +
                            dir.File("s.txt") + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    auto shot = SdlImage::Load(dir.File("shot.png"));
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width, 720);
    std::ifstream dump(dir.File("state.json"));
    std::stringstream text;
    text << dump.rdbuf();
    // The match is on raw text, so it depends on the dump being written with one space after the
    // colon.
    EXPECT_NE(text.str().find("\"scene\": \"Menu\""), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("\"frame\""), std::string::npos);
}

TEST(EndToEnd, HeadlessAutoplayPlaysCleanGamesInEachClassicMode) {
    for (int mode : {8, 10}) {
        TempDir dir;
        const std::string cmd = std::string(POLYGEM_BINARY) + " --headless --autoplay --seconds 45 --seed 7 --mode " +
                                std::to_string(mode) + " --data-dir " + dir.path() + " >" + dir.File("out.txt") + " 2>" +
                                dir.File("err.txt");
        ASSERT_EQ(std::system(cmd.c_str()), 0) << "mode " << mode;
        std::ifstream out(dir.File("out.txt"));
        int games = 0, placements = 0;
        for (std::string line; std::getline(out, line);) {
            int m = 0, p = 0, l = 0, s = 0;
            char end[16] = {};
            // sscanf counts conversions, not literal text: "game mode=8 placements=30 lines=4
            // score=210 end=nomove revives=0" gives 5. The width of 15 leaves room for the
            // terminator in end[16].
            ASSERT_EQ(std::sscanf(line.c_str(), "game mode=%d placements=%d lines=%d score=%d end=%15s revives=", &m, &p, &l, &s, end), 5)
                << line;
            EXPECT_EQ(m, mode);
            EXPECT_TRUE(std::string(end) == "nomove" || std::string(end) == "quit") << line;
            EXPECT_GE(s, p) << "every placement scores at least one point";
            ++games;
            // Summed over all games of the run, so several short games can meet the minimum
            // together.
            placements += p;
        }
        EXPECT_GE(games, 1);
        EXPECT_GT(placements, 20) << "the player keeps placing pieces";
        std::ifstream err(dir.File("err.txt"));
        for (std::string line; std::getline(err, line);) {
            // "runtime error" is how the undefined-behaviour sanitizer words its reports; in a
            // build with it, such a line fails the test even though the game exited with 0.
            EXPECT_EQ(line.find("runtime error"), std::string::npos) << line;
            EXPECT_NE(line.rfind("E ", 0), 0u) << line;
        }
    }
}

TEST(EndToEnd, TheBuiltInPlayerMeetsEveryEndOfGameScreen) {
    // The first game of this seed gets stuck at about 147 s: revive offer, video, more play, the
    // end, the game-over screen, the best-score screen (a first game is always a new best), the
    // interstitial when that closes, then Replay.
    TempDir dir;
    // Each pair is an until condition with its time limit, and the name of the screenshot taken
    // once it holds. The order matters, since each wait starts only after the one before it was
    // met.
    const std::vector<std::pair<std::string, std::string>> steps = {
        {"popup saveMe 400", "offer"},          {"ads.videoOpen true 10", "video"},
        {"popup gameOver 600", "gameover"},     {"popup highScore 10", "newbest"},
        {"ads.interstitialOpen true 20", "ad"}, {"popup none 30", "replayed"},
    };
    std::ofstream script(dir.File("s.txt"));
    for (const auto& [until, shot] : steps) script << "until " << until << "\nwait 0.5\nscreenshot " << dir.File(shot + ".png") << "\n";
    script << "dump " << dir.File("state.json") << "\nquit\n";
    script.close();
    const std::string cmd = std::string(POLYGEM_BINARY) + " --headless --autoplay --seed 3 --mode 8 --data-dir " +
                            dir.path() + " --script " + dir.File("s.txt") + " >" + dir.File("out.txt") + " 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << Capture("tail -20 " + dir.File("out.txt"));
    for (const auto& [until, shot] : steps) EXPECT_TRUE(SdlImage::Load(dir.File(shot + ".png"))) << shot;
    const std::string out = Capture("grep '^game ' " + dir.File("out.txt"));
    EXPECT_NE(out.find("end=nomove revives=1"), std::string::npos) << out;
    std::ifstream dump(dir.File("state.json"));
    const auto state = nlohmann::json::parse(dump, nullptr, false);
    // This must stop the test before the members are read, because indexing a discarded value
    // throws.
    ASSERT_FALSE(state.is_discarded());
    EXPECT_EQ(state["score"], 0) << "a new game";
    EXPECT_GT(state["bestScore"].get<int>(), 0);
    EXPECT_TRUE(state["savedGame"].is_null());
}

TEST(EndToEnd, BadArgumentsAndBadScriptLinesFail) {
    TempDir dir;
    EXPECT_NE(std::system((std::string(POLYGEM_BINARY) + " --seed x >/dev/null 2>&1").c_str()), 0);
    std::ofstream(dir.File("late.txt")) << "until popup gameOver 1\nquit\n";
    // std::system returns a wait status with the exit code in its second byte, so exit code 2
    // reads as 2 << 8 = 512.
    EXPECT_EQ(std::system((std::string(POLYGEM_BINARY) + " --headless --data-dir " + dir.path() + " --script " +
                           dir.File("late.txt") + " >/dev/null 2>&1")
                              .c_str()),
              2 << 8)
        << "a value that never comes is a failed command";
    std::ofstream(dir.File("bad.txt")) << "tap 1\n";
    EXPECT_NE(std::system((std::string(POLYGEM_BINARY) + " --headless --data-dir " + dir.path() + " --script " +
                           dir.File("bad.txt") + " >/dev/null 2>&1")
                              .c_str()),
              0);
}

}  // namespace
