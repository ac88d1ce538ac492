// What a window costs on a display without a GPU: the renderer it picks and what it maps.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/sdl/SdlImage.h"
#include "support/Desktop.h"
#include "support/TestGame.h"

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

TEST(EndToEnd, AWindowWithoutAGpuDrawsInSoftwareAndMapsNoOpenGl) {
    if (!Have("Xvfb")) GTEST_SKIP() << "Xvfb missing";
    VirtualDisplay display;
    TempDir dir;
    const std::string shot = dir.File("play.png");
    std::ofstream(dir.File("s.txt")) << "wait 4\nscreenshot " << shot << "\nwait 30\n";
    Child game("ASAN_OPTIONS=detect_leaks=0 DISPLAY=" + display.name + " SDL_AUDIODRIVER=dummy " + POLYGEM_BINARY +
               " --verbose --autoplay --seconds 7 --data-dir " + dir.path() + " --script " + dir.File("s.txt") + " 2>" +
               dir.File("err.txt"));
    for (int i = 0; i < 150 && !std::filesystem::exists(shot); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(std::filesystem::exists(shot)) << ReadFile(dir.File("err.txt"));

    // Xvfb offers no direct rendering, so OpenGL would be Mesa's llvmpipe: ~75 MB of LLVM and a
    // rasteriser thread per core. None of it is loaded, and the process keeps a handful of threads.
    const std::string proc = "/proc/" + std::to_string(game.Pid());
    const std::string maps = ReadFile(proc + "/maps");
    ASSERT_FALSE(maps.empty());
    for (const char* gl : {"libLLVM", "_dri.so", "libGLX_mesa", "libGL.so"}) EXPECT_EQ(maps.find(gl), std::string::npos) << gl;
    const auto threads = std::distance(std::filesystem::directory_iterator(proc + "/task"), std::filesystem::directory_iterator{});
    EXPECT_LE(threads, 10) << "main, decoding workers, audio, network";

    EXPECT_EQ(game.Wait(20), 0);
    const std::string log = ReadFile(dir.File("err.txt"));
    EXPECT_NE(log.find("Renderer: software"), std::string::npos) << log;
    EXPECT_NE(log.find("Window frames: "), std::string::npos) << "the frame times are logged at the end";
    // It draws the game: the board's jewels and the header are strongly coloured.
    auto image = SdlImage::Load(shot);
    ASSERT_TRUE(image);
    int saturated = 0;
    for (size_t i = 0; i + 3 < image->pixels.size(); i += 4) {
        const int r = image->pixels[i], g = image->pixels[i + 1], b = image->pixels[i + 2];
        saturated += std::max({r, g, b}) > 150 && std::max({r, g, b}) - std::min({r, g, b}) > 90;
    }
    EXPECT_GT(saturated, image->width * image->height / 100);
}

}  // namespace
