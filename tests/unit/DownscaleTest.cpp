// Pictures kept at the size they are shown at: the shrinking filter, and a window's graphics
// making a file's picture small and again larger when it is shown larger.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/render/Backend.h"
#include "platform/render/Bitmap.h"
#include "platform/render/Downscale.h"
#include "platform/render/Sprite.h"
#include "platform/sdl/SdlGraphics.h"
#include "platform/sdl/SdlImage.h"
#include "support/TestGame.h"

namespace {

using Pixels = std::vector<std::uint8_t>;

TEST(DownscaleTest, EachPixelIsTheAlphaWeightedMeanOfWhatItCovers) {
    struct Case {
        const char* what;
        int sw, sh, dw, dh;
        Pixels in, out;
    };
    const Case cases[] = {
        {"two by two to one", 2, 2, 1, 1, {255, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0, 255, 0, 0, 255, 255}, {128, 0, 128, 255}},
        // A transparent neighbour lowers the alpha but does not darken the colour.
        {"edge beside transparency", 2, 1, 1, 1, {200, 100, 50, 255, 0, 0, 0, 0}, {200, 100, 50, 128}},
        // Three to two: the middle input pixel is shared half and half.
        {"a third more", 3, 1, 2, 1, {0, 0, 0, 255, 90, 90, 90, 255, 180, 180, 180, 255}, {30, 30, 30, 255, 150, 150, 150, 255}},
        {"same size", 1, 1, 1, 1, {1, 2, 3, 4}, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) EXPECT_EQ(Downscale(c.in, c.sw, c.sh, c.dw, c.dh), c.out) << c.what;
}

/// One pixel columns of black and white, written as a PNG file: shrunk, it turns grey.
std::string StripesFile(const TempDir& dir, int size) {
    Pixels rgba(static_cast<size_t>(size) * size * 4, 255);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; x += 2)
            for (int c = 0; c < 3; ++c) rgba[(static_cast<size_t>(y) * size + x) * 4 + c] = 0;
    const std::string path = dir.File("stripes.png");
    EXPECT_TRUE(SavePng(path, rgba, size, size));
    return path;
}

TEST(DownscaleTest, AFilesPictureIsMadeAtTheSizeShownAndMadeAgainWhenShownLarger) {
    const TempDir dir;
    constexpr int SIZE = 64;
    Sprites::SetLoader(&SdlImage::Load);
    const auto bitmap = Bitmap::FromFile(SIZE, SIZE, StripesFile(dir, SIZE), false);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, SIZE, SIZE, 32, SDL_PIXELFORMAT_ABGR8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(renderer, nullptr);
    {
        SdlGraphics g(renderer, AssetsDir() + "/Fonts");
        g.SetDownscale(0.25f);
        // Spread of the middle row's values: 255 for sharp stripes, near 0 once averaged.
        auto contrast = [&](float shown) {
            g.SetClip(std::nullopt);
            g.Clear(Color::Black());
            const Vec2 corners[4] = {{0, 0}, {SIZE * shown, 0}, {SIZE * shown, SIZE * shown}, {0, SIZE * shown}};
            g.DrawQuad(*bitmap, corners, {0, 0, 1, 1}, Color::White());
            Pixels rgba;
            int w = 0, h = 0;
            EXPECT_TRUE(g.ReadPixels(rgba, w, h));
            g.Present();
            g.EndFrame();
            int lo = 255, hi = 0;
            const int row = static_cast<int>(SIZE * shown / 2);
            for (int x = 2; x < SIZE * shown - 2; ++x) {
                lo = std::min<int>(lo, rgba[(static_cast<size_t>(row) * w + x) * 4]);
                hi = std::max<int>(hi, rgba[(static_cast<size_t>(row) * w + x) * 4]);
            }
            return hi - lo;
        };
        using Size = std::pair<int, int>;
        EXPECT_LT(contrast(0.25f), 40) << "a quarter of the size: the stripes are averaged to grey";
        EXPECT_EQ(g.TextureSize(*bitmap), Size(16, 16));
        EXPECT_TRUE(bitmap->pixels.empty()) << "the texture holds the picture; the pixels are freed";
        contrast(0.26f);
        EXPECT_EQ(g.TextureSize(*bitmap), Size(16, 16)) << "a little larger is not worth a new decode";
        contrast(0.5f);
        EXPECT_EQ(g.TextureSize(*bitmap), Size(40, 40)) << "shown larger, it is decoded again, with room to grow";
        EXPECT_GT(contrast(1.0f), 200) << "shown at full size, it is decoded again, sharp";
        EXPECT_EQ(g.TextureSize(*bitmap), Size(SIZE, SIZE));
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    Sprites::Clear();
}

}  // namespace
