// The real window under Xvfb with a window manager: the first one fits the screen with its title
// bar, a later start opens where the player left it, and a stored place off the screen is dropped.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "support/Desktop.h"
#include "support/TestGame.h"

namespace {

/// A window's drawing area on the screen and its frame's extents around it.
struct Geometry {
    int x = 0, y = 0, w = 0, h = 0;
    int left = 0, right = 0, top = 0, bottom = 0;
    bool operator==(const Geometry& o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
};

std::ostream& operator<<(std::ostream& out, const Geometry& g) {
    return out << g.w << "x" << g.h << " at " << g.x << "," << g.y << " (frame " << g.left << " " << g.right << " " << g.top
               << " " << g.bottom << ")";
}

Geometry Read(const std::string& env, const std::string& window) {
    Geometry g;
    std::istringstream info(Capture(env + "xwininfo -id " + window + " 2>/dev/null"));
    for (std::string line; std::getline(info, line);) {
        const size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        const std::string key = line.substr(0, colon), value = line.substr(colon + 1);
        if (key.find("Absolute upper-left X") != std::string::npos) g.x = std::stoi(value);
        if (key.find("Absolute upper-left Y") != std::string::npos) g.y = std::stoi(value);
        if (key == "  Width") g.w = std::stoi(value);
        if (key == "  Height") g.h = std::stoi(value);
    }
    const std::string extents = Capture(env + "xprop -id " + window + " _NET_FRAME_EXTENTS 2>/dev/null");
    if (const size_t eq = extents.find('='); eq != std::string::npos) {
        char comma = 0;
        std::istringstream(extents.substr(eq + 1)) >> g.left >> comma >> g.right >> comma >> g.top >> comma >> g.bottom;
    }
    return g;
}

/// The window's geometry once it has stopped changing (the window manager has placed it).
Geometry Settled(const std::string& env, const std::string& window) {
    Geometry last = Read(env, window);
    for (int i = 0; i < 30; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        const Geometry now = Read(env, window);
        if (now == last && now.w > 0 && now.top > 0) return now;
        last = now;
    }
    return last;
}

TEST(WindowFit, TheFirstWindowFitsTheScreenAndLaterOnesOpenWhereThePlayerLeftThem) {
    if (!Have("Xvfb") || !Have("xdotool") || !Have("xwininfo") || !Have("xprop"))
        GTEST_SKIP() << "Xvfb, xdotool or x11-utils missing";
    const struct {
        const char* screen;
        int width, height;
        int firstHeight;  ///< The first window's drawing area: as tall as fits, at most 800.
    } cases[] = {{"1280x720x24", 1280, 720, 672}, {"1920x1080x24", 1920, 1080, 800}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        VirtualDisplay display(c.screen);
        if (!display.StartWindowManager()) GTEST_SKIP() << "openbox or wmctrl missing";
        const std::string env = display.Env() + "SDL_AUDIODRIVER=dummy ";
        TempDir dir;
        // The window system's libraries leave a few bytes at exit that the leak check would turn
        // into the exit code.
        auto start = [&] {
            return std::make_unique<Child>("ASAN_OPTIONS=detect_leaks=0 " + env + POLYGEM_BINARY + " --data-dir " + dir.path() +
                                           " --scene Menu --seconds 60 2>>" + dir.File("err.txt"));
        };
        auto stop = [](Child& game) {
            game.Signal(SIGTERM);
            EXPECT_EQ(game.Wait(10), 0);
        };

        auto game = start();
        std::string window = FindGameWindow(env);
        ASSERT_FALSE(window.empty()) << "no window named Polygem";
        const Geometry first = Settled(env, window);
        EXPECT_EQ(first.h, c.firstHeight) << first;
        EXPECT_NEAR(static_cast<double>(first.h) / first.w, 16.0 / 9.0, 0.01) << first;
        EXPECT_GE(first.y - first.top, 0) << first << ": the title bar is on the screen";
        EXPECT_LE(first.y + first.h + first.bottom, c.height) << first;
        EXPECT_GE(first.x - first.left, 0) << first;
        EXPECT_LE(first.x + first.w + first.right, c.width) << first;

        // The player makes it larger and drags it elsewhere.
        std::system((env + "xdotool windowsize " + window + " 420 700 windowmove " + window + " 60 10").c_str());
        const Geometry left = Settled(env, window);
        EXPECT_EQ(left.w, 420) << left;
        stop(*game);

        game = start();
        window = FindGameWindow(env);
        ASSERT_FALSE(window.empty());
        EXPECT_EQ(Settled(env, window), left) << "where the player left it";
        stop(*game);

        // A bad stored place: the first window again, and a line in the log.
        const struct {
            const char* settings;
            const char* logged;
        } bad[] = {{R"({"windowX": 5000, "windowY": 40, "windowWidth": 420, "windowHeight": 700})",
                    "off every display; it opens as the first time"},
                   {R"({"windowX": "left", "windowY": 40, "windowWidth": 420, "windowHeight": 700})",
                    "windowX is not a whole number; it opens as the first time"}};
        for (const auto& b : bad) {
            SCOPED_TRACE(b.settings);
            std::ofstream(dir.File("EngineSettings.json")) << b.settings;
            game = start();
            window = FindGameWindow(env);
            ASSERT_FALSE(window.empty());
            EXPECT_EQ(Settled(env, window), first);
            stop(*game);
            EXPECT_NE(Capture("cat " + dir.File("err.txt")).find(b.logged), std::string::npos);
        }
    }
}

}  // namespace
