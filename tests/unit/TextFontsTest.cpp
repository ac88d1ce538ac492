// The SDL graphics' fonts: text whose size animates opens a font per pixel size, and those stay few.
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/sdl/SdlGraphics.h"
#include "support/TestGame.h"

namespace {

TEST(SdlGraphicsTest, TextAtEverySizeOfAnAnimationKeepsFewFontsOpenAndLooksTheSame) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_ABGR8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(renderer, nullptr);
    {
        SdlGraphics g(renderer, AssetsDir() + "/Fonts");
        const TextImage first = g.RenderText("NEW BEST!", 40, true);
        ASSERT_NE(first.bitmap, nullptr);
        // A label scaling in through a hundred pixel sizes, one a frame.
        for (int size = 20; size < 120; ++size) {
            EXPECT_NE(g.RenderText("NEW BEST!", size, true).bitmap, nullptr) << size;
            EXPECT_LE(g.OpenFonts(), SdlGraphics::MAX_FONTS);
            g.EndFrame();
        }
        EXPECT_EQ(g.OpenFonts(), SdlGraphics::MAX_FONTS);
        // Once the cached text has expired, the first size is made again by a reopened font.
        for (int i = 0; i < 200; ++i) g.EndFrame();
        const TextImage again = g.RenderText("NEW BEST!", 40, true);
        ASSERT_NE(again.bitmap, nullptr);
        EXPECT_EQ(again.width, first.width);
        EXPECT_EQ(again.height, first.height);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

}  // namespace
