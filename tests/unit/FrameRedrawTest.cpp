// The SDL graphics on a window's software renderer: a frame equal to the one shown is not
// presented, and a frame that changes in a few places redraws only those, to the same picture
// a whole frame gives.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/sdl/SdlGraphics.h"
#include "platform/sdl/SdlImage.h"
#include "support/TestGame.h"

namespace {

constexpr int W = 450, H = 800;

struct Pictures {
    std::shared_ptr<Bitmap> background = SdlImage::Load(AssetsDir() + "/Sprites/background.png");
    std::shared_ptr<Bitmap> jewel = SdlImage::Load(AssetsDir() + "/Sprites/jewel_red.png");
    std::shared_ptr<Bitmap> cell = SdlImage::Load(AssetsDir() + "/Sprites/cell_empty.png");
};

void Rectangle(Graphics& g, const Bitmap& b, float x, float y, float w, float h, Color tint, Rect uv = {0, 0, 1, 1}) {
    const Vec2 corners[4] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    g.DrawQuad(b, corners, uv, tint);
}

/// A frame like the game's: a backdrop scaled to the window, a board of cells and jewels (one
/// mirrored, some faded), a turned jewel and a clipped one. `step` moves, fades and turns a few.
void DrawScene(Graphics& g, const Pictures& p, int step) {
    g.SetClip(std::nullopt);
    g.Clear({0.05f, 0.03f, 0.12f, 1});
    Rectangle(g, *p.background, 0, 0, W, H, Color::White());
    for (int k = 0; k < 64; ++k) {
        const float x = 25 + 50.0f * (k % 8), y = 150 + 50.0f * (k / 8);
        Rectangle(g, *p.cell, x, y, 48, 48, Color::White());
        if (k % 3 == 0) {
            const float dx = k == 9 ? 0.4f * step : 0, alpha = k == 42 ? 1.0f - 0.2f * step : 1.0f;
            const Rect uv = k == 12 ? Rect{1, 0, -1, 1} : Rect{0, 0, 1, 1};
            Rectangle(g, *p.jewel, x + 2 + dx, y + 2, 44, 44, {1, 1, 1, alpha}, uv);
        }
    }
    const float a = 0.3f + 0.05f * step, cx = 380, cy = 650, r = 30;
    Vec2 turned[4];
    for (int c = 0; c < 4; ++c) {
        const float t = a + c * Mathf::PI / 2;
        turned[c] = {cx + r * std::cos(t), cy + r * std::sin(t)};
    }
    g.DrawQuad(*p.jewel, turned, {0, 0, 1, 1}, Color::White());
    g.SetClip(Rect{60, 600, 50, 40});
    Rectangle(g, *p.jewel, 50 + 3.0f * step, 590, 80, 80, {1, 0.8f, 0.8f, 0.9f});
    g.SetClip(std::nullopt);
}

std::vector<std::uint8_t> Rgba(SDL_Surface* s) {
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
    std::vector<std::uint8_t> out(static_cast<size_t>(W) * H * 4);
    for (int y = 0; y < H; ++y) std::memcpy(&out[static_cast<size_t>(y) * W * 4], static_cast<std::uint8_t*>(c->pixels) + y * c->pitch, W * 4);
    SDL_FreeSurface(c);
    return out;
}

/// A window of the dummy video driver drawn by SDL's software renderer: its surface keeps its
/// pixels, as a real window's does.
class FrameRedrawTest : public testing::Test {
protected:
    void SetUp() override {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("t", 0, 0, W, H, 0);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
    }
    void TearDown() override {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
};

TEST_F(FrameRedrawTest, AnUnchangedFrameIsNotShownAndAChangedOneRedrawsOnlyItsPartsToTheSamePicture) {
    {
        const Pictures p;
        SdlGraphics shown(renderer, AssetsDir() + "/Fonts");
        for (int step = 0; step < 4; ++step) {
            // A mark on screen where nothing changes: a frame drawn in part leaves it.
            SDL_Surface* screen = SDL_GetWindowSurface(window);
            const SDL_Rect mark{440, 790, 1, 1};
            SDL_SetClipRect(screen, nullptr);  // the renderer leaves its last clip on the surface
            SDL_FillRect(screen, &mark, SDL_MapRGB(screen->format, 255, 0, 255));
            const long before = shown.Presented();
            DrawScene(shown, p, step);
            shown.Present();
            shown.EndFrame();
            EXPECT_EQ(shown.Presented(), before + 1) << step;
            // The same frame again: nothing is presented.
            DrawScene(shown, p, step);
            shown.Present();
            shown.EndFrame();
            EXPECT_EQ(shown.Presented(), before + 1) << step;

            std::vector<std::uint8_t> onScreen = Rgba(screen);
            const size_t marked = (static_cast<size_t>(mark.y) * W + mark.x) * 4;
            if (step > 0) {
                EXPECT_EQ(onScreen[marked], 255) << step;
                EXPECT_EQ(onScreen[marked + 1], 0) << step;
            }
            // The same frame drawn whole.
            shown.Invalidate();
            DrawScene(shown, p, step);
            shown.Present();
            shown.EndFrame();
            const std::vector<std::uint8_t> expected = Rgba(SDL_GetWindowSurface(window));
            EXPECT_NE(expected[marked + 1], 0) << "a whole frame covers the mark";
            std::copy_n(&expected[marked], 4, &onScreen[marked]);
            int worst = 0;
            long off = 0;
            for (size_t i = 0; i < expected.size(); i += 4) {
                int d = 0;
                for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(expected[i + c] - onScreen[i + c]));
                worst = std::max(worst, d);
                if (d > 2) ++off;
            }
            // The only difference a part makes: the screen-sized backdrop, cut at the part's edge,
            // is sampled a shade differently on a few of its stars.
            EXPECT_LE(worst, 8) << step;
            EXPECT_LE(off, 40) << step << ": pixels off by more than 2";
        }
    }
}

/// A board with one jewel turned by `turn` radians, one faded to `alpha`, one moved `dx` pixels.
void DrawDrift(Graphics& g, const Pictures& p, float turn, float alpha, float dx) {
    g.SetClip(std::nullopt);
    g.Clear({0.05f, 0.03f, 0.12f, 1});
    for (int k = 0; k < 16; ++k) Rectangle(g, *p.cell, 25 + 50.0f * (k % 4), 150 + 50.0f * (k / 4), 48, 48, Color::White());
    Vec2 turned[4];
    for (int c = 0; c < 4; ++c) {
        const float t = 0.3f + turn + c * Mathf::PI / 2;
        turned[c] = {300 + 30 * std::cos(t), 300 + 30 * std::sin(t)};
    }
    g.DrawQuad(*p.jewel, turned, {0, 0, 1, 1}, Color::White());
    Rectangle(g, *p.jewel, 27, 152, 44, 44, {1, 1, 1, alpha});
    Rectangle(g, *p.jewel, 77 + dx, 152, 44, 44, Color::White());
}

TEST_F(FrameRedrawTest, OrnamentsThatOnlyDriftAreShownEveryThirdFrameAndAJumpAtOnce) {
    {
        const Pictures p;
        SdlGraphics g(renderer, AssetsDir() + "/Fonts");
        struct Case {
            const char* what;
            float turn, fade, move;  ///< Per frame: radians, alpha, pixels.
            long shownOf9;           ///< Frames presented of the next nine.
        } cases[] = {
            {"nothing changes", 0, 0, 0, 0},
            {"a jewel turns by a hair", 0.002f, 0, 0, 3},
            {"a jewel fades by a shade", 0, 1.0f / 255, 0, 3},
            {"both drift", 0.002f, 1.0f / 255, 0, 3},
            {"an upright jewel drifts within its pixels", 0, 0, 0.1f, 0},
            {"a jewel jumps two pixels", 0, 0, 2, 9},
            {"a jewel fades fast", 0, 0.05f, 0, 9},
        };
        for (const Case& c : cases) {
            g.Invalidate();
            DrawDrift(g, p, 0, 0.9f, 0);
            g.Present();
            g.EndFrame();
            const long before = g.Presented();
            for (int f = 1; f <= 9; ++f) {
                DrawDrift(g, p, c.turn * f, 0.9f - c.fade * f, c.move * f);
                g.Present();
                g.EndFrame();
            }
            EXPECT_EQ(g.Presented() - before, c.shownOf9) << c.what;
            // Shown after nine frames: the ninth frame itself, as a whole frame draws it.
            const std::vector<std::uint8_t> onScreen = Rgba(SDL_GetWindowSurface(window));
            g.Invalidate();
            DrawDrift(g, p, c.turn * 9, 0.9f - c.fade * 9, c.move * 9);
            g.Present();
            g.EndFrame();
            const std::vector<std::uint8_t> whole = Rgba(SDL_GetWindowSurface(window));
            int worst = 0;
            for (size_t i = 0; i < whole.size(); ++i) worst = std::max(worst, std::abs(whole[i] - onScreen[i]));
            EXPECT_LE(worst, 2) << c.what;
        }
    }
}

}  // namespace
