// Sprite pixels decoded ahead of use: sizes known at once, decoding on worker threads, pixels
// freed once the device holds them and decoded again when asked, bad files logged; JPEG
// sprites the same way as PNG ones.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/io/Files.h"
#include "platform/render/Backend.h"
#include "platform/render/NullGraphics.h"
#include "platform/core/BackgroundTask.h"
#include "platform/core/WorkerPool.h"
#include "platform/render/Sprite.h"
#include "platform/sdl/SdlImage.h"
#include "support/LogCapture.h"

namespace {

namespace fs = std::filesystem;

/// A graphics device that only records which bitmaps it was handed, as a texture would take them.
class PreparingGraphics final : public NullGraphics {
public:
    void Prepare(const Bitmap& bitmap) override {
        if (bitmap.EnsurePixels()) prepared.push_back(bitmap.pixels);
        bitmap.ReleasePixels();
    }
    std::vector<std::vector<std::uint8_t>> prepared;
};

class ImageDecodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("polygem-decode-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        Sprites::SetLoader(&SdlImage::Load);
    }
    void TearDown() override {
        Sprites::Clear();
        Sprites::SetDecodeAhead(false);
        fs::remove_all(dir);
    }
    /// A w × h picture whose every pixel encodes its own position, saved as NAME.png.
    std::vector<std::uint8_t> WritePng(const std::string& name, int w, int h) {
        std::vector<std::uint8_t> rgba(static_cast<size_t>(w) * h * 4);
        for (size_t i = 0; i < rgba.size(); i += 4) rgba[i] = static_cast<std::uint8_t>(i / 4), rgba[i + 1] = 7, rgba[i + 2] = 9, rgba[i + 3] = 255;
        EXPECT_TRUE(SavePng((dir / (name + ".png")).string(), rgba, w, h));
        return rgba;
    }
    /// A w × h smooth picture saved as the JPEG file NAME; returns its pixels.
    std::vector<std::uint8_t> WriteJpeg(const std::string& name, int w, int h) {
        std::vector<std::uint8_t> rgb(static_cast<size_t>(w) * h * 3);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                std::uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
                p[0] = static_cast<std::uint8_t>(40 + 4 * x), p[1] = static_cast<std::uint8_t>(30 + 5 * y), p[2] = 120;
            }
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(rgb.data(), w, h, 24, w * 3, SDL_PIXELFORMAT_RGB24);
        EXPECT_TRUE(surface);
        EXPECT_EQ(IMG_SaveJPG(surface, (dir / name).string().c_str(), 95), 0) << IMG_GetError();
        SDL_FreeSurface(surface);
        return rgb;
    }
    fs::path dir;
};

/// Largest difference of a channel between RGBA pixels and the RGB picture they came from.
int MaxError(const std::vector<std::uint8_t>& rgba, const std::vector<std::uint8_t>& rgb) {
    int worst = 0;
    for (size_t i = 0; i * 3 < rgb.size(); ++i)
        for (size_t c = 0; c < 3; ++c) worst = std::max(worst, std::abs(rgba[i * 4 + c] - rgb[i * 3 + c]));
    return worst;
}

TEST_F(ImageDecodeTest, SpritesDecodeAheadAndTheirPixelsComeBackAfterRelease) {
    const auto wide = WritePng("wide", 12, 5);
    const auto tall = WritePng("tall", 3, 9);
    std::ofstream(dir / "sprites.txt") << "wide 12 5 0.5 0.5\ntall 3 9 0.5 0.5\n";
    Sprites::SetDecodeAhead(true);
    const size_t waitedBefore = BackgroundTask::Waited();
    Sprites::LoadManifest(dir.string());

    SpritePtr s = Sprites::Get("wide");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->bitmap->width, 12) << "the size is read from the header before any decoding";
    EXPECT_EQ(s->Size().y, 5 / s->pixelsPerUnit);

    // The workers finish both; the pump hands them to the device, which frees the pixels.
    PreparingGraphics device;
    for (int i = 0; i < 500 && device.prepared.size() < 2; ++i) {
        Sprites::Pump(device);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(device.prepared.size(), 2u);
    if (WorkerPool::HasThreads()) {
        EXPECT_EQ(BackgroundTask::Waited(), waitedBefore) << "nothing waited";
    }
    EXPECT_EQ(device.prepared[0], wide);
    EXPECT_EQ(device.prepared[1], tall);
    EXPECT_TRUE(s->bitmap->pixels.empty());

    ASSERT_TRUE(s->bitmap->EnsurePixels()) << "released pixels are decoded again when asked";
    EXPECT_EQ(s->bitmap->pixels, wide);
}

TEST_F(ImageDecodeTest, OnDemandDecodingRunsOnTheAskingThreadAndBadFilesAreLogged) {
    const auto small = WritePng("small", 4, 4);
    WritePng("broken", 64, 64);
    fs::resize_file(dir / "broken.png", 60);  // the header survives, the pixels do not
    std::ofstream(dir / "notpng.png") << "not an image";
    Sprites::LoadManifest(dir.string());  // no manifest: logged, sprites still load by name

    LogCapture log(LogCapture::Keep::WarningsAndErrors);
    const size_t waitedBefore = BackgroundTask::Waited();
    SpritePtr s = Sprites::Get("small");
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->bitmap->pixels.empty()) << "nothing is decoded before it is needed";
    ASSERT_TRUE(s->bitmap->EnsurePixels());
    EXPECT_EQ(s->bitmap->pixels, small);
    EXPECT_EQ(BackgroundTask::Waited(), waitedBefore + 1);

    SpritePtr broken = Sprites::Get("broken");
    ASSERT_TRUE(broken);
    EXPECT_EQ(broken->bitmap->width, 64);
    EXPECT_FALSE(broken->bitmap->EnsurePixels());
    EXPECT_FALSE(broken->bitmap->EnsurePixels()) << "a failed file is not decoded twice";
    EXPECT_FALSE(Sprites::Get("notpng"));
    EXPECT_FALSE(Sprites::Get("absent"));
    const auto lines = log.Take();
    auto mentions = [&](const std::string& word) {
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(word) != std::string::npos; });
    };
    EXPECT_EQ(mentions("broken.png could not be decoded"), 1);
    EXPECT_GE(mentions("'notpng'"), 1);
    EXPECT_GE(mentions("'absent'"), 1);
}

TEST_F(ImageDecodeTest, JpegSpritesKnowTheirSizeBeforeDecodingAndBadOnesAreLoggedOnce) {
    const auto sky = WriteJpeg("sky.jpg", 40, 24);
    // The same picture behind a 60 KB metadata block: its frame header lies far into the file.
    const std::string plain = Files::ReadAll((dir / "sky.jpg").string()).value_or("");
    const std::string exif = "Exif" + std::string(60000, 'x');
    std::ofstream(dir / "tagged.jpg", std::ios::binary)
        << plain.substr(0, 2) << "\xFF\xE1" << static_cast<char>((exif.size() + 2) >> 8) << static_cast<char>((exif.size() + 2) & 255)
        << exif << plain.substr(2);
    // Cut before its scan: the header gives the size, the pixels are gone.
    std::ofstream(dir / "cut.jpg", std::ios::binary) << plain.substr(0, plain.find("\xFF\xDA"));
    WritePng("both", 2, 2);
    WriteJpeg("both.jpg", 5, 5);
    Sprites::LoadManifest(dir.string());

    LogCapture log(LogCapture::Keep::WarningsAndErrors);
    for (const char* name : {"sky", "tagged"}) {
        SpritePtr s = Sprites::Get(name);
        ASSERT_TRUE(s) << name;
        EXPECT_EQ(s->bitmap->width, 40) << name;
        EXPECT_EQ(s->bitmap->height, 24) << name;
        EXPECT_TRUE(s->bitmap->pixels.empty()) << name << ": the size came from the header alone";
        ASSERT_TRUE(s->bitmap->EnsurePixels()) << name;
        EXPECT_LE(MaxError(s->bitmap->pixels, sky), 12) << name;
    }
    SpritePtr both = Sprites::Get("both");
    ASSERT_TRUE(both);
    EXPECT_EQ(both->bitmap->width, 2) << "a PNG of the same name comes first";

    SpritePtr cut = Sprites::Get("cut");
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->bitmap->width, 40);
    EXPECT_FALSE(cut->bitmap->EnsurePixels());
    EXPECT_FALSE(cut->bitmap->EnsurePixels());
    const auto lines = log.Take();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find("cut.jpg could not be decoded") != std::string::npos; }), 1);
}

}  // namespace
