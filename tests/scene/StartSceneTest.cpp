// The start scene headless: the jewels fade in as a wave and the screenshot shows them.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/sdl/SdlImage.h"
#include "support/TestGame.h"

namespace {

// The start scene is checked through the jewels' alpha over time and through the pixels of a saved
// screenshot. For the picture, each jewel is found by its scene path, its world position is mapped
// through the main camera to a pixel, and that pixel is compared with the centre of the jewel's
// own sprite bitmap. Channels are plain ints so that differences, and a negative marker for
// unreadable pixels, fit without wrapping.
struct Rgb {
    int r, g, b;
};

Rgb PixelAt(const Bitmap& b, int x, int y) {
    if (!b.EnsurePixels()) return {-1000, -1000, -1000};  // a sprite file's pixels come back on demand
    // Pixels lie row by row, four bytes each: at width 720, pixel (2, 1) starts at (720 + 2) * 4 =
    // 2888. There is no bounds check, so x and y must lie inside the bitmap.
    const size_t i = (static_cast<size_t>(y) * b.width + x) * 4;
    return {b.pixels[i], b.pixels[i + 1], b.pixels[i + 2]};
}

// Sums the three channel differences, giving 0 to 765 for real colours: (10, 20, 30) against (15,
// 18, 30) is 5 + 2 + 0 = 7.
int Distance(Rgb a, Rgb c) { return std::abs(a.r - c.r) + std::abs(a.g - c.g) + std::abs(a.b - c.b); }

Options StartScene() {
    Options o;
    o.scene = "Start";
    return o;
}

// Gives null when the path matches no object, so a caller can tell a missing cell from a
// transparent jewel.
SpriteRenderer* JewelOf(int i, int j) {
    GameObject* cell = SceneManager::GetActiveScene().Find("Grid/Cell" + std::to_string(i) + "_" + std::to_string(j) + "/Jewel");
    return cell ? cell->GetComponent<SpriteRenderer>() : nullptr;
}

TEST(StartScene, JewelsFadeInAsADiagonalWave) {
    TestGame t(StartScene());
    ASSERT_TRUE(t.game().Ok());
    t.Advance(0.75);
    ASSERT_NE(JewelOf(0, 0), nullptr);
    EXPECT_GT(JewelOf(0, 0)->color.a, 0.0f) << "the corner starts first";
    EXPECT_EQ(JewelOf(7, 7)->color.a, 0.0f) << "the far corner waits 1.4 s more";
    // By 2.75 s in total the last corner must have finished too, so all 64 jewels are fully
    // opaque.
    t.Advance(2.0);
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j) EXPECT_FLOAT_EQ(JewelOf(i, j)->color.a, 1.0f);
}

TEST(StartScene, ScreenshotShowsTheSixDistinctJewelColours) {
    TestGame t(StartScene());
    // The picture is taken after the fade has ended; a half-transparent jewel would blend with its
    // background and miss its face colour.
    t.Advance(3.0);
    const std::string png = t.dataDir() + "/start.png";
    ASSERT_TRUE(t.game().Screenshot(png));
    auto shot = SdlImage::Load(png);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width, 720);
    EXPECT_EQ(shot->height, 1280);

    // Each face's own centre colour, from the sprite file; the six must differ clearly.
    std::map<std::string, Rgb> faces;
    for (const char* name : {"jewel_skyblue", "jewel_green", "jewel_pink", "jewel_red", "jewel_purple", "jewel_orange"}) {
        SpritePtr s = Sprites::Get(name);
        ASSERT_TRUE(s) << name;
        faces[name] = PixelAt(*s->bitmap, s->bitmap->width / 2, s->bitmap->height / 2);
    }
    // The a < b test takes each unordered pair once, 15 pairs for six names. Being more than 60
    // apart matters below: a pixel within 24 of its own face is still more than 36 from any other,
    // so it cannot match two colours.
    for (const auto& [a, ca] : faces)
        for (const auto& [b, cb] : faces)
            if (a < b) {
                EXPECT_GT(Distance(ca, cb), 60) << a << " vs " << b;
            }

    // Every cell of the screenshot shows its own jewel's colour at its centre.
    std::set<std::string> seen;
    const Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j) {
            SpriteRenderer* jewel = JewelOf(i, j);
            const Vec2 p = cam->WorldToScreenPoint(jewel->transform().position());
            const Rgb got = PixelAt(*shot, static_cast<int>(p.x), static_cast<int>(p.y));
            // Indexing the map with a sprite name outside the six would insert black, so an
            // unexpected sprite is compared with (0, 0, 0).
            EXPECT_LT(Distance(got, faces[jewel->sprite->name]), 24) << "cell " << i << "," << j;
            seen.insert(jewel->sprite->name);
        }
    EXPECT_EQ(seen.size(), 6u) << "with seed 1 the board holds all six colours";
}

}  // namespace
